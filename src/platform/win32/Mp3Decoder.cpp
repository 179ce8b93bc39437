#include "audio/Mp3Decoder.h"

// No MP3 decoder on Windows yet: every file is refused.
Mp3Decoder::~Mp3Decoder() { close(); }

bool Mp3Decoder::open(const unsigned char*, size_t) { return false; }

bool Mp3Decoder::fixOutputFormat() { return false; }

void Mp3Decoder::close() {}

bool Mp3Decoder::seek(int64_t) { return false; }

int Mp3Decoder::read(int16_t*, int) { return 0; }

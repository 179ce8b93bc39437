// Renders the demo's song to a 16-bit stereo WAV file:
//   kovaro-song-generator out.wav
#include "Score.h"
#include "StereoBuffer.h"
#include "WavWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.wav\n", argv[0]);
        return 2;
    }
    StereoBuffer song(kSongSeconds);
    renderSong(song);
    if (!writeWav(argv[1], song)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

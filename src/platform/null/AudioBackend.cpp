#include "platform/AudioBackend.h"

// No sound system: there is no audio layer to start and no output to open, so the demo plays
// without music as it does on a machine without a sound card.
namespace platform {

bool audioLayerSupported() { return true; }

bool startAudioLayer() { return false; }

void stopAudioLayer() {}

bool audioLayerHasOutput(int) { return false; }

std::unique_ptr<AudioBackend> openAudioBackend(const AudioRequest&) { return nullptr; }

}  // namespace platform

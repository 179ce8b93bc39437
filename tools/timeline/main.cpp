// kovaro-timeline FILE: writes the effects of the demo's timeline, each with its name and window,
// as JSON, so that the browser tests read the one table instead of keeping a copy of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "effects/EffectTimeline.h"

namespace {

struct EffectWindow {
    const char* name;
    uint32_t start;
    uint32_t end;
};

constexpr std::size_t kEffectCount = sizeof(kTimeline) / sizeof(kTimeline[0]);

// Read while compiling, so that the program needs none of the effects' code.
consteval std::array<EffectWindow, kEffectCount> effectWindows() {
    std::array<EffectWindow, kEffectCount> windows{};
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        windows[i] = {kTimeline[i].name, kTimeline[i].start, kTimeline[i].end};
    }
    return windows;
}

constexpr std::array<EffectWindow, kEffectCount> kEffectWindows = effectWindows();

bool writeJson(std::FILE* file) {
    bool written = std::fputs("[\n", file) >= 0;
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const EffectWindow& effect = kEffectWindows[i];
        written =
            written && std::fprintf(file, "  {\"name\": \"%s\", \"start\": %u, \"end\": %u}%s\n", effect.name,
                                    static_cast<unsigned>(effect.start), static_cast<unsigned>(effect.end),
                                    i + 1 < kEffectCount ? "," : "") > 0;
    }
    return written && std::fputs("]\n", file) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kovaro-timeline FILE\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = writeJson(file);
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

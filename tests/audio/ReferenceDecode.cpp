/*
 * Parses the decoder reference text once, on the first referenceDecode call, and shares that one
 * object with later callers. The first word of a line decides how its fields are read, and lines
 * of another kind are skipped.
 */
#include "audio/ReferenceDecode.h"

#include "support/GLTestContext.h"

#include <fstream>
#include <sstream>

namespace {

ReferenceDecode load() {
    ReferenceDecode reference;
    std::ifstream file(sourcePath("tests/data/audio/reference-decode.txt"));
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "length") {
            ReferenceLength length;
            fields >> length.path >> length.percent >> length.frames;
            reference.lengths.push_back(length);
        } else if (kind == "window") {
            ReferenceWindow window;
            int frames = 0;
            fields >> window.path >> window.firstFrame >> frames;
            // A frame is one sample for each of two channels, so 3 frames take 6 numbers from the
            // line.
            window.samples.resize(static_cast<size_t>(frames) * 2);
            for (int16_t& sample : window.samples) {
                fields >> sample;
            }
            reference.windows.push_back(window);
        }
    }
    return reference;
}

}  // namespace

const ReferenceDecode& referenceDecode() {
    static const ReferenceDecode reference = load();
    return reference;
}

std::vector<unsigned char> cutFile(const std::vector<unsigned char>& file, int percent) {
    // Multiplying before dividing keeps small percentages from vanishing: 50 percent of 333 bytes
    // is 16650 / 100, rounded down to 166.
    const size_t size = file.size() * static_cast<size_t>(percent) / 100;
    return std::vector<unsigned char>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
}

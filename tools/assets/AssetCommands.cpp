/*
 * Carries out the three commands of the tool: a picture to PNG, a PNG to PCX, and a check of a
 * whole picture folder. Each command looks for a help flag first, then judges its arguments, and
 * only then touches pictures, so a wrong command line leaves no output behind. The small helpers
 * for complaints print to standard error and return the exit code, which lets a command end with a
 * single return statement. The commands share no state; each call works on its own Image objects.
 */
#include "AssetCommands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TgaDiagnosis.h"
#include "common/OptionReader.h"
#include "resources/DataFiles.h"
#include "resources/Image.h"
#include "resources/PcxWriter.h"
#include "resources/PictureCheck.h"
#include "resources/PictureRequirements.h"
#include "resources/PngFile.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr const char* kPictureFolder = "gfx";

constexpr const char* kDecodeHelp =
    "usage: kovaro-assets decode IN.pcx|IN.tga OUT.png\n"
    "\n"
    "Reads a picture with the demo's own reader and writes exactly the pixels it loads as PNG:\n"
    "red, green, blue and alpha, rows in the order the file stores them (a TGA stored bottom row\n"
    "first therefore comes out upside down, as the demo uploads it). PCX pictures get alpha 255.\n";

constexpr const char* kEncodeHelp =
    "usage: kovaro-assets encode IN.png OUT.pcx [--palette | --truecolour]\n"
    "\n"
    "Writes a run-length PCX (version 5) that the demo reads back as exactly this picture:\n"
    "8 bits with a palette when the picture has at most 256 colours, otherwise 24 bits in three\n"
    "planes; --palette or --truecolour force one. PCX keeps no alpha: each pixel is laid on\n"
    "black by its alpha, black being what the demo's additive pictures treat as transparent.\n";

constexpr const char* kCheckHelp =
    "usage: kovaro-assets check [DIR]\n"
    "\n"
    "Checks a gfx folder as the demo's start-up does: every picture of its texture table must\n"
    "be present, a PCX the demo reads (version 5, run-length encoded, 8 bits a pixel with a\n"
    "palette or 8 bits in each of three planes) and as large as the effects read; the font,\n"
    "font32.pcx, must be 256 x 256, cut into 8 x 8 cells of 32 x 32. Prints one line for each\n"
    "picture, with what to do about a problem, and exits with 1 when there is any: the demo\n"
    "would refuse to start, with the same line in red in loki.htm. A picture that the effects\n"
    "read by pixel number but that is not 256 pixels wide serves, with a warning: its colours\n"
    "land elsewhere than they would in rows of 256. Without DIR, checks the gfx folder the\n"
    "demo would read: the working folder's, the one beside this program, or the installed one.\n";

// Looks at every argument, so decode a.pcx --help prints the help too. A file called -h can
// therefore be named only with its folder, as ./-h.
bool wantsHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

int usageError(const char* message, const char* help) {
    std::fprintf(stderr, "kovaro-assets: %s\n\n%s", message, help);
    return kUsageError;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "kovaro-assets: %s\n", message.c_str());
    return kFailed;
}

// Puts the reason on one line and the remedy, when there is one, indented below it.
int refusal(const PictureVerdict& verdict) {
    std::fprintf(stderr, "kovaro-assets: %s\n", verdict.reason.c_str());
    if (!verdict.remedy.empty()) {
        std::fprintf(stderr, "  %s\n", verdict.remedy.c_str());
    }
    return kFailed;
}

// Returns the part after the last dot in lower case, or an empty string when there is none. A
// slash after that dot means the dot belongs to a folder: pics.old/scan gives an empty string,
// pics/SCAN.PCX gives pcx.
std::string lowerCaseExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
        return "";
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // tolower is undefined for negative values other than EOF, and a plain char can hold one
        // for bytes above 127, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

}  // namespace

int AssetCommands::decode(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::fputs(kDecodeHelp, stdout);
        return kDone;
    }
    if (argc != 2) {
        return usageError("decode takes an input picture and an output PNG", kDecodeHelp);
    }
    const std::string input = argv[0];
    const std::string extension = lowerCaseExtension(input);
    Image image;
    if (extension == "pcx") {
        if (!image.loadPCX(input.c_str())) {
            return refusal(PictureCheck::explainRefusal(input));
        }
    } else if (extension == "tga") {
        // Inside this block the name refusal means this string and hides the function above, so
        // the two-line form of reason and remedy is put together by hand.
        const std::string refusal = TgaDiagnosis::explainRefusal(input.c_str());
        if (!refusal.empty()) {
            return failure(input + ": " + refusal + "\n  " + TgaDiagnosis::kRemedy);
        }
        // The TGA reader has already said why, on standard error.
        if (!image.loadTGA(input.c_str())) {
            return failure(input + ": not a TGA picture the demo can read");
        }
    } else {
        return usageError("the input must end in .pcx or .tga", kDecodeHelp);
    }
    std::string error;
    if (!PngFile::write(image, argv[1], error)) {
        return failure(error);
    }
    // Compares the width the PCX gives as its own with the width loaded: 255 loaded as 256 prints
    // "(255 of its own and a padding column)". For a TGA the 0 switches the note off.
    const unsigned ownWidth = extension == "pcx" ? PictureCheck::ownWidth(input) : 0;
    const std::string padding = ownWidth != 0 && ownWidth != image.getWidth()
                                    ? " (" + std::to_string(ownWidth) + " of its own and a padding column)"
                                    : std::string();
    std::printf("%s: %u x %u%s, %u bits in the file -> %s\n", input.c_str(), image.getWidth(),
                image.getHeight(), padding.c_str(), image.getBitsPerPixel(), argv[1]);
    return kDone;
}

int AssetCommands::encode(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::fputs(kEncodeHelp, stdout);
        return kDone;
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    std::string error;
    OptionReader reader(arguments, error);
    std::vector<const char*> files;
    PcxWriter::Depth depth = PcxWriter::Depth::Automatic;
    while (!reader.done()) {
        const std::string& argument = reader.take();
        // Each flag overwrites depth, so with both given the later one counts.
        if (argument == "--palette") {
            depth = PcxWriter::Depth::Palette;
        } else if (argument == "--truecolour") {
            depth = PcxWriter::Depth::TrueColour;
        } else if (argument[0] == '-') {
            reader.refuse(argument);
            return usageError(error.c_str(), kEncodeHelp);
        } else {
            // Keeps a pointer, not a copy, so the string behind argument has to stay alive until
            // encode returns. An empty argument also lands here, because its first character reads
            // as the terminator, and it counts as a file name.
            files.push_back(argument.c_str());
        }
    }
    if (files.size() != 2) {
        return usageError("encode takes an input PNG and an output PCX", kEncodeHelp);
    }
    Image image;
    if (!PngFile::read(files[0], image, error)) {
        return failure(error);
    }
    if (!PcxWriter::write(image, files[1], error, depth)) {
        // The writer names the output it cannot create or write; anything else is the picture's.
        const bool aboutOutput = error.rfind("cannot ", 0) == 0;
        return failure(aboutOutput ? error : std::string(files[0]) + ": " + error);
    }
    // Loads the new file with the demo's reader before reporting success, and prints the size and
    // depth found there, not those of the PNG. When the reader refuses it, encode leaves the
    // written file in place.
    Image readBack;
    if (!readBack.loadPCX(files[1])) {
        return failure(std::string(files[1]) + ": written, but the demo's reader refuses it");
    }
    std::printf("%s: %u x %u, %u bits -> %s\n", files[0], readBack.getWidth(), readBack.getHeight(),
                readBack.getBitsPerPixel(), files[1]);
    return kDone;
}

int AssetCommands::check(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::fputs(kCheckHelp, stdout);
        return kDone;
    }
    if (argc > 1) {
        return usageError("check takes one folder", kCheckHelp);
    }
    // A folder given by hand is taken as it is; the search for the demo's own folder runs only
    // without one.
    const std::string folder = argc == 1 ? argv[0] : DataFiles::process().find(kPictureFolder);
    int problems = 0;
    for (const PictureRequirement& requirement : PictureRequirements::all()) {
        const std::string path = folder + "/" + requirement.fileName;
        // A new Image for each picture, so that the size in the ok line comes from this examine()
        // call and not from an earlier picture.
        Image image;
        const PictureVerdict verdict = PictureCheck::examine(requirement, path, image);
        switch (verdict.kind) {
            case PictureVerdict::Kind::Serves:
                std::printf("ok       %s (%u x %u, %s)\n", path.c_str(), image.getWidth(), image.getHeight(),
                            requirement.use);
                break;
            // A warning is printed but not counted, so a folder with nothing worse still ends with
            // exit code 0.
            case PictureVerdict::Kind::ServesWithWarning:
                std::printf("warning  %s\n", verdict.reason.c_str());
                break;
            case PictureVerdict::Kind::Refused:
                std::printf("PROBLEM  %s\n", verdict.reason.c_str());
                if (!verdict.remedy.empty()) {
                    std::printf("         %s\n", verdict.remedy.c_str());
                }
                // Counts and goes on, so that one run lists the problems of all pictures.
                ++problems;
                break;
        }
    }
    if (problems > 0) {
        std::fprintf(stderr, "kovaro-assets: %d of %zu pictures in %s will not do\n", problems,
                     PictureRequirements::all().size(), folder.c_str());
        return kFailed;
    }
    std::printf("all %zu pictures serve\n", PictureRequirements::all().size());
    return kDone;
}

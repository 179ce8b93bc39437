// kovaro-make-pictures: paints every picture the demo ships and writes them as the demo reads
// them. Each PCX is read back with the demo's own reader and compared byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "Canvas.h"
#include "ContactSheet.h"
#include "Pictures.h"
#include "TextPainter.h"
#include "common/OptionReader.h"
#include "resources/Image.h"
#include "resources/PcxWriter.h"
#include "resources/PictureRequirements.h"
#include "resources/PngFile.h"

namespace {

// Printed to stdout for --help and to stderr after a bad option. The defaults quoted here are
// written out again in Options, so the two have to change together.
constexpr const char* kUsage =
    "usage: kovaro-make-pictures [--fonts DIR] [--gfx DIR] [--dialog FILE.bmp] [--contact-sheet FILE.png]\n"
    "                            [--icons DIR]\n"
    "\n"
    "Paints the demo's pictures and writes them:\n"
    "  --gfx DIR              the eight PCX pictures (default gfx)\n"
    "  --dialog FILE.bmp      the setup dialog's 195 x 290 picture (default src/app/resources/setup.bmp)\n"
    "  --contact-sheet FILE   one PNG showing all of them (default docs/contact-sheet.png)\n"
    "  --icons DIR            the program's icons as DIR/SIZExSIZE/apps/org.kovaro.Kovaro.png\n"
    "                         (default data/icons/hicolor)\n"
    "  --fonts DIR            where DejaVuSans.ttf and DejaVuSans-Bold.ttf are\n"
    "                         (default /usr/share/fonts/truetype/dejavu)\n";

// The paths used when an option is not given. Those without a leading slash are resolved against
// the working directory.
struct Options {
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string gfx = "gfx";
    std::string dialog = "src/app/resources/setup.bmp";
    std::string contactSheet = "docs/contact-sheet.png";
    std::string icons = "data/icons/hicolor";
};

// The desktop entry names the icon by the application's id.
constexpr const char* kIconFile = "org.kovaro.Kovaro.png";
// Each side gives one icon in a folder of its own, so 48 ends up in 48x48/apps.
constexpr int kIconSides[] = {32, 48, 64, 128, 256};

// Where each option's value goes, or nullptr for an option the tool does not know.
std::string* destinationOf(const std::string& option, Options& options) {
    // The pointer returned leads into the caller's options, so storing a value through it sets the
    // field directly and it is valid only as long as that object.
    if (option == "--fonts") {
        return &options.fonts;
    }
    if (option == "--gfx") {
        return &options.gfx;
    }
    if (option == "--dialog") {
        return &options.dialog;
    }
    if (option == "--contact-sheet") {
        return &options.contactSheet;
    }
    if (option == "--icons") {
        return &options.icons;
    }
    return nullptr;
}

// Fills the options from the command line. Options not named keep their defaults, and a false
// result makes main exit with 2.
bool parseOptions(int argc, char** argv, Options& options) {
    // The first argument is the program's own name and is skipped.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    OptionReader reader(arguments, error);
    while (!reader.done()) {
        const std::string option = reader.take();
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            // Asking for help ends the program here, before any picture is painted.
            std::exit(0);
        }
        std::string* const destination = destinationOf(option, options);
        // An unknown option goes to refuse, a known one has its value stored through the pointer.
        // Whichever call returns false ends the parsing, with the reader's message in error.
        if (destination == nullptr ? !reader.refuse(option) : !reader.takeValue(option, *destination)) {
            std::fprintf(stderr, "kovaro-make-pictures: %s\n%s", error.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

// Returns false so that a caller can report and give up in one statement.
bool fail(const std::string& message) {
    std::fprintf(stderr, "kovaro-make-pictures: %s\n", message.c_str());
    return false;
}

// Writes the picture, reads it back with the demo's reader and checks what the effects need.
bool writePicture(const Canvas& canvas, const PictureRequirement& requirement, const std::string& folder,
                  Image& readBack) {
    const Image painted = canvas.toImage();
    const std::string path = folder + "/" + requirement.fileName;
    std::string error;
    if (!PcxWriter::write(painted, path.c_str(), error)) {
        return fail(error);
    }
    // The order matters: the pixels are compared only once loading has worked and the byte counts
    // agree, so memcmp stays within both buffers.
    if (!readBack.loadPCX(path.c_str()) || readBack.getByteCount() != painted.getByteCount() ||
        std::memcmp(readBack.getPixels(), painted.getPixels(), painted.getByteCount()) != 0) {
        return fail(path + " does not read back as written");
    }
    // Measured on the picture as read back, not as painted. An empty text means the requirement is
    // met.
    const std::string shortfall =
        PictureRequirements::describeShortfall(requirement, readBack.getWidth(), readBack.getHeight());
    if (!shortfall.empty()) {
        return fail(shortfall);
    }
    std::printf("%s: %u x %u, %u bits\n", path.c_str(), readBack.getWidth(), readBack.getHeight(),
                readBack.getBitsPerPixel());
    return true;
}

// Stops at the first icon that fails; icons written before it stay on disk.
bool writeIcons(const std::string& folder) {
    for (const int side : kIconSides) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::filesystem::path apps = std::filesystem::path(folder) / size / "apps";
        std::error_code created;
        // With an error code this call does not throw, and a directory that already exists is no
        // error.
        std::filesystem::create_directories(apps, created);
        const std::string path = (apps / kIconFile).string();
        std::string error;
        // A set error code skips the write, and the message then comes from the directory step
        // instead of the PNG writer.
        if (created || !PngFile::write(pictures::icon(side).toImage(), path.c_str(), error)) {
            return fail(created ? apps.string() + ": " + created.message() : error);
        }
        std::printf("%s: %s\n", path.c_str(), size.c_str());
    }
    return true;
}

// Does the work in order: fonts, PCX pictures, dialog, contact sheet, icons. The first failure
// ends the run and leaves the files already written in place.
bool run(const Options& options) {
    TextPainter bold;
    TextPainter regular;
    std::string error;
    if (!bold.open(options.fonts + "/DejaVuSans-Bold.ttf", error) ||
        !regular.open(options.fonts + "/DejaVuSans.ttf", error)) {
        return fail(error);
    }

    // Painted ahead of the others because this painter can fail, while the functions in the list
    // below can only return a canvas.
    Canvas fontSheet(pictures::kSide, pictures::kSide);
    if (!pictures::font(bold, fontSheet)) {
        return fail("a glyph of the font is missing or does not fit its cell");
    }
    // Pairs a texture name, used to look up the picture's requirement, with the function that
    // paints it. The lambdas capture local variables by reference, so the list must not outlive
    // this call.
    const std::vector<std::pair<const char*, std::function<Canvas()>>> painters = {
        {"font32x32", [&] { return fontSheet; }},
        {"Default", pictures::sky},
        {"visual11", pictures::colourField},
        {"visual2", pictures::tunnelPanels},
        {"visual3", pictures::lava},
        {"visual6", pictures::burst},
        {"visual7", pictures::land},
        {"credits", [&] { return pictures::credits(bold, regular); }},
    };
    // Sized once up front and never grown, because the contact sheet entries keep pointers to its
    // elements.
    std::vector<Image> readBack(painters.size());
    std::vector<ContactSheet::Entry> sheet;
    for (std::size_t i = 0; i < painters.size(); ++i) {
        const PictureRequirement* requirement = PictureRequirements::findByTextureName(painters[i].first);
        // The lookup comes first, so a name without a requirement ends the run before its picture
        // is painted.
        if (requirement == nullptr ||
            !writePicture(painters[i].second(), *requirement, options.gfx, readBack[i])) {
            return false;
        }
        sheet.push_back({requirement->fileName, &readBack[i]});
    }

    const Canvas dialog = pictures::dialog(bold, regular);
    if (!BmpWriter::write(dialog, options.dialog, error)) {
        return fail(error);
    }
    std::printf("%s: %d x %d, 24 bits\n", options.dialog.c_str(), dialog.width(), dialog.height());
    // Held in a variable because the sheet stores its address, which must stay valid until the
    // contact sheet is written.
    const Image dialogImage = dialog.toImage();
    sheet.push_back({"setup.bmp", &dialogImage});
    // The PCX entries point at the images read back from disk, so the sheet shows what the files
    // contain.
    if (!ContactSheet::write(sheet, regular, options.contactSheet, error)) {
        return fail(error);
    }
    std::printf("%s\n", options.contactSheet.c_str());
    return writeIcons(options.icons);
}

}  // namespace

// Exits with 0 on success, 1 when a picture or file fails and 2 for bad options.
int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    return run(options) ? 0 : 1;
}

// kovaro-assets: decodes the demo's pictures to PNG with its own readers, encodes PNG to PCX
// and checks a gfx folder against what the demo loads.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AssetCommands.h"
#include "platform/Display.h"

namespace {

// Printed with fputs or as the argument of a %s, never as a format itself, so a percent sign in
// this text would not need doubling.
constexpr const char* kHelp =
    "usage: kovaro-assets COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  decode IN.pcx|IN.tga OUT.png   write the pixels the demo loads from a picture as PNG\n"
    "  encode IN.png OUT.pcx          write a PNG as a PCX the demo reads\n"
    "  check [DIR]                    check a gfx folder (default: the demo's) against what\n"
    "                                 the demo needs\n"
    "\n"
    "The demo reads PCX version 5, run-length encoded, with 8 bits a pixel and a palette or 8\n"
    "bits in each of three planes; no alpha plane, no 1- or 4-bit kinds. From a PNG, encode\n"
    "writes one; from any other picture, ImageMagick does:\n"
    "  convert PICTURE -background black -alpha remove -alpha off OUT.pcx\n"
    "A picture that does not serve stops the demo's start-up with a red line in loki.htm that\n"
    "names it, the same on standard error, and exit status 1; check says it beforehand.\n"
    "\n"
    "kovaro-assets COMMAND --help tells more about each. Exit status: 0 done, 1 a file was\n"
    "missing, broken or does not serve, 2 a wrong command line.\n";

}  // namespace

// Picks the command by exact, case-sensitive comparison and passes its exit code on unchanged. A
// command gets only what follows its name: for kovaro-assets decode a.tga b.png argc is 4, and
// decode sees two arguments with a.tga as its argv[0].
int main(int argc, char** argv) {
    // A terminal tool: the readers' message boxes go to standard error only.
    platform::Display::useNone();
    // Has to come before argv[1] is read. A missing command is an error, so the help goes to
    // standard error with status 2; help that was asked for goes to standard output with status 0.
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const char* command = argv[1];
    // Only a flag in the place of the command counts here; decode --help reaches decode, which
    // prints its own help.
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 ||
        std::strcmp(command, "help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (std::strcmp(command, "decode") == 0) {
        return AssetCommands::decode(argc - 2, argv + 2);
    }
    if (std::strcmp(command, "encode") == 0) {
        return AssetCommands::encode(argc - 2, argv + 2);
    }
    if (std::strcmp(command, "check") == 0) {
        return AssetCommands::check(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "kovaro-assets: unknown command %s\n\n%s", command, kHelp);
    return 2;
}

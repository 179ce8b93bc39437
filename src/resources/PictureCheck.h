#pragma once

#include <string>

#include "resources/Image.h"
#include "resources/PictureRequirements.h"

// Whether a picture serves the demo. The demo's start-up, the capture and `kovaro-assets
// check` all ask here, so that what one takes the others take and what one refuses the others
// refuse, for the same reason in the same words.
struct PictureVerdict {
    enum class Kind { Serves, ServesWithWarning, Refused };

    Kind kind = Kind::Serves;
    // Empty when the picture serves; otherwise one line that starts with the file's name.
    std::string reason;
    // What to do about a refusal; empty where there is nothing to add to the reason.
    std::string remedy;

    bool serves() const { return kind != Kind::Refused; }
};

class PictureCheck {
public:
    // The one command that turns a picture of any other kind into one the demo reads.
    static constexpr const char* kConversionRemedy =
        "make one the demo reads with: kovaro-assets encode PICTURE.png OUT.pcx, or from any "
        "format: convert PICTURE -background black -alpha remove -alpha off OUT.pcx";

    // Reads path with the demo's PCX reader into image and judges it for requirement.
    static PictureVerdict examine(const PictureRequirement& requirement, const std::string& path,
                                  Image& image);
    // Why the demo's PCX reader refused the file at path: the refusal, named by the file's name.
    static PictureVerdict explainRefusal(const std::string& path);
    // The width a PCX file's header gives its picture, which the reader's is one more than
    // where a padding byte ends each line; 0 when the header cannot be read.
    static unsigned ownWidth(const std::string& path);
    // Judges a picture that the demo's PCX reader read from path.
    static PictureVerdict judge(const PictureRequirement& requirement, const Image& image,
                                const std::string& path);
};

#pragma once

#include <string>
#include <vector>

class Image;
class TextPainter;

// One PNG that shows every shipped picture with its file name, for the README.
class ContactSheet {
public:
    struct Entry {
        std::string label;
        const Image* picture;
    };

    static bool write(const std::vector<Entry>& entries, TextPainter& labels, const std::string& path,
                      std::string& error);
};

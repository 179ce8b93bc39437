#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Walks a tool's command line one option at a time. Every tool reads its numbers the same
// strict way, so "12abc" is refused everywhere instead of read as 12 by some tools.
class OptionReader {
public:
    // The arguments without the program's name; error receives the one-line reason of the
    // first refusal. Both must outlive the reader.
    OptionReader(const std::vector<std::string>& arguments, std::string& error);

    bool done() const;
    const std::string& take();

    // The argument after option, or false with "OPTION needs a value".
    bool takeValue(const std::string& option, std::string& value);
    // The argument after option as a whole number from low to high.
    bool takeNumber(const std::string& option, uint32_t low, uint32_t high, uint32_t& value);
    bool takeNumber(const std::string& option, int low, int high, int& value);
    // False with "unknown option "OPTION"", for the branch no option matched.
    bool refuse(const std::string& option);

    // text as a whole number from low to high, or false with a reason naming what and text.
    static bool readNumber(const std::string& what, const std::string& text, uint32_t low, uint32_t high,
                           uint32_t& value, std::string& error);
    // Digits only: a sign, a space, a fraction or trailing letters are mistakes worth reporting.
    static bool isWholeNumber(const std::string& text, uint32_t& value);

private:
    const std::vector<std::string>& arguments_;
    std::string& error_;
    size_t next_ = 0;
};

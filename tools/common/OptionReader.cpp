/*
 * Steps through the arguments with one index that only moves forward; a refusal puts its reason in
 * the caller's error string and returns false.
 */
#include "common/OptionReader.h"

#include <charconv>

namespace {

// Nine digits always fit in 32 bits, so an overflow needs no case of its own.
constexpr size_t kMostDigits = 9;

}  // namespace

OptionReader::OptionReader(const std::vector<std::string>& arguments, std::string& error)
    : arguments_(arguments),
      error_(error) {}

bool OptionReader::done() const { return next_ >= arguments_.size(); }

// Call only while done() is false: the index is not checked here.
const std::string& OptionReader::take() { return arguments_[next_++]; }

bool OptionReader::takeValue(const std::string& option, std::string& value) {
    if (done()) {
        error_ = option + " needs a value";
        return false;
    }
    // The next argument is taken even if it looks like an option itself.
    value = take();
    return true;
}

bool OptionReader::takeNumber(const std::string& option, uint32_t low, uint32_t high, uint32_t& value) {
    std::string text;
    return takeValue(option, text) && readNumber(option, text, low, high, value, error_);
}

bool OptionReader::takeNumber(const std::string& option, int low, int high, int& value) {
    uint32_t number = 0;
    // Bounds must not be negative: a low of -1 would become 4294967295 and refuse every number.
    if (!takeNumber(option, static_cast<uint32_t>(low), static_cast<uint32_t>(high), number)) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool OptionReader::refuse(const std::string& option) {
    error_ = "unknown option \"" + option + "\"";
    return false;
}

bool OptionReader::readNumber(const std::string& what, const std::string& text, uint32_t low, uint32_t high,
                              uint32_t& value, std::string& error) {
    // Parsed into a local, so a refusal leaves the caller's value as it was.
    uint32_t number = 0;
    if (!isWholeNumber(text, number) || number < low || number > high) {
        error = what + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                ", not \"" + text + "\"";
        return false;
    }
    value = number;
    return true;
}

bool OptionReader::isWholeNumber(const std::string& text, uint32_t& value) {
    // Leading zeros count too: 0000000012 is refused.
    if (text.empty() || text.size() > kMostDigits) {
        return false;
    }
    const char* const end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // For "12abc" from_chars succeeds with 12 and stops at the "a"; only the comparison with end
    // refuses it.
    return problem == std::errc() && stop == end;
}

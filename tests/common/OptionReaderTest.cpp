/*
 * Drives the option reader through a small command line and compares the outcome, the stored
 * number and the exact refusal text. A helper plays the part of a program's option loop, and a
 * table supplies argument lists with their expected results. The last test calls the number parser
 * directly, without a list of arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/OptionReader.h"

namespace {

// One option read by a reader that knows --count (a number from 2 to 300), --name (a value)
// and --flag: accepted with the count it set, or refused with the reason a user sees.
struct ReadCase {
    std::vector<std::string> arguments;
    bool accepted;
    uint32_t count;
    std::string error;
};

// Takes an option's name first and then lets the reader take its value from the following
// argument. It stops at the first refusal, so the error describes the earliest bad argument.
bool readAll(const std::vector<std::string>& arguments, uint32_t& count, std::string& error) {
    OptionReader reader(arguments, error);
    std::string name;
    while (!reader.done()) {
        const std::string option = reader.take();
        bool ok = true;
        if (option == "--count") {
            ok = reader.takeNumber(option, 2u, 300u, count);
        } else if (option == "--name") {
            // The next argument is the value even if it looks like an option: in --name --count
            // --count 5 the name becomes "--count" and the count 5.
            ok = reader.takeValue(option, name);
        } else if (option != "--flag") {
            return reader.refuse(option);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

const std::string kRange = "--count takes a whole number from 2 to 300, not ";

// A refused number leaves the count at 7. The value 4294967308 is 2^32 + 12, which would pass as
// 12 if it were narrowed to 32 bits before the range check; 0012 is read as decimal 12, not as
// octal 10.
const ReadCase kCases[] = {
    {{}, true, 7, ""},
    {{"--count", "12"}, true, 12, ""},
    {{"--count", "2"}, true, 2, ""},
    {{"--count", "300"}, true, 300, ""},
    {{"--count", "0012"}, true, 12, ""},
    {{"--flag", "--name", "--count", "--count", "5"}, true, 5, ""},
    {{"--count", "12abc"}, false, 7, kRange + "\"12abc\""},
    {{"--count", "abc"}, false, 7, kRange + "\"abc\""},
    {{"--count", ""}, false, 7, kRange + "\"\""},
    {{"--count", "-5"}, false, 7, kRange + "\"-5\""},
    {{"--count", "+5"}, false, 7, kRange + "\"+5\""},
    {{"--count", " 5"}, false, 7, kRange + "\" 5\""},
    {{"--count", "5 "}, false, 7, kRange + "\"5 \""},
    {{"--count", "5.0"}, false, 7, kRange + "\"5.0\""},
    {{"--count", "0x10"}, false, 7, kRange + "\"0x10\""},
    {{"--count", "1"}, false, 7, kRange + "\"1\""},
    {{"--count", "301"}, false, 7, kRange + "\"301\""},
    {{"--count", "4294967308"}, false, 7, kRange + "\"4294967308\""},
    {{"--count"}, false, 7, "--count needs a value"},
    {{"--flag", "--name"}, false, 7, "--name needs a value"},
    {{"--cout", "12"}, false, 7, "unknown option \"--cout\""},
    {{"-c"}, false, 7, "unknown option \"-c\""},
};

}  // namespace

TEST(OptionReader, NumbersAreWholeAndInRangeAndEveryRefusalNamesTheOptionAndTheValue) {
    for (const ReadCase& c : kCases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            // The brackets make an empty argument or a stray space visible in a failure message.
            line += "[" + argument + "] ";
        }
        SCOPED_TRACE(line);
        // Lies inside the accepted range but is used by no row as an input, so an unexpected write
        // shows.
        uint32_t count = 7;
        std::string error;
        EXPECT_EQ(readAll(c.arguments, count, error), c.accepted);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(error, c.error);
    }
}

TEST(OptionReader, ReadsANumberThatIsNoOptionsValue) {
    uint32_t value = 0;
    std::string error;
    EXPECT_TRUE(OptionReader::readNumber("FPS", "25", 1, 240, value, error));
    EXPECT_EQ(value, 25u);
    EXPECT_FALSE(OptionReader::readNumber("FPS", "25fps", 1, 240, value, error));
    // The refusal must keep the number from the successful call above.
    EXPECT_EQ(value, 25u);
    EXPECT_EQ(error, "FPS takes a whole number from 1 to 240, not \"25fps\"");
}

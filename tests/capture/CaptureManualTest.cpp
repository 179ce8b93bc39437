#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "capture/CaptureOptions.h"

namespace {

// The manual page as a reader sees its words: roff's escaped hyphens made plain.
std::string manualText() {
    std::ifstream file(KOVARO_SOURCE_DIR "/data/man/kovaro-capture.1");
    std::stringstream text;
    text << file.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
}

std::set<std::string> optionsNamedIn(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[^-\w])(--?[a-z][a-z-]*))");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator();
         ++match) {
        options.insert((*match)[2]);
    }
    return options;
}

// --help is written for the terminal and the manual page for man: the two are kept apart, so
// this is what keeps them telling the same.
TEST(CaptureManualTest, TheManualPageAndTheUsageNameTheSameOptionsAndPresets) {
    const std::string manual = manualText();
    ASSERT_NE(manual.find(".SH OPTIONS"), std::string::npos);
    const std::string usage = CaptureOptions::usage();
    const std::set<std::string> inUsage = optionsNamedIn(usage);
    EXPECT_TRUE(inUsage.count("--exact-warm-up") == 1 && inUsage.count("--preset") == 1);
    // --help and -h are the manual's own entry; the usage is what they print.
    std::set<std::string> inManual = optionsNamedIn(manual);
    inManual.erase("--help");
    inManual.erase("-h");
    EXPECT_EQ(inManual, inUsage);
    for (const CaptureOptions::Preset& preset : CaptureOptions::presets()) {
        EXPECT_NE(manual.find(preset.name), std::string::npos) << preset.name;
    }
    // Which warm-up each kind of request gets when none is asked for, as the usage says it
    // (CaptureOptionsTest holds the usage to the same).
    EXPECT_NE(manual.find("(the default for a range)"), std::string::npos);
    EXPECT_NE(manual.find("(the default\nfor\n.BR --at )"), std::string::npos);
}

}  // namespace

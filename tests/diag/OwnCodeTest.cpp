#include "diag/OwnCode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

#ifdef _WIN32
constexpr bool kLibrariesTold = false;
#else
constexpr bool kLibrariesTold = true;
#endif

const void* gCallerOfComparison = nullptr;

int compareRecordingCaller(const void* left, const void* right) {
    gCallerOfComparison = __builtin_return_address(0);
    return *static_cast<const int*>(left) - *static_cast<const int*>(right);
}

TEST(OwnCodeTest, TellsTheProgramsCodeFromTheLibraries) {
    int values[] = {3, 1, 2};
    std::qsort(values, 3, sizeof values[0], compareRecordingCaller);
    ASSERT_NE(gCallerOfComparison, nullptr);

    struct Case {
        const char* what;
        const void* address;
        bool own;
    };
    const Case cases[] = {
        {"a function of the program", reinterpret_cast<const void*>(&compareRecordingCaller), true},
        {"the C library's sorting code", gCallerOfComparison, !kLibrariesTold},
        {"no code at all", nullptr, !kLibrariesTold},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(isOwnCode(check.address), check.own) << check.what;
    }
}

}  // namespace

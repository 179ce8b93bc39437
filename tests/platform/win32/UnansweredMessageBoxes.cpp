// Message boxes that no test answers. On Linux the suites run on SDL's offscreen driver, where
// a box is only written to standard error; under Wine on a display a real box would wait for a
// click for ever. A test that expects a box answers it within milliseconds; any other box of
// this process is closed with OK after a grace period, its text already on standard error.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kGracePeriod = std::chrono::seconds(2);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

struct OwnBoxes {
    std::map<HWND, Clock::time_point>* firstSeen;
    Clock::time_point now;
};

// A message box is a dialog-class window with an OK button (the setup dialog has none).
bool isOwnMessageBox(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof(className));
    return process == GetCurrentProcessId() && IsWindowVisible(window) &&
           lstrcmpA(className, "#32770") == 0 && GetDlgItem(window, IDOK) != nullptr;
}

BOOL CALLBACK closeOverdueBox(HWND window, LPARAM parameter) {
    auto* boxes = reinterpret_cast<OwnBoxes*>(parameter);
    if (!isOwnMessageBox(window)) {
        return TRUE;
    }
    const auto seen = boxes->firstSeen->try_emplace(window, boxes->now).first->second;
    if (boxes->now - seen >= kGracePeriod) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        boxes->firstSeen->erase(window);
    }
    return TRUE;
}

class UnansweredMessageBoxCloser : public testing::Environment {
public:
    void SetUp() override {
        closer_ = std::thread([this] {
            std::map<HWND, Clock::time_point> firstSeen;
            while (!stop_) {
                OwnBoxes boxes{&firstSeen, Clock::now()};
                EnumWindows(closeOverdueBox, reinterpret_cast<LPARAM>(&boxes));
                std::this_thread::sleep_for(kPollInterval);
            }
        });
    }

    void TearDown() override {
        stop_ = true;
        closer_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread closer_;
};

// gtest owns the environment from here on.
[[maybe_unused]] testing::Environment* const kCloser =
    testing::AddGlobalTestEnvironment(new UnansweredMessageBoxCloser);

}  // namespace

/*
 * These tests pin down how the effect manager stores, initialises and destroys its effects. Fake
 * effects append each call to a shared event list, and tests compare that list to check order as
 * well as occurrence. The fixture empties the list before each test and releases the manager
 * afterwards, so no effects carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/Effect.h"
#include "timeline/EffectManager.h"
#include "support/ConsoleLetters.h"

namespace {

// Kept outside the effects so that entries written by their destructors can still be read once
// they are gone.
std::vector<std::string> gEvents;

class RecordingEffect : public Effect {
public:
    explicit RecordingEffect(std::string name, bool timesAccepted = true)
        : name_(std::move(name)),
          timesAccepted_(timesAccepted) {}
    ~RecordingEffect() override { gEvents.push_back("destroy " + name_); }

    // Records the call and stores the window even when it is set to refuse, so a refusal still
    // shows up in the event list.
    bool setTimes(uint32_t startTime, uint32_t endTime) override {
        gEvents.push_back("times " + name_ + " " + std::to_string(startTime) + "-" + std::to_string(endTime));
        setWindow(startTime, endTime);
        return timesAccepted_;
    }
    void update() override {}
    void render() override {}
    void release() override { gEvents.push_back("release " + name_); }
    void hook() override {}

private:
    std::string name_;
    bool timesAccepted_;
};

class EffectManagerTest : public testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    void TearDown() override {
        // Releasing an empty manager prints an error line, which is captured and dropped here to
        // keep it out of the test output.
        testing::internal::CaptureStdout();
        EffectManager::release();
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(EffectManagerTest, SecondCreateReturnsTheSameManager) {
    EffectManager* first = EffectManager::create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gEffectManager, first);
    EXPECT_EQ(EffectManager::create(), first);
}

TEST_F(EffectManagerTest, GetClampsToTheLastEffectAndEmptyManagerGivesNull) {
    EffectManager* manager = EffectManager::create();
    EXPECT_EQ(manager->get(0), nullptr);
    EXPECT_EQ(manager->get(5), nullptr);

    auto* a = new RecordingEffect("a");
    auto* b = new RecordingEffect("b");
    manager->add(0, 100, a, "a");
    manager->add(100, 200, b, "b");
    EXPECT_EQ(manager->count(), 2u);
    EXPECT_EQ(manager->get(0), a);
    EXPECT_EQ(manager->get(1), b);
    EXPECT_EQ(manager->get(2), b);
    EXPECT_EQ(manager->get(1000), b);
    // initAll has not run, so these times show that add alone already gives an effect its window.
    EXPECT_EQ(a->start(), 0u);
    EXPECT_EQ(b->end(), 200u);
}

TEST_F(EffectManagerTest, InitAllGivesEveryEffectItsTimesAndStopsAtTheFirstRefusal) {
    EffectManager* manager = EffectManager::create();
    manager->add(1, 2, new RecordingEffect("a"), "a");
    manager->add(3, 4, new RecordingEffect("b", false), "b");
    manager->add(5, 6, new RecordingEffect("c"), "c");
    EXPECT_FALSE(manager->initAll());
    // The refusing effect b is itself asked, but c after it never receives its times. The exact
    // match also shows that add does not call setTimes.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"times a 1-2", "times b 3-4"}));
}

TEST_F(EffectManagerTest, ReleaseCallsEveryReleaseHookBeforeDestroyingAny) {
    EffectManager* manager = EffectManager::create();
    manager->add(0, 1, new RecordingEffect("a"), "a");
    manager->add(1, 2, new RecordingEffect("b"), "b");
    manager->add(2, 3, new RecordingEffect("c"), "c");
    EffectManager::release();
    // Two full passes in insertion order are expected: an effect's release can still rely on the
    // others existing, which interleaved release and destroy calls would break.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"release a", "release b", "release c", "destroy a",
                                                 "destroy b", "destroy c"}));
    EXPECT_EQ(gEffectManager, nullptr);
    // A new manager starts empty.
    EXPECT_EQ(EffectManager::create()->count(), 0u);
}

TEST_F(EffectManagerTest, ReleasingAnEmptyManagerPrintsTheListErrorAndStillFreesIt) {
    EffectManager::create();
    // Google Test allows one stdout capture at a time, so this one must end before TearDown starts
    // its own.
    testing::internal::CaptureStdout();
    EffectManager::release();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), KOVARO_EMPTY_LIST_LINE);
    EXPECT_EQ(gEffectManager, nullptr);
}

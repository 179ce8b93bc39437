/*
 * Checks a linked list of named items through its public calls: appending, walking by index,
 * searching by name and emptying. The tests store addresses from one shared array and compare
 * pointers, so the integers in it are never read. Some of them depend on the cursor that a
 * successful search leaves behind, which makes the order of the find() calls part of the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "timeline/NamedList.h"
#include "support/ConsoleLetters.h"

namespace {

int gItems[5];

// The stored items live in a static array, so there is nothing to release when a list is emptied.
void forgetItem(void*) {}

// Follows next from head and prev from tail, checking both ways agree with the count.
void expectConsistent(const NamedList& list, uint32_t expectedCount) {
    ASSERT_EQ(list.getCount(), expectedCount);
    ASSERT_EQ(list.getHead() == nullptr, list.getTail() == nullptr);
    // Both ends are dereferenced from here on, so the helper is for lists with at least one node.
    ASSERT_EQ(list.getHead()->prev, nullptr);
    ASSERT_EQ(list.getTail()->next, nullptr);
    uint32_t forward = 1;
    // The count starts at 1 for the head and grows by one for each link: three nodes give two
    // steps and 3.
    for (const Node* node = list.getHead(); node->next != nullptr; node = node->next) {
        ASSERT_EQ(node->next->prev, node);
        ++forward;
    }
    EXPECT_EQ(forward, expectedCount);
}

}  // namespace

TEST(NamedList, AppendingToEmptyOneNodeAndLongerListsKeepsLinksConsistent) {
    NamedList list;
    const char* names[] = {"a", "b", "c", "d"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.add(&gItems[i], names[i]), i + 1);
        expectConsistent(list, i + 1);
        EXPECT_EQ(list.getTail()->data, &gItems[i]);
        EXPECT_STREQ(list.getTail()->name, names[i]);
    }
    list.clear(forgetItem);
}

TEST(NamedList, AtWalksFromHeadAndYieldsTailPastTheEnd) {
    NamedList list;
    list.add(&gItems[0], "zero");
    list.add(&gItems[1], "one");
    list.add(&gItems[2], "two");
    EXPECT_EQ(list.at(0)->data, &gItems[0]);
    EXPECT_EQ(list.at(1)->data, &gItems[1]);
    // Three items end at index 2, so 3 and 100 both stop at the tail instead of giving null.
    EXPECT_EQ(list.at(3)->data, &gItems[2]);
    EXPECT_EQ(list.at(100)->data, &gItems[2]);
    list.clear(forgetItem);
}

TEST(NamedList, NameIsCutAtSeventyNineCharacters) {
    NamedList list;
    const std::string longName(200, 'x');
    list.add(&gItems[0], longName.c_str());
    EXPECT_EQ(std::string(list.getHead()->name), std::string(79, 'x'));
    list.clear(forgetItem);
}

TEST(NamedList, FindMovesCursorAndAnswersRepeatsFromIt) {
    NamedList list;
    list.add(&gItems[0], "head");
    list.add(&gItems[1], "middle1");
    list.add(&gItems[2], "middle2");
    list.add(&gItems[3], "tail");

    EXPECT_EQ(list.getCursor(), nullptr);
    EXPECT_EQ(list.find("middle2"), &gItems[2]);
    const Node* cursor = list.getCursor();
    EXPECT_STREQ(cursor->name, "middle2");
    EXPECT_EQ(list.find("middle2"), &gItems[2]);
    EXPECT_EQ(list.getCursor(), cursor);
    // A neighbour of the cursor is found without walking, and becomes the cursor.
    EXPECT_EQ(list.find("middle1"), &gItems[1]);
    EXPECT_STREQ(list.getCursor()->name, "middle1");
    // A missing name leaves the cursor where it was.
    EXPECT_EQ(list.find("nowhere"), nullptr);
    EXPECT_STREQ(list.getCursor()->name, "middle1");
    // Head and tail are checked first.
    EXPECT_EQ(list.find("tail"), &gItems[3]);
    EXPECT_EQ(list.getCursor(), list.getTail());
    list.clear(forgetItem);
}

TEST(NamedList, DuplicateNamesResolveHeadMostUnlessCursorNeighbourMatchesFirst) {
    NamedList list;
    list.add(&gItems[0], "first");
    list.add(&gItems[1], "same");
    list.add(&gItems[2], "other");
    list.add(&gItems[3], "same");
    list.add(&gItems[4], "last");
    EXPECT_EQ(list.find("same"), &gItems[1]);
    // With the cursor on "other", its next neighbour "same" (the later one) is met first.
    EXPECT_EQ(list.find("other"), &gItems[2]);
    // Puts the cursor on the tail, whose previous neighbour is gItems[3]. That one now wins over
    // gItems[1], which the first search for the same name returned.
    list.find("last");
    EXPECT_EQ(list.find("same"), &gItems[3]);
    list.clear(forgetItem);
}

// There is no clear() at the end, because on an empty list it prints an error line, as the next
// test expects.
TEST(NamedList, FindOnEmptyListReturnsNull) {
    NamedList list;
    EXPECT_EQ(list.find("anything"), nullptr);
}

TEST(NamedList, ClearDestroysEveryItemAndEmptyClearPrintsTheError) {
    // Static because the lambda given to clear() captures nothing and could not change an ordinary
    // local.
    static int destroyed = 0;
    NamedList list;
    list.add(&gItems[0], "a");
    list.add(nullptr, "b");
    list.add(&gItems[2], "c");
    list.clear([](void*) { ++destroyed; });
    // Three nodes but two calls: the null item of "b" is not handed to the callback.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);

    testing::internal::CaptureStdout();
    list.clear(forgetItem);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), KOVARO_EMPTY_LIST_LINE);
}

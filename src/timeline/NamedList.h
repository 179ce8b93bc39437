#pragma once

#include <cstdint>

// One list record: an item the list never interprets and a copy of its name.
struct Node {
    static constexpr int kNameSize = 80;

    void* data = nullptr;
    char name[kNameSize] = {};
    Node* next = nullptr;
    Node* prev = nullptr;
};

// The one container of the program: a doubly linked list of named items, appended to and
// cleared as a whole. Lookup by name remembers a cursor so that repeated and neighbouring
// lookups cost a few comparisons.
class NamedList {
public:
    using DestroyItem = void (*)(void* item);

    uint32_t add(void* item, const char* name);
    // The caller guarantees a non-empty list; an index at or past the end yields the tail.
    Node* at(uint32_t index) const;
    void* find(const char* name);
    void clear(DestroyItem destroyItem);
    // Forgets every field, as the owning managers do right after clear.
    void reset();

    uint32_t getCount() const { return count_; }
    const Node* getHead() const { return head_; }
    const Node* getTail() const { return tail_; }
    const Node* getCursor() const { return cursor_; }

private:
    void* moveCursorTo(Node* node);

    uint32_t count_ = 0;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* cursor_ = nullptr;
};

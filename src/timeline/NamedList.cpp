/*
 * Stores items as untyped pointers in doubly linked heap nodes, each with its own copy of the
 * name. Items are touched only by clear, which passes them to the caller's destroy function.
 * Lookups try the ends and the cursor's surroundings before walking the list. reset has to follow
 * clear, which leaves the count and the cursor as they were.
 */
#include "timeline/NamedList.h"

#include <cstdio>
#include <cstring>

#include "platform/ConsoleText.h"

namespace {

// "lista on jo tyhjä": the a-umlaut is the Windows-1252 byte 0xE4.
constexpr const char* kEmptyListError = "List Error: (Node)head = NULL, lista on jo tyhj\xE4\n";
constexpr int kConsoleLineCapacity = 128;

void reportEmptyList() {
    char line[kConsoleLineCapacity] = {};
    platform::toConsoleText(kEmptyListError, line, sizeof line);
    std::fputs(line, stdout);
    std::fflush(stdout);
}

bool hasName(const Node* node, const char* name) {
    return node != nullptr && std::strcmp(node->name, name) == 0;
}

}  // namespace

uint32_t NamedList::add(void* item, const char* name) {
    Node* node = new Node;
    node->data = item;
    // Cuts a name to 79 characters plus the terminator; find compares against this shortened copy.
    std::snprintf(node->name, sizeof(node->name), "%s", name);

    if (head_ == nullptr) {
        node->prev = nullptr;
        head_ = node;
        tail_ = node;
    } else if (head_->next == nullptr) {
        node->prev = head_;
        head_->next = node;
        tail_ = node;
    } else {
        node->prev = tail_;
        tail_->next = node;
        tail_ = node;
    }
    return ++count_;
}

Node* NamedList::at(uint32_t index) const {
    Node* node = head_;
    uint32_t i = 0;
    // Stops at the tail when the index is too large: in a list of three, index 5 ends on the third
    // node after two steps. An empty list gives null.
    while (node != nullptr && node->next != nullptr && i != index) {
        node = node->next;
        ++i;
    }
    return node;
}

void* NamedList::moveCursorTo(Node* node) {
    cursor_ = node;
    return node->data;
}

void* NamedList::find(const char* name) {
    if (head_ == nullptr || tail_ == nullptr) {
        return nullptr;
    }
    // The order of these checks matters when names repeat: the head wins, then the tail, then the
    // cursor and its neighbours, so a duplicate near the cursor is found before an earlier one.
    if (hasName(head_, name)) {
        return moveCursorTo(head_);
    }
    if (hasName(tail_, name)) {
        return moveCursorTo(tail_);
    }
    if (cursor_ != nullptr) {
        if (hasName(cursor_, name)) {
            return cursor_->data;
        }
        if (hasName(cursor_->next, name)) {
            return moveCursorTo(cursor_->next);
        }
        if (hasName(cursor_->prev, name)) {
            return moveCursorTo(cursor_->prev);
        }
    }
    // A walk that finds nothing leaves the cursor where it was.
    for (Node* node = head_; node != nullptr; node = node->next) {
        if (hasName(node, name)) {
            return moveCursorTo(node);
        }
    }
    return nullptr;
}

void NamedList::clear(DestroyItem destroyItem) {
    if (head_ == nullptr) {
        reportEmptyList();
        return;
    }
    Node* node = head_;
    while (node != nullptr) {
        // Read before the node is deleted, since the link goes with it.
        Node* const next = node->next;
        if (node->data != nullptr) {
            destroyItem(node->data);
            node->data = nullptr;
        }
        std::memset(node->name, 0, sizeof(node->name));
        node->next = nullptr;
        node->prev = nullptr;
        delete node;
        node = next;
    }
    head_ = nullptr;
    tail_ = nullptr;
}

// Drops the pointers without freeing any node, so nodes still linked here would leak.
void NamedList::reset() { *this = NamedList{}; }

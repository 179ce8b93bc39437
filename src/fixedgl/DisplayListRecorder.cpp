/*
 * Stores GL calls as fixed-size commands in numbered lists, to be replayed later. open selects a
 * list and empties it, add and the two keep methods append to it, close ends the recording, and
 * find hands out the result. Matrices and pixel bytes sit beside the commands, which refer to them
 * by index or offset. The appending methods index with open_ - 1, so they need an open list.
 */
#include "fixedgl/DisplayListRecorder.h"

#include <cstring>

namespace fixedgl {

Command floatCommand(CommandOp op, float a, float b, float c, float d) {
    Command command{};
    command.op = op;
    command.w[0].f = a;
    command.w[1].f = b;
    command.w[2].f = c;
    command.w[3].f = d;
    return command;
}

Command wordCommand(CommandOp op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                    uint32_t g, uint32_t h) {
    Command command{};
    command.op = op;
    const uint32_t words[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) {
        command.w[i].u = words[i];
    }
    return command;
}

uint32_t DisplayListRecorder::generate(int range) {
    if (range <= 0 || lists_.size() + static_cast<size_t>(range) > kMaxListNames) {
        return 0;
    }
    // New names go at the end, so names emptied by remove are not handed out again.
    const uint32_t first = static_cast<uint32_t>(lists_.size()) + 1;
    lists_.resize(lists_.size() + static_cast<size_t>(range));
    for (int i = 0; i < range; ++i) {
        lists_[first - 1 + i].defined = true;
    }
    return first;
}

void DisplayListRecorder::remove(uint32_t first, int range) {
    for (int i = 0; i < range; ++i) {
        const uint32_t name = first + static_cast<uint32_t>(i);
        if (name == 0 || name > lists_.size()) {
            continue;
        }
        DisplayList& list = lists_[name - 1];
        // The slot stays, empty, so that higher names keep their index.
        list = DisplayList{};
    }
}

bool DisplayListRecorder::open(uint32_t name, bool execute) {
    if (name == 0 || open_ != 0) {
        return false;
    }
    if (name > lists_.size()) {
        // GL lets a program name its own lists without generating them.
        if (name > kMaxListNames) {
            return false;
        }
        // Opening name 5 with two lists present also makes 3 and 4, as empty slots not marked
        // defined.
        lists_.resize(name);
    }
    DisplayList& list = lists_[name - 1];
    list.commands.clear();
    list.matrices.clear();
    list.bytes.clear();
    list.defined = true;
    open_ = name;
    execute_ = execute;
    return true;
}

void DisplayListRecorder::close() {
    open_ = 0;
    execute_ = false;
}

void DisplayListRecorder::add(const Command& command) { lists_[open_ - 1].commands.push_back(command); }

uint32_t DisplayListRecorder::keepMatrix(const Matrix4& matrix) {
    std::vector<Matrix4>& matrices = lists_[open_ - 1].matrices;
    matrices.push_back(matrix);
    return static_cast<uint32_t>(matrices.size() - 1);
}

uint32_t DisplayListRecorder::keepBytes(const void* data, size_t size) {
    std::vector<uint8_t>& bytes = lists_[open_ - 1].bytes;
    const size_t offset = bytes.size();
    bytes.resize(offset + size);
    // An empty block still gets an offset, and memcpy is not called for it, so data may then be
    // null.
    if (size > 0) {
        std::memcpy(bytes.data() + offset, data, size);
    }
    return static_cast<uint32_t>(offset);
}

const DisplayList* DisplayListRecorder::find(uint32_t name) const {
    // A list without commands counts as absent. The pointer lasts only until generate or open
    // enlarges lists_.
    if (name == 0 || name > lists_.size() || lists_[name - 1].commands.empty()) {
        return nullptr;
    }
    return &lists_[name - 1];
}

}  // namespace fixedgl

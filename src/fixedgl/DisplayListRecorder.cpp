/*
 * Records calls into numbered lists and plays them back on a layer. open() picks the list that
 * add(), keepMatrix() and keepBytes() append to until close(), so these three need an open list.
 * play() hands each command its own list, against which the stored indices are resolved.
 */
#include "fixedgl/DisplayListRecorder.h"

#include <cstring>

namespace fixedgl {

// The commands that read what their list keeps beside them, or other lists.

void command::MultiplyMatrix::run(LayerContext& layer, const CommandSource& source) const {
    // Needs a list in the source, so this command can only run from play().
    layer.multiply(source.list->matrices[matrix]);
}

void command::TexImage2D::run(LayerContext& layer, const CommandSource& source) const {
    // Commands hold an offset, not a pointer, because bytes may move as more is recorded.
    const uint8_t* const kept = pixels == kNoPixels ? nullptr : source.list->bytes.data() + pixels;
    layer.texImage2D(target, level, internalFormat, width, height, format, type, kept);
}

void command::CallList::run(LayerContext& layer, const CommandSource& source) const {
    // Ends the recursion of a list that calls itself: a call made 64 lists deep is ignored.
    if (source.nesting >= DisplayListRecorder::kMaxListNesting) {
        return;
    }
    if (const DisplayList* const inner = source.lists.find(name)) {
        source.lists.play(layer, *inner, source.nesting + 1);
    }
}

uint32_t DisplayListRecorder::generate(int range) {
    // The names are consecutive: with 5 slots in use, a range of 3 returns 6 for 6, 7 and 8. 0
    // means failure.
    if (range <= 0 || lists_.size() + static_cast<size_t>(range) > kMaxListNames) {
        return 0;
    }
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
        // The slot stays, emptied, so generate() does not hand its name out again.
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
        // May move every list, so a pointer from find() must not be held across it.
        lists_.resize(name);
    }
    DisplayList& list = lists_[name - 1];
    // clear() keeps the capacity for the next recording.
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
    if (size > 0) {
        std::memcpy(bytes.data() + offset, data, size);
    }
    // The offset of the new block: 12 bytes and then 48 return 0 and 12.
    return static_cast<uint32_t>(offset);
}

void DisplayListRecorder::play(LayerContext& layer, const DisplayList& list, int nesting) const {
    const CommandSource source{*this, &list, nesting};
    for (const Command& command : list.commands) {
        std::visit([&](const auto& call) { call.run(layer, source); }, command);
    }
}

const DisplayList* DisplayListRecorder::find(uint32_t name) const {
    // An empty list counts as absent; playing it would do nothing anyway.
    if (name == 0 || name > lists_.size() || lists_[name - 1].commands.empty()) {
        return nullptr;
    }
    return &lists_[name - 1];
}

}  // namespace fixedgl

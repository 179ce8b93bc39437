#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixedgl/Commands.h"
#include "fixedgl/Matrix4.h"

namespace fixedgl {

// One recorded list: its calls, with the matrices and pixel data they refer to by index.
struct DisplayList {
    std::vector<Command> commands;
    std::vector<Matrix4> matrices;
    std::vector<uint8_t> bytes;
    bool defined = false;
};

// The display lists of a context. A recompiled list keeps its storage, so recording the same
// frame again allocates nothing once warm.
class DisplayListRecorder {
public:
    static constexpr int kMaxListNames = 1 << 16;

    uint32_t generate(int range);
    void remove(uint32_t first, int range);

    // Starts recording into list name; false for name 0, an unknown name or a list already open.
    bool open(uint32_t name, bool execute);
    void close();
    bool recording() const { return open_ != 0; }

    // Keeps the call in the open list, if there is one; true when it must not also run now
    // (GL_COMPILE). The command is only made while a list is open: immediate mode pays one test.
    template <class Call> bool keptOnly(const Call& call) {
        if (open_ == 0) {
            return false;
        }
        add(call);
        return !execute_;
    }
    void add(const Command& command);
    // The index of the matrix or of the first byte kept for a command that refers to them.
    uint32_t keepMatrix(const Matrix4& matrix);
    uint32_t keepBytes(const void* data, size_t size);

    const DisplayList* find(uint32_t name) const;
    // Runs a list's commands on the layer, nesting lists deep (1 for a list called at once).
    void play(LayerContext& layer, const DisplayList& list, int nesting) const;

    static constexpr int kMaxListNesting = 64;  // as GL 1.1's smallest allowed

private:
    std::vector<DisplayList> lists_;  // index = name - 1
    uint32_t open_ = 0;
    bool execute_ = false;
};

}  // namespace fixedgl

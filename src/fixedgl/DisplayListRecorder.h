#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixedgl/Matrix4.h"

namespace fixedgl {

// The calls a display list keeps (GL 1.1 compiles every drawing and state call; queries,
// object creation, pixel storage, reads, flush and finish run at once instead).
enum class CommandOp : uint8_t {
    Begin, End, Vertex, Colour, TexCoord,
    MatrixMode, LoadIdentity, PushMatrix, PopMatrix, MultiplyMatrix, Viewport,
    Enable, Disable, BlendFunc, DepthFunc, DepthMask, ColorMask, ShadeModel, Hint, LineWidth,
    Clear, ClearColor, ClearDepth,
    BindTexture, TexParameter, TexImage2D, CopyTexImage2D,
    CallList,
};

union CommandWord {
    float f;
    int32_t i;
    uint32_t u;
};

struct Command {
    CommandOp op;
    CommandWord w[8];
};

Command floatCommand(CommandOp op, float a = 0, float b = 0, float c = 0, float d = 0);
Command wordCommand(CommandOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
                    uint32_t e = 0, uint32_t f = 0, uint32_t g = 0, uint32_t h = 0);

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
    bool executing() const { return execute_; }

    void add(const Command& command);
    // The index of the matrix or of the first byte kept for a command that refers to them.
    uint32_t keepMatrix(const Matrix4& matrix);
    uint32_t keepBytes(const void* data, size_t size);

    const DisplayList* find(uint32_t name) const;

private:
    std::vector<DisplayList> lists_;  // index = name - 1
    uint32_t open_ = 0;
    bool execute_ = false;
};

}  // namespace fixedgl

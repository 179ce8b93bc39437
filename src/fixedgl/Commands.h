#pragma once

#include <cstdint>
#include <variant>

#include "fixedgl/LayerContext.h"

namespace fixedgl {

class DisplayListRecorder;
struct DisplayList;

// Where a command runs: at once, from its entry point, or from a display list, which holds the
// matrices and pixels its commands refer to by index.
struct CommandSource {
    const DisplayListRecorder& lists;
    const DisplayList* list;  // null when the call runs at once
    int nesting;              // how many lists deep, 0 at once
};

// The calls a display list keeps (GL 1.1 compiles every drawing and state call; queries,
// object creation, pixel storage, reads, flush and finish run at once instead), each with its
// arguments and what it does to the layer. An entry point makes one, then keeps it in the list
// being compiled or runs it at once; a called list runs the ones it kept. So a call's arguments
// are named once, and recording and replay cannot disagree about them.
namespace command {

struct Begin {
    unsigned mode;
    void run(LayerContext& layer, const CommandSource&) const { layer.begin(mode); }
};

struct End {
    void run(LayerContext& layer, const CommandSource&) const { layer.end(); }
};

struct Vertex {
    float x, y, z;
    void run(LayerContext& layer, const CommandSource&) const { layer.vertex(x, y, z); }
};

struct Colour {
    float red, green, blue, alpha;
    void run(LayerContext& layer, const CommandSource&) const { layer.colour(red, green, blue, alpha); }
};

struct TexCoord {
    float s, t;
    void run(LayerContext& layer, const CommandSource&) const { layer.texCoord(s, t); }
};

struct MatrixMode {
    unsigned mode;
    void run(LayerContext& layer, const CommandSource&) const { layer.matrixMode(mode); }
};

struct LoadIdentity {
    void run(LayerContext& layer, const CommandSource&) const { layer.loadIdentity(); }
};

struct PushMatrix {
    void run(LayerContext& layer, const CommandSource&) const { layer.pushMatrix(); }
};

struct PopMatrix {
    void run(LayerContext& layer, const CommandSource&) const { layer.popMatrix(); }
};

// Only ever recorded: run at once, the entry point multiplies by the matrix it has.
struct MultiplyMatrix {
    uint32_t matrix;  // index into the list's matrices
    void run(LayerContext& layer, const CommandSource& source) const;
};

struct Viewport {
    int x, y, width, height;
    void run(LayerContext& layer, const CommandSource&) const { layer.viewport(x, y, width, height); }
};

struct Enable {
    unsigned capability;
    void run(LayerContext& layer, const CommandSource&) const { layer.setCapability(capability, true); }
};

struct Disable {
    unsigned capability;
    void run(LayerContext& layer, const CommandSource&) const { layer.setCapability(capability, false); }
};

struct BlendFunc {
    unsigned source, destination;
    void run(LayerContext& layer, const CommandSource&) const { layer.blendFunc(source, destination); }
};

struct DepthFunc {
    unsigned function;
    void run(LayerContext& layer, const CommandSource&) const { layer.depthFunc(function); }
};

struct DepthMask {
    bool on;
    void run(LayerContext& layer, const CommandSource&) const { layer.depthMask(on); }
};

struct ColorMask {
    bool red, green, blue, alpha;
    void run(LayerContext& layer, const CommandSource&) const { layer.colourMask(red, green, blue, alpha); }
};

struct ShadeModel {
    unsigned mode;
    void run(LayerContext& layer, const CommandSource&) const { layer.shadeModel(mode); }
};

// GL 1.1 lets hints be ignored; the layer's lines and texturing are its nicest anyway.
struct Hint {
    unsigned target, mode;
    void run(LayerContext&, const CommandSource&) const {}
};

struct LineWidth {
    float width;
    void run(LayerContext& layer, const CommandSource&) const { layer.lineWidth(width); }
};

struct Clear {
    unsigned mask;
    void run(LayerContext& layer, const CommandSource&) const { layer.clear(mask); }
};

struct ClearColor {
    float red, green, blue, alpha;
    void run(LayerContext& layer, const CommandSource&) const { layer.clearColour(red, green, blue, alpha); }
};

struct ClearDepth {
    float depth;
    void run(LayerContext& layer, const CommandSource&) const { layer.clearDepth(depth); }
};

struct BindTexture {
    unsigned target, texture;
    void run(LayerContext& layer, const CommandSource&) const { layer.bindTexture(target, texture); }
};

// glTexParameterf and glTexParameteri in one: integer says which ES call passes the value on.
struct TexParameter {
    unsigned target, name;
    float value;
    bool integer;
    void run(LayerContext& layer, const CommandSource&) const {
        layer.texParameter(target, name, value, integer);
    }
};

// Only ever recorded: run at once, the entry point passes the caller's pixels.
struct TexImage2D {
    static constexpr uint32_t kNoPixels = 0xFFFFFFFFu;
    unsigned target;
    int level, internalFormat, width, height;
    unsigned format, type;
    uint32_t pixels;  // index of the first byte in the list's bytes, or kNoPixels
    void run(LayerContext& layer, const CommandSource& source) const;
};

struct CopyTexImage2D {
    unsigned target;
    int level;
    unsigned internalFormat;
    int x, y, width, height;
    void run(LayerContext& layer, const CommandSource&) const {
        layer.copyTexImage2D(target, level, internalFormat, x, y, width, height);
    }
};

struct CallList {
    uint32_t name;
    void run(LayerContext& layer, const CommandSource& source) const;
};

}  // namespace command

using Command =
    std::variant<command::Begin, command::End, command::Vertex, command::Colour, command::TexCoord,
                 command::MatrixMode, command::LoadIdentity, command::PushMatrix, command::PopMatrix,
                 command::MultiplyMatrix, command::Viewport, command::Enable, command::Disable,
                 command::BlendFunc, command::DepthFunc, command::DepthMask, command::ColorMask,
                 command::ShadeModel, command::Hint, command::LineWidth, command::Clear, command::ClearColor,
                 command::ClearDepth, command::BindTexture, command::TexParameter, command::TexImage2D,
                 command::CopyTexImage2D, command::CallList>;

}  // namespace fixedgl

#pragma once

#include "fixedgl/Matrix4.h"

namespace fixedgl {

// One of GL's matrix stacks, of fixed depth (no allocation). As in GL, a push on a full stack
// and a pop of the last matrix leave the stack unchanged.
class MatrixStack {
public:
    static constexpr int kMaxDepth = 32;

    MatrixStack();

    const Matrix4& top() const { return matrices_[depth_ - 1]; }
    int depth() const { return depth_; }

    void load(const Matrix4& matrix);
    // top = top * right, as glMultMatrix and the calls built on it.
    void multiply(const Matrix4& right);
    bool push();
    bool pop();

private:
    Matrix4 matrices_[kMaxDepth];
    int depth_;
};

}  // namespace fixedgl

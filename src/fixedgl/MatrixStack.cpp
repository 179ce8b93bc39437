/*
 * Keeps the current matrix at depth_ - 1, with depth_ held between 1 and kMaxDepth so that top()
 * is valid.
 */
#include "fixedgl/MatrixStack.h"

namespace fixedgl {

MatrixStack::MatrixStack()
    : matrices_{},
      depth_(1) {
    matrices_[0] = Matrix4::identity();
}

void MatrixStack::load(const Matrix4& matrix) { matrices_[depth_ - 1] = matrix; }

void MatrixStack::multiply(const Matrix4& right) { matrices_[depth_ - 1] = top() * right; }

bool MatrixStack::push() {
    if (depth_ == kMaxDepth) {
        return false;
    }
    // The new top starts as a copy, which pop() later uncovers unchanged.
    matrices_[depth_] = matrices_[depth_ - 1];
    ++depth_;
    return true;
}

bool MatrixStack::pop() {
    if (depth_ == 1) {
        return false;
    }
    --depth_;
    return true;
}

}  // namespace fixedgl

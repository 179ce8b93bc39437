// The layer's matrices against the ones Mesa's OpenGL 1.1 and GLU compute from the same calls.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fixedgl/GluMatrices.h"
#include "fixedgl/MatrixStack.h"
#include "support/GLTestContext.h"

using fixedgl::Matrix4;
using fixedgl::MatrixStack;

namespace {

// Follows gluLookAt's own sequence of a rotation multiply and then a translation multiply. Each
// multiply rounds to float, so folding the two into one matrix first could change last bits. The
// translation comes second so that it acts on points first, moving the eye to the origin before
// the axes turn.
void lookAt(MatrixStack& stack, double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
            double centreZ, double upX, double upY, double upZ) {
    const fixedgl::LookAt view =
        fixedgl::lookAtMatrices(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
    stack.multiply(view.rotation);
    stack.multiply(view.translation);
}

// Both callbacks must issue the same operations in the same order and expect an identity matrix on
// top when called. The name only labels failures.
struct MatrixCase {
    std::string name;
    std::function<void()> glCalls;                 // on GL's modelview stack
    std::function<void(MatrixStack&)> layerCalls;  // the same on the layer's stack
};

std::vector<MatrixCase> matrixCases() {
    return {
        {"translate", [] { glTranslatef(1.5f, -2.0f, 320.0f); },
         [](MatrixStack& s) { s.multiply(Matrix4::translation(1.5f, -2.0f, 320.0f)); }},
        {"rotate about x", [] { glRotatef(33.0f, 1, 0, 0); },
         [](MatrixStack& s) { s.multiply(Matrix4::rotation(33.0f, 1, 0, 0)); }},
        {"rotate about an unnormalised axis", [] { glRotatef(-271.5f, 2, -1, 0.5f); },
         [](MatrixStack& s) { s.multiply(Matrix4::rotation(-271.5f, 2, -1, 0.5f)); }},
        {"rotate then translate, as a camera does",
         [] {
             // Every call multiplies on the right of the current matrix, so the last one, the
             // translation, is the first to act on a point.
             glRotatef(12.0f, 0, 1, 0);
             glRotatef(-40.0f, 0, 0, 1);
             glTranslatef(-10.0f, 5.0f, -700.0f);
         },
         [](MatrixStack& s) {
             // Three separate multiplies, matching GL's three, because the rounding after each
             // product is part of what is compared.
             s.multiply(Matrix4::rotation(12.0f, 0, 1, 0));
             s.multiply(Matrix4::rotation(-40.0f, 0, 0, 1));
             s.multiply(Matrix4::translation(-10.0f, 5.0f, -700.0f));
         }},
        {"the overlay's mirrored ortho", [] { glOrtho(640, 0, 480, 0, -1, 1); },
         [](MatrixStack& s) { s.multiply(Matrix4::ortho(640, 0, 480, 0, -1, 1)); }},
        {"the demo's perspective", [] { gluPerspective(45.0, 640.0 / 480.0, 0.5, 14000.0); },
         [](MatrixStack& s) { s.multiply(fixedgl::perspectiveMatrix(45.0, 640.0 / 480.0, 0.5, 14000.0)); }},
        {"a narrow perspective", [] { gluPerspective(10.0, 0.75, 1.0, 100.0); },
         [](MatrixStack& s) { s.multiply(fixedgl::perspectiveMatrix(10.0, 0.75, 1.0, 100.0)); }},
        {"look at from far off axis", [] { gluLookAt(300, 120, -80, 0, 10, 5, 0, 1, 0); },
         [](MatrixStack& s) { lookAt(s, 300, 120, -80, 0, 10, 5, 0, 1, 0); }},
        {"look at with a tilted, unnormalised up", [] { gluLookAt(0, 0, 10, 1, 2, 3, 0.3, 2, 0.1); },
         [](MatrixStack& s) { lookAt(s, 0, 0, 10, 1, 2, 3, 0.3, 2, 0.1); }},
        {"perspective, look at and a model rotation",
         [] {
             // The perspective goes onto the modelview stack too, so one read-back covers the
             // whole chain of products.
             gluPerspective(45.0, 4.0 / 3.0, 0.5, 14000.0);
             gluLookAt(0, 50, 400, 0, 0, 0, 0, 1, 0);
             glRotatef(77.0f, 0.2f, 1, 0);
         },
         [](MatrixStack& s) {
             s.multiply(fixedgl::perspectiveMatrix(45.0, 4.0 / 3.0, 0.5, 14000.0));
             lookAt(s, 0, 50, 400, 0, 0, 0, 0, 1, 0);
             s.multiply(Matrix4::rotation(77.0f, 0.2f, 1, 0));
         }},
    };
}

// Bit for bit: a last-bit difference in a matrix is enough to turn a depth tie the other way,
// so the layer forms its matrices with GL 1.1's float operations.
void expectSameMatrix(const Matrix4& layer, const GLfloat (&gl)[16], const std::string& name) {
    // Elements run column by column: element i is row i % 4 of column i / 4, so translating an
    // identity by (1.5, -2, 320) puts 320 in element 14. The test is ==, so zeros of either sign
    // match and a NaN never does.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(layer.m[i], gl[i]) << name << ", element " << i;
    }
}

}  // namespace

TEST(FixedGLMatrix, CallsGiveTheMatricesOpenGLComputes) {
    ensureGLContext(64, 64);
    for (const MatrixCase& c : matrixCases()) {
        glMatrixMode(GL_MODELVIEW);
        // GL's matrix carries over from one case to the next, while the layer's stack is new on
        // each pass. Without this reset the second case would include the first one's translation.
        glLoadIdentity();
        c.glCalls();
        GLfloat gl[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, gl);
        MatrixStack stack;
        c.layerCalls(stack);
        expectSameMatrix(stack.top(), gl, c.name);
    }
    // Clears the last case's product, which would otherwise stay on GL's modelview stack.
    glLoadIdentity();
}

TEST(FixedGLMatrix, TransformedPointsMatchOpenGLs) {
    ensureGLContext(64, 64);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 0.5, 14000.0);
    glTranslatef(3, -4, -250);
    glRotatef(30, 1, 1, 0);
    GLfloat gl[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    // The matrix has already been copied into gl, so GL's own can be reset here.
    glLoadIdentity();
    MatrixStack stack;
    stack.multiply(fixedgl::perspectiveMatrix(45.0, 4.0 / 3.0, 0.5, 14000.0));
    stack.multiply(Matrix4::translation(3, -4, -250));
    stack.multiply(Matrix4::rotation(30, 1, 1, 0));
    const float point[3] = {12.5f, -7.0f, 40.0f};
    float layer[4] = {};
    stack.top().transformPoint(point[0], point[1], point[2], layer);
    for (int row = 0; row < 4; ++row) {
        // Row r of a column-major matrix is elements r, 4 + r, 8 + r and 12 + r; the last has no
        // factor because the point's w is 1. The sum is taken in double so that its own rounding
        // is negligible beside the layer's.
        const double expected = double{gl[row]} * point[0] + double{gl[4 + row]} * point[1] +
                                double{gl[8 + row]} * point[2] + gl[12 + row];
        // The tolerance is relative above 1 and absolute below it: an expected 250 allows 0.0025,
        // an expected 0.01 allows 0.00001.
        EXPECT_NEAR(layer[row], expected, 1e-5 * std::fmax(1.0, std::fabs(expected))) << "row " << row;
    }
}

// Runs both stacks past their limit and then past their bottom. With a limit of 32 and one matrix
// at the start, 31 of the 37 pushes succeed and 6 overflow; of the 37 pops, 31 succeed and 6
// underflow.
TEST(FixedGLMatrix, PushAndPopKeepGLsLimits) {
    ensureGLContext(64, 64);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLint glMaxDepth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &glMaxDepth);
    MatrixStack stack;
    // Pushing past the top leaves the stack as it was, in GL and in the layer.
    for (int i = 0; i < glMaxDepth + 5; ++i) {
        glPushMatrix();
        stack.push();
    }
    GLint glDepth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &glDepth);
    // GL counts the current matrix, so an unpushed stack has depth 1, and the layer must count the
    // same way and stop at the driver's own limit.
    EXPECT_EQ(stack.depth(), glDepth);
    // The refused pushes leave an overflow error in GL. One call may not clear every recorded
    // flag, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A translation on top disappears with the pop; popping the last matrix changes nothing.
    glTranslatef(5, 6, 7);
    stack.multiply(Matrix4::translation(5, 6, 7));
    for (int i = 0; i < glMaxDepth + 5; ++i) {
        glPopMatrix();
        stack.pop();
    }
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &glDepth);
    EXPECT_EQ(stack.depth(), glDepth);
    GLfloat gl[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    // Only the identity from before the pushes should remain, as the translation was applied to
    // the top copy alone.
    expectSameMatrix(stack.top(), gl, "after the pops");
    while (glGetError() != GL_NO_ERROR) {
    }
}

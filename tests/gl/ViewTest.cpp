/*
 * Checks View's two projections by what GL makes of them. Overlay points are sent through feedback
 * mode, which returns window positions without drawing, while the perspective is read back as a
 * matrix. The overlay test also checks that endOverlay leaves the matrix mode and projection stack
 * as later drawing expects.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "gl/GLState.h"
#include "gl/View.h"
#include "support/GLTestContext.h"

namespace {

// Where one overlay point lands in window pixels, read with feedback mode.
void overlayPointToWindow(float x, float y, float& windowX, float& windowY) {
    GLfloat feedback[16] = {};
    glFeedbackBuffer(16, GL_2D, feedback);
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glVertex2f(x, y);
    glEnd();
    // Leaving feedback mode returns the number of values written: 3 for a visible point (token, x,
    // y), 0 for a clipped one, negative if the buffer overflowed.
    ASSERT_GT(glRenderMode(GL_RENDER), 0);
    ASSERT_EQ(feedback[0], static_cast<GLfloat>(GL_POINT_TOKEN));
    windowX = feedback[1];
    windowY = feedback[2];
}

}  // namespace

TEST(View, OverlayRunsRightToLeftAndTopToBottomAtAnyViewportSize) {
    for (const int width : {640, 1024}) {
        const int height = width * 3 / 4;
        ensureGLContext(width, height);
        GLState::reset();
        View view;
        view.init(width, height);
        view.beginOverlay();
        float x = 0.0f;
        float y = 0.0f;
        overlayPointToWindow(10.0f, 0.0f, x, y);
        // The overlay is 640 units wide at any window size, counted from the right: at width 1024,
        // x = 10 lands 16 pixels from the right edge, at 1008.
        EXPECT_NEAR(x, width - 10.0f * width / 640.0f, 1e-3f);
        EXPECT_NEAR(y, static_cast<float>(height), 1e-3f);  // window y counts from the bottom
        overlayPointToWindow(640.0f, 480.0f, x, y);
        EXPECT_NEAR(x, 0.0f, 1e-3f);
        EXPECT_NEAR(y, 0.0f, 1e-3f);
        view.endOverlay();

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLint depth = 0;
        // A depth of 1 means that each push of the projection matrix was matched by a pop.
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
    }
}

TEST(View, PerspectiveLooksDownMinusZWithTheDemoFieldOfView) {
    ensureGLContext(640, 480);
    View view;
    view.setPerspective(640, 480);
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // gluPerspective's y scale is cot(fovy / 2); x scale divides it by the aspect.
    const double yScale = 1.0 / std::tan(45.0 * 3.14159265358979 / 360.0);
    // GL stores matrices by column, so elements 0, 5 and 10 are the diagonal. Here yScale is about
    // 2.4142 and the x scale 2.4142 * 0.75, about 1.8107.
    EXPECT_NEAR(projection[5], yScale, 1e-6);
    EXPECT_NEAR(projection[0], yScale / (640.0 / 480.0), 1e-6);
    // This is -(far + near) / (far - near) with near 0.5 and far 14000, about -1.0000714, so the
    // tolerance has to stay well below 7e-5.
    EXPECT_NEAR(projection[10], -(14000.0 + 0.5) / (14000.0 - 0.5), 1e-6);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
}

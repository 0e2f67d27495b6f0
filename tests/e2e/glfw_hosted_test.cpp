// A host program with its own desktop GL window and context (made with GLFW) drives the
// ES library directly: it links libGLESv2 like an application and renders with ES calls.
#include <GLES2/gl2.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "../support/es_draw.h"

extern "C" {
bool __esInitializeFromGLFW();
bool __esMakeCurrentFromGLFW();
}

namespace {

// GLFW makes a hidden 64 × 64 window and makes its desktop context current first, because both ES
// setup calls work on whatever host context is current.
TEST(GlfwHosted, ClearsAndDrawsThroughTheLibrary) {
    ASSERT_TRUE(glfwInit()) << "no display: the test needs DISPLAY (Xvfb)";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow *window = glfwCreateWindow(64, 64, "es-glfw", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);

    // Initialisation must come before the make-current call; the vendor string then shows the ES
    // library, not the host driver, answering glGetString.
    ASSERT_TRUE(__esInitializeFromGLFW());
    ASSERT_TRUE(__esMakeCurrentFromGLFW());
    EXPECT_STREQ(reinterpret_cast<const char *>(glGetString(GL_VENDOR)), "Vantrel");

    glViewport(0, 0, 64, 64);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    testsupport::useRedProgram();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The vertices go into a buffer object, so the attribute pointer below is an offset of 0 into
    // that buffer.
    glBufferData(GL_ARRAY_BUFFER, sizeof testsupport::lowerLeftTriangle,
                 testsupport::lowerLeftTriangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    unsigned char lowerLeft[4] = {}, upperRight[4] = {};
    // (8, 8) lies inside the lower-left red triangle and (56, 56) lies outside it, where the blue
    // clear colour remains.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, lowerLeft);
    glReadPixels(56, 56, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, upperRight);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(lowerLeft[0], 255);
    EXPECT_EQ(lowerLeft[2], 0);
    EXPECT_EQ(upperRight[0], 0);
    EXPECT_EQ(upperRight[2], 255);

    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace

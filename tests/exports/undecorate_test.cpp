// The Microsoft-decorated export names spell the intended C++ signatures: the system's
// own undecorator reads each one back into its declaration.
#include <windows.h>

#include <dbghelp.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Returns an empty string when UnDecorateSymbolName fails, so the comparison fails and prints the
// name; otherwise it deletes every 8-character " __ptr64" qualifier that 64-bit names carry,
// turning for example "void * __ptr64" into "void *", so one expected text works for both pointer
// sizes.
std::string undecorate(const std::string &decorated) {
    char text[512] = {};
    if (!UnDecorateSymbolName(decorated.c_str(), text, sizeof text, UNDNAME_COMPLETE)) return "";
    std::string result = text;
    for (std::size_t at; (at = result.find(" __ptr64")) != std::string::npos;) result.erase(at, 8);
    return result;
}

// Every decorated name of an expected-exports list reads back as its declaration.
void checkList(const char *path, const std::string &declarations) {
    // Reads the list in file order and uses one declaration per entry kept; names and declarations
    // must run out together.
    std::ifstream list(path);
    ASSERT_TRUE(list) << path;
    std::istringstream expected(declarations);
    std::string line, declaration;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, itanium, microsoft;
        // Blank lines, lines starting with '#' and lines with fewer than three
        // whitespace-separated fields are skipped; only the third field, the Microsoft name, is
        // checked.
        if (line.empty() || line[0] == '#' || !(fields >> name >> itanium >> microsoft)) continue;
        // A list with more entries than declarations stops here and names the first entry left
        // without one.
        ASSERT_TRUE(std::getline(expected, declaration)) << "no declaration for " << name;
        EXPECT_EQ(undecorate(microsoft), declaration) << microsoft;
    }
    // Any declaration left over means the list has fewer entries than expected.
    EXPECT_FALSE(std::getline(expected, declaration)) << "unused: " << declaration;
}

// The declarations must appear in the same order as the entries of the ES list file.
TEST(DecoratedNames, EsLibrary) {
    checkList(ES_EXPECTED_EXPORTS,
              "void __cdecl glAlphaFuncZORB(unsigned int,float)\n"
              "void __cdecl glDrawPixels(int,int,unsigned int,unsigned int,void *)\n"
              "void __cdecl glGetActiveAtomicCounterBufferiv(unsigned int,unsigned int,"
              "unsigned int,int *)\n"
              "void __cdecl glGetTexImage(unsigned int,int,unsigned int,unsigned int,void *)\n"
              "void __cdecl glLoadIdentity(void)\n"
              "void __cdecl glLogicOpZORB(unsigned int)\n"
              "void __cdecl glPolygonMode(unsigned int,unsigned int)\n"
              "void __cdecl glRasterPos3f(float,float,float)\n"
              "void __cdecl glTexStorage3DMultisample(unsigned int,int,unsigned int,int,int,int,"
              "unsigned char)\n");
}

TEST(DecoratedNames, EglLibrary) {
    // Every EGL entry except eglCreateCompositeSurfaceVANTREL returns unsigned int and starts with
    // two void * parameters; for example u + "eglSetSurfaceTransparencyVANTREL" + p + "int)\n"
    // gives "unsigned int __cdecl eglSetSurfaceTransparencyVANTREL(void *,void *,int)".
    const std::string u = "unsigned int __cdecl ", p = "(void *,void *,";
    checkList(EGL_EXPECTED_EXPORTS,
              u + "eglSurfaceColorKeyEnableVANTREL" + p + "unsigned int)\n" + u +
                  "eglSetSurfaceColorKeyVANTREL" + p + "int,int,int)\n" + u +
                  "eglGetSurfaceColorKeyVANTREL" + p + "unsigned int *,int *,int *,int *)\n" + u +
                  "eglSurfaceScaleEnableVANTREL" + p + "unsigned int)\n" + u +
                  "eglSetSurfaceScaleVANTREL" + p +
                  "struct EGLSurfaceScaleRect *,struct EGLSurfaceScaleRect *)\n" + u +
                  "eglGetSurfaceScaleVANTREL" + p +
                  "unsigned int *,struct EGLSurfaceScaleRect *,struct EGLSurfaceScaleRect *)\n" +
                  u + "eglGetSurfaceScaleCapsVANTREL" + p + "struct EGLSurfaceScaleCaps *)\n" + u +
                  "eglSurfaceRotateEnableVANTREL" + p + "unsigned int)\n" + u +
                  "eglSetSurfaceRotateVANTREL" + p + "unsigned int,unsigned int,unsigned int)\n" +
                  u + "eglGetSurfaceRotateVANTREL" + p +
                  "unsigned int *,unsigned int *,unsigned int *,unsigned int *)\n" + u +
                  "eglGetSurfaceRotateCapsVANTREL" + p +
                  "unsigned int *,unsigned int *,unsigned int *)\n" + u +
                  "eglSurfaceTransparencyEnableVANTREL" + p + "unsigned int)\n" + u +
                  "eglSetSurfaceTransparencyVANTREL" + p + "int)\n" + u +
                  "eglGetSurfaceTransparencyVANTREL" + p + "unsigned int *,int *)\n" + u +
                  "eglSetSurfaceTransparencyMapVANTREL" + p + "void *)\n" + u +
                  "eglGetSurfaceTransparencyMapVANTREL" + p + "unsigned int *,void * *)\n" + u +
                  "eglGetSurfaceTransparencyCapsVANTREL" + p +
                  "unsigned int *,unsigned int *,unsigned int *)\n" +
                  "void * __cdecl eglCreateCompositeSurfaceVANTREL(void *,void *,int const *)\n" +
                  u + "eglSurfaceOverlayEnableVANTREL" + p + "unsigned int)\n" + u +
                  "eglSurfaceOverlayLayerEnableVANTREL" + p + "int,unsigned int)\n" + u +
                  "eglSurfaceOverlayBindVANTREL" + p + "void *,int,unsigned int)\n" + u +
                  "eglGetSurfaceOverlayBindingVANTREL" + p + "void * *,int *)\n" + u +
                  "eglGetSurfaceOverlayVANTREL" + p + "unsigned int *,unsigned int *)\n" + u +
                  "eglGetSurfaceOverlayCapsVANTREL" + p + "struct EGLCompositeSurfaceCaps *)\n");
}

} // namespace

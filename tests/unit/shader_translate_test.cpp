// Shader source translation: the header chosen for each kind, dialect and host, the
// rewriting of the ES body, the comment test and the gl_PointCoord flag.
#include "shader.h"

#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The expected header texts, written out here rather than taken from the library.
const std::string es2VertexPreamble = "#define highp\n#define mediump\n#define lowp\n"
                                      "#define invariant\n#define gl_MaxVertexAttribs 15\n"
                                      "#define gl_MaxVertexUniformVectors 224\n"
                                      "#define gl_MaxVaryingVectors 8\n"
                                      "#define gl_MaxVertexTextureImageUnits 0\n"
                                      "#define gl_MaxCombinedTextureImageUnits 8\n"
                                      "#define gl_MaxTextureImageUnits 8\n"
                                      "#define gl_MaxFragmentUniformVectors 256\n"
                                      "#define gl_MaxDrawBuffers 1\n#line 0\n";
// The fragment header is the ES 2 vertex header preceded by a define mapping gl_PointCoord to
// gl_TexCoord[0].st; the space before the newline is part of the expected text.
const std::string es2FragmentPreamble =
    "#define gl_PointCoord gl_TexCoord[0].st \n" + es2VertexPreamble;
// The ES 3 limits are shared by the vertex and fragment headers; only the fragment header adds the
// sample-variable aliases after them.
const std::string es3Limits = "#define highp\n#define mediump\n#define lowp\n"
                              "#define invariant\n#define gl_MaxVertexAttribs 16\n"
                              "#define gl_MaxVertexUniformVectors 256\n"
                              "#define gl_MaxVertexOutputVectors 16\n"
                              "#define gl_MaxFragmentInputVectors 15\n"
                              "#define gl_MaxVertexTextureImageUnits 16\n"
                              "#define gl_MaxCombinedTextureImageUnits 32\n"
                              "#define gl_MaxTextureImageUnits 16\n"
                              "#define gl_MaxFragmentUniformVectors 224\n"
                              "#define gl_MaxDrawBuffers 4\n"
                              "#define gl_MinProgramTexelOffset -8\n"
                              "#define gl_MaxProgramTexelOffset 7\n";
const std::string es3VertexPreamble = es3Limits + "#line 0\n";
const std::string es3FragmentPreamble = es3Limits +
                                        "#define gl_SampleIDOES gl_SampleID\n"
                                        "#define gl_SamplePositionOES gl_SamplePosition\n"
                                        "#define gl_SampleMaskInOES gl_SampleMaskIn\n"
                                        "#define gl_SampleMaskOES gl_SampleMask\n"
                                        "#define gl_MaxSamplesOES gl_MaxSamples\n"
                                        "#define gl_NumSamplesOES gl_NumSamples\n"
                                        "#define gl_MaxSamples 4\n"
                                        "#define gl_HelperInvocation false\n#line 0\n";
// On a 4.3 host, the ES 3 vertex header starts with this 430 core line and a gl_PerVertex block in
// place of the plain version line.
const std::string version430Vertex = "#version 430 core\nout gl_PerVertex {\n"
                                     "   vec4 gl_Position;\n   float gl_PointSize;\n"
                                     "   float gl_ClipDistance[];\n};\n";
const std::string esDefine = "#define _NERIO_ES 1\n#define _NERIO_FRAGMENT_PRECISION_HIGH 1\n";
// A 4.3 host adds one define per extension to the two defines that every header carries.
const std::string gl43Defines = esDefine +
                                "#define _NERIO_OES_sample_variables 1\n"
                                "#define _NERIO_OES_shader_multisample_interpolation 1\n"
                                "#define _NERIO_OES_sample_shading 1\n"
                                "#define _NERIO_EXT_shader_integer_mix 1\n"
                                "#define _NERIO_OES_texture_storage_multisample_2d_array 1\n"
                                "#define _NERIO_KHR_blend_equation_advanced 1\n";

// The mix block built from its rules: sixteen selector forms, then seven linear ones.
std::string expectedMixBlock() {
    const std::string selectorTypes[] = {"int",   "ivec2", "ivec3", "ivec4", "uint",  "uvec2",
                                         "uvec3", "uvec4", "bool",  "bvec2", "bvec3", "bvec4",
                                         "float", "vec2",  "vec3",  "vec4"};
    const std::pair<std::string, std::string> linearTypes[] = {
        {"float", "float"}, {"vec2", "vec2"},  {"vec3", "vec3"},  {"vec4", "vec4"},
        {"vec2", "float"},  {"vec3", "float"}, {"vec4", "float"},
    };
    std::string block;
    for (const std::string &type : selectorTypes) {
        // The vector size is the type's trailing digit, or 1 when there is none: "ivec3" gives 3,
        // while "int", "bool" and "float" give 1.
        int size = std::isdigit(static_cast<unsigned char>(type.back())) ? type.back() - '0' : 1;
        std::string selector = size == 1 ? "bool" : "bvec" + std::to_string(size);
        block += type + " mix(" + type + " x, " + type + " y, " + selector + " a)\n{\n";
        // Scalars pick with a single conditional; vectors pick per component.
        if (size == 1) {
            block += "   return ( a ? y : x );\n}\n";
            continue;
        }
        block += "   " + type + " result;\n";
        // One line per component, e.g. x and y for ivec2, each choosing y or x by the matching
        // selector component.
        for (char c : std::string("xyzw").substr(0, size))
            block +=
                std::string("   result.") + c + " = a." + c + " ? y." + c + " : x." + c + ";\n";
        block += "   return result;\n}\n";
    }
    // The linear forms blend as x * (1 - a) + y * a; the last three take a float weight with
    // vector values.
    for (const auto &[value, weight] : linearTypes)
        block += value + " mix(" + value + " x, " + value + " y, " + weight +
                 " a)\n{\n   return x * (1 - a) + y * a;}\n";
    return block;
}
const std::string mixBlock = expectedMixBlock();

std::string translate(GLenum type, std::string_view es, bool gl43 = false) {
    return translateShaderSource(type, es, gl43).desktopText;
}

// Every header ends with the first "#line 0\n" of the output.
std::string bodyOf(const std::string &desktop) {
    size_t end = desktop.find("#line 0\n");
    return end == std::string::npos ? "<no header end>" : desktop.substr(end + 8);
}

// The lengths guard against accidental edits to the expected texts, which the header test compares
// character for character.
TEST(ShaderTranslateHeader, ExpectedTextsHaveTheirStatedLengths) {
    EXPECT_EQ(es2VertexPreamble.size(), 355u);
    EXPECT_EQ(es2FragmentPreamble.size(), 396u);
    EXPECT_EQ(es3VertexPreamble.size(), 473u);
    EXPECT_EQ(es3FragmentPreamble.size(), 773u); // no #undef of a GL_ macro
    EXPECT_EQ(version430Vertex.size(), 112u);
    EXPECT_EQ(mixBlock.size(), 2740u);
    // The first two forms show both shapes: a scalar conditional and a per-component ivec2 body.
    const std::string firstTwo = "int mix(int x, int y, bool a)\n{\n   return ( a ? y : x );\n}\n"
                                 "ivec2 mix(ivec2 x, ivec2 y, bvec2 a)\n{\n   ivec2 result;\n"
                                 "   result.x = a.x ? y.x : x.x;\n"
                                 "   result.y = a.y ? y.y : x.y;\n   return result;\n}\n";
    EXPECT_EQ(mixBlock.substr(0, firstTwo.size()), firstTwo);
}

TEST(ShaderTranslateHeader, ChosenByKindDialectAndHost) {
    const std::string es2 = "void main() {}\n";
    // Exactly one space between "layout" and "(location" marks ES 3.
    const std::string es3 = "layout (location = 0) in vec4 p;\nvoid main() {}\n";
    const std::string cs = "layout(local_size_x = 1) in;\nvoid main() {}\n";
    struct Case {
        const char *name;
        GLenum type;
        bool gl43;
        std::string source;
        std::string header;
    } cases[] = {
        {"ES 2 vertex", GL_VERTEX_SHADER, false, es2,
         "#version 120\n" + esDefine + es2VertexPreamble},
        {"ES 2 vertex, 4.3 host", GL_VERTEX_SHADER, true, es2,
         "#version 120\n" + gl43Defines + es2VertexPreamble},
        {"ES 2 fragment", GL_FRAGMENT_SHADER, false, es2,
         "#version 120\n" + esDefine + es2FragmentPreamble},
        {"ES 3 vertex", GL_VERTEX_SHADER, false, es3,
         "#version 330 core\n" + esDefine + es3VertexPreamble},
        {"ES 3 vertex, 4.3 host", GL_VERTEX_SHADER, true, es3,
         version430Vertex + gl43Defines + mixBlock + es3VertexPreamble},
        {"ES 3 fragment", GL_FRAGMENT_SHADER, false, es3,
         "#version 330 core\n" + esDefine + es3FragmentPreamble},
        {"ES 3 fragment, 4.3 host", GL_FRAGMENT_SHADER, true, es3,
         "#version 430 core\n" + gl43Defines + mixBlock + es3FragmentPreamble},
        {"compute", GL_COMPUTE_SHADER, false, cs,
         "#version 430 core\n" + esDefine + mixBlock + "#line 0\n"},
        {"compute, 4.3 host", GL_COMPUTE_SHADER, true, cs,
         "#version 430 core\n" + gl43Defines + mixBlock + "#line 0\n"},
        // Only vertex and compute are told apart; every other type is a fragment shader.
        {"other type", 0x8DD9, false, es2, "#version 120\n" + esDefine + es2FragmentPreamble},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These sources need no rewriting, so the output must be the header followed by the source
        // exactly as given.
        EXPECT_EQ(translate(c.type, c.source, c.gl43), c.header + c.source);
    }
}

// The dialect is chosen by literal text: "#version 300 es", "#version 310 es" or "layout
// (location" with one space mark ES 3, while 320 es, a missing "es" and other spacings do not.
TEST(ShaderTranslateHeader, DialectMarkers) {
    struct Case {
        const char *source;
        bool es3;
    } cases[] = {
        {"#version 300 es\n", true},
        {"#version 310 es\n", true},
        {"#version 320 es\n", false},
        {"#version 310\n", false},
        {"layout (location = 0) in vec4 p;\n", true},
        {"layout(location = 0) in vec4 p;\n", false},
        {"layout  (location = 0) in vec4 p;\n", false},
        // The marker counts even inside a comment, which the rewriting then leaves alone.
        {"// #version 300 es\n", true},
        {"/* layout (location */\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        std::string desktop = translate(GL_VERTEX_SHADER, c.source);
        EXPECT_EQ(desktop.substr(0, desktop.find('\n') + 1),
                  c.es3 ? "#version 330 core\n" : "#version 120\n");
    }
    // The marker found in the comment chooses ES 3, and the comment itself passes through the body
    // unchanged.
    EXPECT_EQ(bodyOf(translate(GL_VERTEX_SHADER, "// #version 300 es\n")), "// #version 300 es\n");
    // The ES version line is removed from the body along with its newline, and a 4.3 host gets the
    // full 430 header.
    EXPECT_EQ(translate(GL_VERTEX_SHADER, "#version 300 es\nvoid main() {}\n", true),
              version430Vertex + gl43Defines + mixBlock + es3VertexPreamble + "void main() {}\n");
}

TEST(ShaderTranslate, Es2FragmentShaderWhole) {
    const char *es = "precision mediump float;\n"
                     "#ifdef GL_ES\n"
                     "varying vec2 uv;\n"
                     "#endif\n"
                     "void main() { gl_FragColor = vec4(uv, 0.0, 1.0); }\n";
    TranslatedShader t = translateShaderSource(GL_FRAGMENT_SHADER, es, false);
    // The precision statement goes but its newline stays, leaving an empty first line, and GL_ES
    // becomes the library's own ES macro.
    EXPECT_EQ(t.desktopText, "#version 120\n" + esDefine + es2FragmentPreamble +
                                 "\n"
                                 "#ifdef _NERIO_ES\n"
                                 "varying vec2 uv;\n"
                                 "#endif\n"
                                 "void main() { gl_FragColor = vec4(uv, 0.0, 1.0); }\n");
    EXPECT_FALSE(t.usesPointCoord);
}

struct BodyCase {
    const char *name;
    const char *es;
    const char *desktop;
    // Bodies are translated for a non-4.3 host unless a case sets this.
    bool gl43 = false;
};

void expectBodies(std::initializer_list<BodyCase> cases) {
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyOf(translate(GL_FRAGMENT_SHADER, c.es, c.gl43)), c.desktop);
    }
}

// A precision statement is cut from its keyword through its ';' only at the start of the text, a
// line, or after a ';' and a blank, and only when a blank follows the keyword: "{precision" and
// "precision_" stay, and without a ';' the cut runs to the end.
TEST(ShaderTranslateBody, PrecisionStatements) {
    expectBodies({
        {"removed", "precision mediump float;\nvoid main() {}\n", "\nvoid main() {}\n"},
        {"after ';' and blank", "precision highp int; precision lowp sampler2D;\nint x;\n",
         " \nint x;\n"},
        {"in a comment", "/* precision */ precision mediump float;\n", "/* precision */ \n"},
        {"no statement start or no blank after", "{precision highp float;} int precision_;\n",
         "{precision highp float;} int precision_;\n"},
        {"no ';': to the end", "int x;\nprecision mediump float", "int x;\n"},
        {"keyword ends the text", "int x;precision", "int x;precision"},
    });
}

TEST(ShaderTranslateBody, InvariantPragmasAndStatements) {
    expectBodies({
        {"pragma line", "#pragma STDGL invariant(all)\nvoid main() {}\n", "void main() {}\n"},
        {"pragma words in any order", "#pragma invariant(all) STDGL\nint x;\n", "int x;\n"},
        {"other pragmas", "#pragma optimize(on)\n#pragma STDGL(all)\n",
         "#pragma optimize(on)\n#pragma STDGL(all)\n"},
        {"pragma on the last line", "int x;\n#pragma STDGL invariant(all)", "int x;\n"},
        {"redeclaration", "invariant gl_Position;\nvoid main() {}\n", "\nvoid main() {}\n"},
        {"redeclaration list", "invariant v1, v2;\nout vec4 v1;\n", "\nout vec4 v1;\n"},
        {"varying after the ';'", "invariant gl_Position; varying vec4 v;\n", " varying vec4 v;\n"},
        {"varying as part of a name", "invariant varyingColor;\n", "\n"},
        {"varying declaration", "invariant varying vec4 v;\n", "invariant varying vec4 v;\n"},
        {"not the keyword", "float invariantness;\n", "float invariantness;\n"},
        {"no ';': to the end", "int x;\ninvariant gl_Position", "int x;\n"},
    });
}

// Cases where the literal substring rules would damage the shader: a declaration or
// code after a comment would be cut away.
TEST(ShaderTranslateBody, InvariantKeepsDeclarationsAndComments) {
    // Output declarations and comments mentioning invariant survive: cutting them would drop a
    // declaration or the code after a comment.
    expectBodies({
        {"ES 3 output", "invariant out vec4 v;\n", "invariant out vec4 v;\n"},
        {"ES 3 centroid output", "invariant centroid out vec4 v;\n",
         "invariant centroid out vec4 v;\n"},
        {"word in a comment", "// keep gl_Position invariant across passes\nuniform mat4 m;\n",
         "// keep gl_Position invariant across passes\nuniform mat4 m;\n"},
        {"pragma in a line comment", "// #pragma STDGL invariant(all)\nvoid main() {}\n",
         "// #pragma STDGL invariant(all)\nvoid main() {}\n"},
    });
}

TEST(ShaderTranslateBody, DirectivesAndExternalSamplers) {
    // Extension and version lines go with their newlines, and samplerExternalOES becomes sampler2D
    // only outside comments.
    expectBodies({
        {"extension", "#extension GL_OES_standard_derivatives : enable\nvoid main() {}\n",
         "void main() {}\n"},
        {"extension in a comment", "// #extension GL_OES_standard_derivatives : enable\n",
         "// #extension GL_OES_standard_derivatives : enable\n"},
        {"extension on the last line", "int x;\n#extension GL_OES_EGL_image_external : require",
         "int x;\n"},
        {"version", "#version 100\nvoid main() {}\n", "void main() {}\n"},
        {"external sampler", "uniform samplerExternalOES tex;\n", "uniform sampler2D tex;\n"},
        {"external samplers around a comment",
         "uniform samplerExternalOES a; // samplerExternalOES\nuniform samplerExternalOES b;\n",
         "uniform sampler2D a; // samplerExternalOES\nuniform sampler2D b;\n"},
        // Comments are judged on the text as it stands: the removed line opened one.
        {"comment opened by a removed line",
         "#extension GL_OES_EGL_image_external : require /*\n"
         "uniform samplerExternalOES t;\n// */\n",
         "uniform sampler2D t;\n// */\n"},
        // A '/' left before a removed line pairs with what follows the line.
        {"'/' before a removed line", "/#extension GL_OES_EGL_image_external : require\n*/ GL_ES",
         "/*/ GL_ES"},
    });
}

// A blend_support qualifier is removed along with its separator: "location = 0,
// blend_support_all_equations)" keeps "location = 0 )", and a list holding only such qualifiers
// takes its layout and out with it, leaving blanks.
TEST(ShaderTranslateBody, BlendSupportQualifiers) {
    expectBodies({
        {"whole declaration", "layout(blend_support_multiply, blend_support_screen) out;\n",
         "  ;\n"},
        {"single", "layout(blend_support_multiply) out;\n", " ;\n"},
        {"each occurrence",
         "layout(blend_support_hsl_hue) out;\nlayout(blend_support_hsl_hue) out;\n", " ;\n ;\n"},
        {"last in a list", "layout(location = 0, blend_support_all_equations) out vec4 c;\n",
         "layout(location = 0 ) out vec4 c;\n"},
        {"middle of a list", "layout(location = 0, blend_support_darken, index = 0) out vec4 c;\n",
         "layout(location = 0 , index = 0) out vec4 c;\n"},
        {"empty list on a variable", "layout( blend_support_hsl_color ) out vec4 c;\n",
         "   out vec4 c;\n"},
        {"in a comment", "// layout(blend_support_multiply) out;\n",
         "// layout(blend_support_multiply) out;\n"},
        {"nothing before it", "blend_support_overlay)", ")"},
        // What moved left with `layout` is scanned for comments again.
        {"comment after a removed layout", "layout(blend_support_multiply)out;/*      GL_ES */",
         ";/*      GL_ES */"},
    });
}

TEST(ShaderTranslateBody, EsMacros) {
    expectBodies({
        {"GL_ES", "#ifdef GL_ES\n#endif\n", "#ifdef _NERIO_ES\n#endif\n"},
        {"comments skipped", "GL_ES /* GL_ES */ GL_ES // GL_ES\nGL_ES",
         "_NERIO_ES /* GL_ES */ _NERIO_ES // GL_ES\n_NERIO_ES"},
        {"plain substring", "GL_ESSENTIAL", "_NERIO_ESSENTIAL"},
        {"after '/' and '*/'", "a/GL_ES/* */GL_ES/*/GL_ES*//GL_ES\nGL_ES",
         "a/_NERIO_ES/* */_NERIO_ES/*/GL_ES*//GL_ES\n_NERIO_ES"},
        {"extensions kept below 4.3", "#if GL_OES_sample_variables\n",
         "#if GL_OES_sample_variables\n"},
        {"extensions on 4.3",
         "GL_OES_sample_variables GL_OES_shader_multisample_interpolation "
         "GL_OES_sample_shading GL_EXT_shader_integer_mix "
         "GL_OES_texture_storage_multisample_2d_array GL_KHR_blend_equation_advanced",
         "_NERIO_OES_sample_variables _NERIO_OES_shader_multisample_interpolation "
         "_NERIO_OES_sample_shading _NERIO_EXT_shader_integer_mix "
         "_NERIO_OES_texture_storage_multisample_2d_array _NERIO_KHR_blend_equation_advanced",
         true},
    });
}

// A comment begins after its opening character: position 0 of "//" is outside and position 1 is
// inside, and a lone trailing '/' opens nothing.
TEST(ShaderComments, IsInsideComment) {
    struct Case {
        const char *text;
        size_t position;
        bool inside;
    } cases[] = {
        {"", 0, false},
        {"// x", 0, false},
        {"// x", 1, true},
        {"// x\ny", 4, true}, // the line feed still belongs to the comment
        {"// x\ny", 5, false},
        {"a /* b */ c", 5, true},
        {"a /* b */ c", 10, false},
        {"/* b *//c", 8, true},   // "*//" closes the block and opens a line comment
        {"// /* x\ny", 8, false}, // no block comment inside a line comment
        {"/* // */x", 8, false},  // nor a line comment inside a block comment
        {"/*/ x", 4, true},       // the opening '*' does not also close
        {"a/*", 2, true},
        {"x/", 2, false},
        {"/* open", 100, true}, // offsets past the end: the state at the end
        {"x", 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.position));
        // Offsets past the end report the state at the end of the text, so an unclosed block stays
        // inside.
        EXPECT_EQ(isInsideComment(c.text, c.position), c.inside);
    }
    // The text ends where the view ends, whatever the byte after it.
    EXPECT_FALSE(isInsideComment(std::string_view("x/*", 2), 2));
}

TEST(ShaderComments, UsesPointCoord) {
    // Any gl_PointCoord outside a comment sets the flag, even when another copy sits inside one.
    EXPECT_TRUE(usesPointCoord("gl_FragColor = vec4(gl_PointCoord, 0.0, 1.0);"));
    EXPECT_FALSE(usesPointCoord("// gl_PointCoord\nvoid main() {}\n"));
    EXPECT_TRUE(usesPointCoord("/* gl_PointCoord */ vec2 p = gl_PointCoord;"));
    EXPECT_FALSE(usesPointCoord(""));

    // Judged on the text as received: in the rewritten body the comment is gone.
    const char *es = "#extension GL_OES_EGL_image_external : require /*\ngl_PointCoord */\n";
    TranslatedShader t = translateShaderSource(GL_FRAGMENT_SHADER, es, false);
    EXPECT_EQ(bodyOf(t.desktopText), "gl_PointCoord */\n");
    EXPECT_FALSE(t.usesPointCoord);
    EXPECT_TRUE(
        translateShaderSource(GL_FRAGMENT_SHADER, "vec2 p = gl_PointCoord;", false).usesPointCoord);
}

// Every cut of a shader that touches all steps, and token soup: each must translate
// without reading past the text or looping, behind an intact header.
TEST(ShaderTranslateRobustness, TruncatedAndScrambledSources) {
    // Each line of this shader exercises a different rewriting step, so its prefixes cut every
    // step part way through.
    const std::string shader = "#version 300 es\n"
                               "#extension GL_KHR_blend_equation_advanced : require\n"
                               "#pragma STDGL invariant(all)\n"
                               "precision mediump float; /* block */ // line\n"
                               "invariant gl_Position;\n"
                               "layout(blend_support_multiply, blend_support_screen) out;\n"
                               "uniform samplerExternalOES s;\n"
                               "#ifdef GL_ES\n"
                               "void main() { gl_FragColor = texture2D(s, gl_PointCoord); }\n"
                               "#endif\n";
    // Every type and host must produce a version header, and a flag that matches usesPointCoord
    // applied directly to the input.
    auto check = [](std::string_view es) {
        for (GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER}) {
            for (bool gl43 : {false, true}) {
                TranslatedShader t = translateShaderSource(type, es, gl43);
                ASSERT_EQ(t.desktopText.compare(0, 9, "#version "), 0) << es;
                ASSERT_EQ(t.usesPointCoord, usesPointCoord(es)) << es;
            }
        }
    };
    // Every prefix length from 0 through the full size is tried, so cuts fall inside keywords,
    // comments and directives.
    for (size_t length = 0; length <= shader.size(); ++length)
        check(std::string_view(shader).substr(0, length));

    // clang-format off
    const char *tokens[] = {"precision", "invariant", "varying", "out", "#pragma", "STDGL", "all",
                            "#extension", "#version", "300", "/", "*", "//", "/*", "*/", ";", "\n",
                            " ", "(", ")", ",", "layout", "blend_support_screen",
                            "samplerExternalOES", "GL_ES", "GL_OES_sample_variables",
                            "gl_PointCoord"};
    // clang-format on
    std::mt19937 random(12345);
    // The fixed seed makes the same token soup, and any failure, repeat on every run.
    std::uniform_int_distribution<size_t> pick(0, std::size(tokens) - 1);
    for (int round = 0; round < 500; ++round) {
        std::string es;
        // Round r joins r % 40 tokens, so lengths cycle from 0 to 39.
        for (int n = round % 40; n > 0; --n) es += tokens[pick(random)];
        check(es);
    }
}

// Thousands of names to rewrite after a long stretch of code: the comment state carried
// across the replacements must stay right (rescanning from the start once made this take
// many seconds; the benchmarks, not this test, watch the time).
TEST(ShaderTranslateRobustness, ReplacementsAfterLongCode) {
    std::string code;
    while (code.size() < 1024 * 1024) code += "int a; /* comment */ a = a / 2;\n";
    std::string es = code, expected = code;
    for (int i = 0; i < 4000; ++i) {
        es += "GL_ES samplerExternalOES // GL_ES\n";
        // Only the names outside the line comments change; the GL_ES after each "//" is kept.
        expected += "_NERIO_ES sampler2D // GL_ES\n";
    }
    EXPECT_EQ(bodyOf(translate(GL_FRAGMENT_SHADER, es)), expected);
}

} // namespace

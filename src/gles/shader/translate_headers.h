// The fixed texts that open every translated shader: the desktop version lines, the
// preambles that stand in for ES-only keywords and built-in constants, and the mix
// overloads. The host compiles exactly these bytes, so their lengths are pinned here.
#pragma once

#include <string_view>

namespace glsl {

// 13 bytes. headerLayouts gives this line to ES 2.0 vertex and fragment shaders on both kinds of
// host, so the host's version never changes their dialect. translateShaderSource writes it before
// anything else, ahead of the renamed-macro defines, because a desktop compiler accepts #version
// only ahead of other code. The body's own #version lines are removed afterwards, so this stays
// the only one. The gl_TexCoord that es2PointCoord names is a built-in of this compatibility
// dialect, and es2PointCoord is paired only with this line.
inline constexpr std::string_view version120 = "#version 120\n";
// 18 bytes. Opens ES 3.x vertex and fragment shaders only when the host lacks OpenGL 4.3. Those
// headers get no mixOverloads and only the first two macro renames, GL_ES and
// GL_FRAGMENT_PRECISION_HIGH. The core profile has no gl_TexCoord, and headerLayouts never pairs
// this line with es2PointCoord.
inline constexpr std::string_view version330 = "#version 330 core\n";
// 18 bytes. Opens ES 3.x fragment shaders on 4.3 hosts and compute shaders on every host;
// headerLayouts sets mixOverloads for all of these. Its text is also the first line of
// version430Vertex. Editing one without the other would compile the vertex and fragment stages of
// one program under different versions.
inline constexpr std::string_view version430 = "#version 430 core\n";
// Separable programs on 4.3 hosts need the vertex outputs redeclared in gl_PerVertex.
inline constexpr std::string_view version430Vertex = "#version 430 core\n"
                                                     "out gl_PerVertex {\n"
                                                     "   vec4 gl_Position;\n"
                                                     "   float gl_PointSize;\n"
                                                     "   float gl_ClipDistance[];\n"
                                                     "};\n";

// Ends every header, so that host compile logs count lines from the application's text.
inline constexpr std::string_view lineZero = "#line 0\n";

// ES 2.0: precision qualifiers and `invariant` become empty macros; the ES built-in
// limits read as constants carry the emulated GPU's values.
inline constexpr std::string_view es2VertexPreamble = "#define highp\n"
                                                      "#define mediump\n"
                                                      "#define lowp\n"
                                                      "#define invariant\n"
                                                      "#define gl_MaxVertexAttribs 15\n"
                                                      "#define gl_MaxVertexUniformVectors 224\n"
                                                      "#define gl_MaxVaryingVectors 8\n"
                                                      "#define gl_MaxVertexTextureImageUnits 0\n"
                                                      "#define gl_MaxCombinedTextureImageUnits 8\n"
                                                      "#define gl_MaxTextureImageUnits 8\n"
                                                      "#define gl_MaxFragmentUniformVectors 256\n"
                                                      "#define gl_MaxDrawBuffers 1\n"
                                                      "#line 0\n";
// Point sprites are emulated with texture coordinate set 0 (COORD_REPLACE).
inline constexpr std::string_view es2PointCoord = "#define gl_PointCoord gl_TexCoord[0].st \n";

// ES 3.x limits; the vertex preamble is these plus lineZero.
inline constexpr std::string_view es3Limits = "#define highp\n"
                                              "#define mediump\n"
                                              "#define lowp\n"
                                              "#define invariant\n"
                                              "#define gl_MaxVertexAttribs 16\n"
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
// Fragment shaders also get the OES sample variables as the desktop built-ins. No
// `#undef` of a GL_ extension macro here: Mesa refuses to undefine any name beginning with
// GL_ (a preprocessor error), which failed every ES 3.x fragment shader on it.
inline constexpr std::string_view es3FragmentTail =
    "#define gl_SampleIDOES gl_SampleID\n"
    "#define gl_SamplePositionOES gl_SamplePosition\n"
    "#define gl_SampleMaskInOES gl_SampleMaskIn\n"
    "#define gl_SampleMaskOES gl_SampleMask\n"
    "#define gl_MaxSamplesOES gl_MaxSamples\n"
    "#define gl_NumSamplesOES gl_NumSamples\n"
    "#define gl_MaxSamples 4\n"
    "#define gl_HelperInvocation false\n"
    "#line 0\n";

// The mix overloads of ES 3.1 and EXT_shader_integer_mix (integer, unsigned and boolean
// selectors), defined together with the float forms a shader may also call.
inline constexpr std::string_view mixOverloads = "int mix(int x, int y, bool a)\n"
                                                 "{\n"
                                                 "   return ( a ? y : x );\n"
                                                 "}\n"

                                                 "ivec2 mix(ivec2 x, ivec2 y, bvec2 a)\n"
                                                 "{\n"
                                                 "   ivec2 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "ivec3 mix(ivec3 x, ivec3 y, bvec3 a)\n"
                                                 "{\n"
                                                 "   ivec3 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "ivec4 mix(ivec4 x, ivec4 y, bvec4 a)\n"
                                                 "{\n"
                                                 "   ivec4 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   result.w = a.w ? y.w : x.w;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "uint mix(uint x, uint y, bool a)\n"
                                                 "{\n"
                                                 "   return ( a ? y : x );\n"
                                                 "}\n"

                                                 "uvec2 mix(uvec2 x, uvec2 y, bvec2 a)\n"
                                                 "{\n"
                                                 "   uvec2 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "uvec3 mix(uvec3 x, uvec3 y, bvec3 a)\n"
                                                 "{\n"
                                                 "   uvec3 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "uvec4 mix(uvec4 x, uvec4 y, bvec4 a)\n"
                                                 "{\n"
                                                 "   uvec4 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   result.w = a.w ? y.w : x.w;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "bool mix(bool x, bool y, bool a)\n"
                                                 "{\n"
                                                 "   return ( a ? y : x );\n"
                                                 "}\n"

                                                 "bvec2 mix(bvec2 x, bvec2 y, bvec2 a)\n"
                                                 "{\n"
                                                 "   bvec2 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "bvec3 mix(bvec3 x, bvec3 y, bvec3 a)\n"
                                                 "{\n"
                                                 "   bvec3 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "bvec4 mix(bvec4 x, bvec4 y, bvec4 a)\n"
                                                 "{\n"
                                                 "   bvec4 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   result.w = a.w ? y.w : x.w;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "float mix(float x, float y, bool a)\n"
                                                 "{\n"
                                                 "   return ( a ? y : x );\n"
                                                 "}\n"

                                                 "vec2 mix(vec2 x, vec2 y, bvec2 a)\n"
                                                 "{\n"
                                                 "   vec2 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "vec3 mix(vec3 x, vec3 y, bvec3 a)\n"
                                                 "{\n"
                                                 "   vec3 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "vec4 mix(vec4 x, vec4 y, bvec4 a)\n"
                                                 "{\n"
                                                 "   vec4 result;\n"
                                                 "   result.x = a.x ? y.x : x.x;\n"
                                                 "   result.y = a.y ? y.y : x.y;\n"
                                                 "   result.z = a.z ? y.z : x.z;\n"
                                                 "   result.w = a.w ? y.w : x.w;\n"
                                                 "   return result;\n"
                                                 "}\n"

                                                 "float mix(float x, float y, float a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec2 mix(vec2 x, vec2 y, vec2 a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec3 mix(vec3 x, vec3 y, vec3 a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec4 mix(vec4 x, vec4 y, vec4 a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec2 mix(vec2 x, vec2 y, float a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec3 mix(vec3 x, vec3 y, float a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n"

                                                 "vec4 mix(vec4 x, vec4 y, float a)\n"
                                                 "{\n"
                                                 "   return x * (1 - a) + y * a;}\n";

// Worked sum: 18 for the version line, 19 for "out gl_PerVertex {", 21, 23 and 28 for the three
// members, and 3 for "};", each counting its line feed, gives 112. static_assert is checked at
// compile time. Any edit that changes the length stops the build until the number is updated. An
// edit that keeps the length passes unchecked.
static_assert(version430Vertex.size() == 112);
static_assert(es2VertexPreamble.size() == 355);
static_assert(es2PointCoord.size() + es2VertexPreamble.size() == 396);
// The ES 3.x vertex preamble in headerLayouts order: es3Limits takes 465 of these bytes and
// lineZero the remaining 8. es3Limits ends without a #line, so each row using it supplies one
// after it. Without that, host compile logs would also count the header's lines.
static_assert(es3Limits.size() + lineZero.size() == 473);
static_assert(es3Limits.size() + es3FragmentTail.size() == 773);
// Every header whose HeaderLayout sets mixOverloads carries this text, after the macro defines and
// before the preamble: ES 3.x shaders on 4.3 hosts and all compute shaders. Unlike the preamble
// parts, it is pinned on its own. It holds no #line, so the lineZero or es3FragmentTail written
// after it still restarts the count at the application's text. translateShaderSource adds this
// size into its reserve estimate; the assert only guards the text.
static_assert(mixOverloads.size() == 2740);

} // namespace glsl

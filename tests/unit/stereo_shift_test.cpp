// Where the stereo shift uniform goes in a vertex shader's text.
#include "shader.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *declaration = "\nuniform float _VN_MAT_;\n";
constexpr const char *shift = "\ngl_Position.x += _VN_MAT_;\n";

TEST(StereoShift, DeclarationBeforeMainAndShiftAtTheEndOfIt) {
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"void main(){gl_Position=p;}", "@void main(){gl_Position=p;#}"},
        // Nested blocks: the shift goes before main's own closing brace.
        {"void main(){ if (a) { b(); } }\nvoid other(){}",
         "@void main(){ if (a) { b(); } #}\nvoid other(){}"},
        // The first "void main" is taken even inside a comment; the rest of that comment
        // line then stands outside it.
        {"// void main is below\nvoid main(){x();}", "// @void main is below\nvoid main(){x();#}"},
    };
    for (const auto &c : cases) {
        std::string expected = c.expected;
        expected.replace(expected.find('@'), 1, declaration);
        expected.replace(expected.find('#'), 1, shift);
        const auto rewritten = injectStereoShift(c.text);
        ASSERT_TRUE(rewritten) << c.text;
        EXPECT_EQ(*rewritten, expected) << c.text;
    }
}

TEST(StereoShift, TextsWithoutARewriteAreLeftAlone) {
    for (const char *text : {"", "void mai", "void main()", "void main() { {", "void main() {"})
        EXPECT_FALSE(injectStereoShift(text)) << text;
}

} // namespace

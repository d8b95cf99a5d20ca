// The style sheet as served: smaller, and read the same.
#include "tools/pagepack/StyleSheet.h"

#include <gtest/gtest.h>

namespace lexorb::tools {
namespace {

TEST(StyleSheet, DropsCommentsAndSpaceThatMeanNothing)
{
    struct Case {
        char const* css;
        char const* served;
    } const cases[] = {
        { "/* the page */\n.a {\n  color: red;\n  margin: 0 auto;\n}\n", ".a{color: red;margin: 0 auto;}" },
        { ".a > .b,\n.c:hover { width: calc(100vh - 24px); }", ".a > .b,.c:hover{width: calc(100vh - 24px);}" },
        { "a/* between */b { x: 1 }", "a b{x: 1}" },
        { ".a::before { content: \"a  /* kept */  b\"; }", ".a::before{content: \"a  /* kept */  b\";}" },
        { ".a { content: 'it\\'s  {here}'; }", ".a{content: 'it\\'s  {here}';}" },
        { "@media (prefers-reduced-motion: reduce) {\n  .a { animation: none; }\n}", "@media (prefers-reduced-motion: reduce){.a{animation: none;}}" },
        { ".a { color: red } /* never closed", ".a{color: red}" },
        { ".a { content: \"cut", ".a{content: \"cut" },
        { "", "" },
    };
    for (auto const& test : cases)
        EXPECT_EQ(compactStyleSheet(test.css), test.served) << test.css;
}

}
}

/*
 * Pins percent escaping to exact strings, then the two encoders built on key and value lists: a
 * form body writes a space as + and leaves * alone, a URL query writes %20 and %2A.
 */
#include "engine/web/url_encoding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"

namespace engine {
namespace {

TEST(UrlEncoding, EscapesAndUnescapesUtf8Text) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain-text_1.2~", "plain-text_1.2~"},
        {"a b&c=d/e?f#g+h", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"},
        {"Zoë 🏁", "Zo%C3%AB%20%F0%9F%8F%81"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(EscapeUrl(text), escaped) << text;
        EXPECT_EQ(UnescapeUrl(escaped), text) << escaped;
    }
    // A plus becomes a space only when the second argument is true; the malformed %zz and the
    // cut-off %4 pass through unchanged.
    EXPECT_EQ(UnescapeUrl("a+b%2b%zz%4", true), "a b+%zz%4");
    EXPECT_EQ(UnescapeUrl("a+b"), "a+b");
}

TEST(UrlEncoding, EncodesFormsAndQueriesInTheOrderGiven) {
    OrderedMap<std::string, std::string> fields;
    fields["zeta"] = "last one";
    fields["alpha"] = "x*y-z._~!";
    fields["empty"] = "";
    EXPECT_EQ(EncodeForm(fields), "zeta=last+one&alpha=x*y-z._%7E%21&empty=");
    EXPECT_EQ(WithQuery("http://quorvane.localhost/geo/json.gp", fields),
              "http://quorvane.localhost/geo/json.gp?zeta=last%20one&alpha=x%2Ay-z._~%21&empty=");
    const std::vector<std::pair<std::string, std::string>> more = {{"ip", "127.0.0.1"}};
    // A URL with a query already is continued with &, one ending in a bare ? gets no further
    // separator.
    EXPECT_EQ(WithQuery("http://h/p?a=1", more), "http://h/p?a=1&ip=127.0.0.1");
    EXPECT_EQ(WithQuery("http://h/p?", more), "http://h/p?ip=127.0.0.1");
    EXPECT_EQ(EncodeForm(std::vector<std::pair<std::string, std::string>>{}), "");
}

}  // namespace
}  // namespace engine

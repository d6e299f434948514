// Absolute URIs split into their parts, form data decoded, and text percent-encoded.

#include <gtest/gtest.h>

#include "engine/text/uri.h"

namespace engine {
namespace {

TEST(Uri, AnAbsoluteUriSplitsIntoItsPartsAndOtherTextIsRefused) {
    // The scheme comes back in lower case. The path keeps its leading slash, while the query and
    // fragment lose their "?" and "#".
    const auto link = ParseAbsoluteUri("QuorVane://link/a/b?socialId=abc&x=1#top");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme, "quorvane");
    EXPECT_EQ(link->host, "link");
    EXPECT_EQ(link->path, "/a/b");
    EXPECT_EQ(link->query, "socialId=abc&x=1");
    EXPECT_EQ(link->fragment, "top");
    const auto web = ParseAbsoluteUri("https://user@example.com:8080?");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->host, "example.com");
    EXPECT_EQ(web->port, "8080");
    // A bare "?" gives an empty query, so this flag is what tells it from an address without one.
    EXPECT_TRUE(web->hasQuery);
    EXPECT_EQ(web->query, "");
    for (const char* bad : {"", "link?socialId=abc", "://x", "1abc://x", "qu orvane://link",
                            "quorvane://link?a=b c", "quorvane://host:port", "a\tb:c"}) {
        EXPECT_FALSE(ParseAbsoluteUri(bad)) << bad;
    }
}

TEST(Uri, FormDataDecodesPlusAndPercentAndRefusesBrokenEscapes) {
    EXPECT_EQ(FormDecode("a+b%20c%C3%A9"), "a b c\xC3\xA9");
    EXPECT_EQ(FormDecode(""), "");
    // "%C3" is a well-formed escape, but it decodes to the first byte of an unfinished UTF-8
    // character.
    for (const char* bad : {"%", "%4", "%zz", "%C3"}) EXPECT_FALSE(FormDecode(bad)) << bad;
    EXPECT_EQ(PercentEncode("a b/\xC3\xA9~"), "a%20b%2F%C3%A9~");
    // The second argument lists characters to leave as they are.
    EXPECT_EQ(PercentEncode("a/b?c=d", "/?="), "a/b?c=d");
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <string>

#include "engine/app/url_opener.h"

TEST(UrlOpener, HandsOnlyPlainAddressesToTheOpener) {
    std::string opened;
    engine::UrlOpener::SetHandler([&](std::string_view url) {
        opened = url;
        return true;
    });
    const std::pair<const char*, bool> cases[] = {
        {"market://details?id=com.example", true},
        {"https://example.com/a b", true},
        {"", false},
        {"--help", false},
        {"https://x\n; rm -rf /", false},
    };
    for (const auto& [url, accepted] : cases) {
        opened.clear();
        EXPECT_EQ(engine::UrlOpener::Open(url), accepted) << url;
        EXPECT_EQ(opened, accepted ? url : "") << url;
    }
    engine::UrlOpener::SetHandler(nullptr);
}

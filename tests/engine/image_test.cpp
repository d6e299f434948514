#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine::render {
namespace {

TEST(Image, PngRoundTripKeepsEveryPixel) {
    Image image(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, {x / 4.0f, y / 2.0f, 0.5f, (x + y) / 6.0f});
    }
    const auto path = (std::filesystem::temp_directory_path() / "qv_image_test.png").string();
    WritePngFile(image, path);
    const Image read = ReadImageFile(path);
    EXPECT_EQ(CompareImages(image, read, 0).differingPixels, 0);
    std::filesystem::remove(path);
}

TEST(Image, MalformedFilesNameThemselves) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto truncated = (dir / "qv_truncated.png").string();
    std::vector<uint8_t> png = EncodePng(Image(4, 4, {1, 0, 0, 1}));
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 20);
    const auto text = (dir / "qv_text.png").string();
    std::ofstream(text) << "hello";
    for (const std::string& path : {truncated, text, (dir / "qv_absent.png").string()}) {
        try {
            ReadImageFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const ImageError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove(truncated);
    std::filesystem::remove(text);
}

TEST(Image, SvgRasterisesAtTheAskedSize) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
        <rect x="0" y="0" width="64" height="128" fill="#FF0000"/></svg>)";
    const Image image = RasterizeSvg(svg, 64, 64, "half");
    ASSERT_EQ(image.Width(), 64);
    EXPECT_GT(image.Pixel(10, 32).r, 0.9f);
    EXPECT_LT(image.Pixel(50, 32).a, 0.1f);
    EXPECT_THROW(RasterizeSvg("not svg", 8, 8, "broken"), ImageError);
}

}  // namespace
}  // namespace engine::render

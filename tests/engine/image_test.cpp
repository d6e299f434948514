/*
 * Checks that pictures survive being written and read, that writing is whole even when two threads
 * share a path, that read errors name the file, and that SVG is drawn at the size asked for. Files
 * go to a temporary folder that each test makes for itself.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "storage_test_folder.h"

namespace engine::render {
namespace {

using engine::testing::TempFolder;

TEST(Image, PngRoundTripKeepsEveryPixel) {
    Image image(5, 3);
    for (int y = 0; y < 3; ++y) {
        // Red follows the column, green the row, and alpha runs from 0 at the first pixel to (4 +
        // 2) / 6 = 1 at the last, so swapped axes or a lost alpha channel would show.
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, {x / 4.0f, y / 2.0f, 0.5f, (x + y) / 6.0f});
    }
    const TempFolder temp;
    const auto path = (temp.Path() / "image.png").string();
    WritePngFile(image, path);
    const Image read = ReadImageFile(path);
    EXPECT_EQ(CompareImages(image, read, 0).differingPixels, 0);
}

TEST(Image, TwoWritersOfOnePictureEachLeaveItWhole) {
    const TempFolder temp;
    const auto path = (temp.Path() / "shot.png").string();
    const Image red(64, 64, {1, 0, 0, 1});
    const Image blue(64, 64, {0, 0, 1, 1});
    std::atomic<int> failures{0};
    // The error is caught inside the thread, since an exception that leaves a std::thread's
    // function ends the program. The count is atomic because both threads raise it.
    const auto writer = [&](const Image& image) {
        for (int i = 0; i < 100; ++i) {
            try {
                WritePngFile(image, path);
            } catch (const ImageError&) {
                ++failures;
            }
        }
    };
    std::thread first(writer, std::cref(red));
    std::thread second(writer, std::cref(blue));
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    // Either writer may come last, so either picture will do; a mixture of the two would match
    // neither.
    const Image read = ReadImageFile(path);
    EXPECT_TRUE(CompareImages(read, red, 0).differingPixels == 0 ||
                CompareImages(read, blue, 0).differingPixels == 0);
    // No temporary is left beside the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Image, MalformedFilesNameThemselves) {
    const TempFolder temp;
    const auto& dir = temp.Path();
    const auto truncated = (dir / "qv_truncated.png").string();
    std::vector<uint8_t> png = EncodePng(Image(4, 4, {1, 0, 0, 1}));
    // Twenty bytes hold the 8-byte signature and 12 bytes of the header chunk, so the file looks
    // like a PNG and then breaks off.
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
}

TEST(Image, SvgRasterisesAtTheAskedSize) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
        <rect x="0" y="0" width="64" height="128" fill="#FF0000"/></svg>)";
    // The 128-unit view box is drawn at 64 pixels, so the 64-unit rectangle covers columns 0 to
    // 31: column 10 is red and column 50 is clear.
    const Image image = RasterizeSvg(svg, 64, 64, "half");
    ASSERT_EQ(image.Width(), 64);
    EXPECT_GT(image.Pixel(10, 32).r, 0.9f);
    EXPECT_LT(image.Pixel(50, 32).a, 0.1f);
    EXPECT_THROW(RasterizeSvg("not svg", 8, 8, "broken"), ImageError);
}

}  // namespace
}  // namespace engine::render

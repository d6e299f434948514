#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine::render {

/// A picture in memory: RGBA bytes with straight alpha, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    std::span<uint8_t> Bytes() { return _bytes; }
    std::span<const uint8_t> Bytes() const { return _bytes; }
    uint8_t* Row(int y) { return _bytes.data() + static_cast<size_t>(y) * _width * 4; }
    const uint8_t* Row(int y) const { return _bytes.data() + static_cast<size_t>(y) * _width * 4; }

    /// Makes this a width x height picture whose pixels are left as they lie, keeping its room
    /// when that is large enough: for a caller that writes every pixel.
    void Reuse(int width, int height);
    /// The bytes the picture has room for without allocating.
    size_t Capacity() const { return _bytes.capacity(); }

    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    /// Copies `source` with its top-left corner at (x, y); parts outside are cut off.
    void Blit(const Image& source, int x, int y);
    /// Turns the rows upside down (GL reads bottom to top).
    void FlipRows();

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _bytes;
};

/// Thrown when a picture cannot be read or written; the message names the file.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a PNG or JPEG file. Throws ImageError naming the file when it is missing or malformed.
Image ReadImageFile(const std::string& path);
/// Decodes PNG or JPEG bytes; `name` is used in the error.
Image DecodeImage(std::span<const uint8_t> bytes, std::string_view name);
/// Rasterises SVG text at width x height pixels. Throws ImageError naming `name`.
Image RasterizeSvg(std::string_view svg, int width, int height, std::string_view name);
/// Encodes as PNG (8-bit RGBA).
std::vector<uint8_t> EncodePng(const Image& image);
/// Writes a PNG file through a temporary file and a rename, so a reader never sees half of it.
void WritePngFile(const Image& image, const std::string& path);

/// How far two pictures of one size lie apart.
struct ImageDifference {
    double meanChannel = 0;   // mean absolute difference of a channel, in 0..255
    int differingPixels = 0;  // pixels where some channel differs by more than the threshold
};
ImageDifference CompareImages(const Image& a, const Image& b, int threshold = 24);

}  // namespace engine::render

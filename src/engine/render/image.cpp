/*
 * Holds pixels as rows of four bytes (red, green, blue, alpha) without padding, and moves pictures
 * in and out of that form. PNG and JPEG bytes and SVG text are turned into SDL surfaces, which one
 * helper converts and releases; libpng does the encoding. Failures in reading, encoding and saving
 * surface as ImageError, while comparison reports its result as numbers.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
// The feature test sits in a nested #if because a preprocessor lacking __has_feature cannot parse
// a call to it, even after a false defined() on the same line.
#define QUORVANE_CHECKS_LEAKS 1
#endif
#endif
#include <fmt/format.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::render {

Image::Image(int width, int height, Color fill)
    : _width(width), _height(height), _bytes(static_cast<size_t>(width) * height * 4) {
    const uint32_t packed = fill.ToRgba8();
    // The vector starts zeroed, so a clear fill (an atlas page's) needs no second pass.
    if (packed == 0) return;
    // The packed value is copied in native byte order, so its lowest-addressed byte has to be red,
    // which Pixel reads as p[0].
    for (size_t i = 0; i < _bytes.size(); i += 4) std::memcpy(&_bytes[i], &packed, 4);
}

// Changes the dimensions without clearing: bytes already held stay as they were, now cut into rows
// of the new width, so a caller should overwrite the whole picture.
void Image::Reuse(int width, int height) {
    _width = width;
    _height = height;
    _bytes.resize(static_cast<size_t>(width) * height * 4);
}

Color Image::Pixel(int x, int y) const {
    const uint8_t* p = Row(y) + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color color) {
    const uint32_t packed = color.ToRgba8();
    std::memcpy(Row(y) + x * 4, &packed, 4);
}

// Copies pixels over the destination, alpha included, with no blending. Parts that fall outside
// are clipped, and a source wholly outside changes nothing.
void Image::Blit(const Image& source, int x, int y) {
    // left and right are source columns. A 10-wide source at x = -3 on an 8-wide image gives left
    // 3 and right min(10, 11) = 10, so 7 pixels land in columns 0 to 6.
    const int left = std::max(0, -x);
    const int right = std::min(source.Width(), _width - x);
    if (right <= left) return;
    for (int row = std::max(0, -y); row < source.Height() && row + y < _height; ++row) {
        std::memcpy(Row(row + y) + (x + left) * 4, source.Row(row) + left * 4,
                    static_cast<size_t>(right - left) * 4);
    }
}

void Image::FlipRows() {
    std::vector<uint8_t> line(static_cast<size_t>(_width) * 4);
    // With an odd height the middle row stays put: for 5 rows, 0 swaps with 4 and 1 with 3.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(line.data(), Row(top), line.size());
        std::memcpy(Row(top), Row(bottom), line.size());
        std::memcpy(Row(bottom), line.data(), line.size());
    }
}

namespace {

// Takes ownership of the surface and frees it on success and on failed conversion. A null surface
// means the load before it failed, so the library's error text goes into the exception.
Image FromSurface(SDL_Surface* surface, std::string_view name) {
    if (!surface)
        throw ImageError(fmt::format("{}: cannot read picture ({})", name, IMG_GetError()));
    // RGBA32 names a byte order, not an integer layout, so red comes first in memory on little-
    // and big-endian machines alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        throw ImageError(fmt::format("{}: cannot convert picture ({})", name, SDL_GetError()));
    Image image(rgba->w, rgba->h);
    // Copied row by row because the surface's pitch may be wider than its pixels, while the
    // image's rows are tightly packed.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.Row(y), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

Image DecodeImage(std::span<const uint8_t> bytes, std::string_view name) {
    if (bytes.empty()) throw ImageError(fmt::format("{}: empty picture file", name));
    // The stream reads the caller's memory in place, so the bytes must stay alive until it is
    // closed.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Only the formats we ship: a file in another format is an error, not a surprise.
    SDL_Surface* surface = nullptr;
    // The format probes put the stream back where it was, so the next probe or the loader starts
    // from the first byte.
    if (IMG_isPNG(stream)) {
        surface = IMG_LoadPNG_RW(stream);
    } else if (IMG_isJPG(stream)) {
        surface = IMG_LoadJPG_RW(stream);
    } else {
        SDL_RWclose(stream);
        throw ImageError(fmt::format("{}: not a PNG or JPEG picture", name));
    }
    SDL_RWclose(stream);
    return FromSurface(surface, name);
}

Image ReadImageFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ImageError(fmt::format("{}: picture file not found", path));
    // Reads raw characters, so no whitespace is skipped. An empty file gives an empty vector,
    // which DecodeImage rejects.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return DecodeImage(bytes, path);
}

namespace {

/// Keeps the allocations made while it lives out of the leak checker's report, in builds that
/// check for leaks.
struct LeakCheckPause {
#ifdef QUORVANE_CHECKS_LEAKS
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() = default;
#endif
    // A copy would call enable a second time for a single disable, and the checker needs the two
    // balanced.
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace

// Returns exactly the requested size, whatever the proportions of the drawing.
Image RasterizeSvg(std::string_view svg, int width, int height, std::string_view name) {
    if (svg.find("<svg") == std::string_view::npos) {
        throw ImageError(fmt::format("{}: not an SVG picture", name));
    }
    SDL_RWops* stream = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = nullptr;
    {
        // A picture that fails leaves its error in the library's buffer for the calling
        // thread, which lives as long as the thread: not a leak to report.
        const LeakCheckPause pause;
        surface = IMG_LoadSizedSVG_RW(stream, width, height);
    }
    SDL_RWclose(stream);
    Image image = FromSurface(surface, name);
    if (image.Width() != width || image.Height() != height) {
        // The rasteriser keeps the aspect of the view box; centre it on the asked-for size.
        Image fitted(width, height);
        // A square drawing asked for at 100 by 50 rasterises to 50 by 50 and lands at x = 25, y =
        // 0.
        fitted.Blit(image, (width - image.Width()) / 2, (height - image.Height()) / 2);
        return fitted;
    }
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failure in any later png_ call frees both
    // structs and becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ImageError("cannot encode PNG");
    }
    // Encoded chunks are appended to out through the pointer libpng hands back, so out must
    // outlive the last write call.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y) png_write_row(png, image.Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void WritePngFile(const Image& image, const std::string& path) {
    // Encoding comes first, so a picture that fails to encode never touches the disk.
    const std::vector<uint8_t> bytes = EncodePng(image);
    // A temporary of this writer's own, so that two programs saving the same picture at once
    // never rename each other's half-written file.
    static std::atomic<unsigned> written{0};
    // The process id separates programs and the counter separates calls within one: "a.png" in
    // process 812 starts with "a.png.812-0.part". Staying beside the target keeps the rename on
    // one file system.
    const std::string temporary = fmt::format("{}.{}-{}.part", path, ::getpid(), written++);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out errors still hidden in the buffer, such as a full
        // disk. A failed open is caught by the same test.
        file.flush();
        if (!file) {
            file.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw ImageError(fmt::format("{}: cannot write picture", path));
        }
    }
    std::error_code error;
    // The file is closed by now, and the target is replaced only here, so earlier failures leave
    // an existing picture as it was.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw ImageError(fmt::format("{}: cannot write picture ({})", path, error.message()));
    }
}

ImageDifference CompareImages(const Image& a, const Image& b, int threshold) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        // Sizes that differ count as a total mismatch: the largest possible channel mean and the
        // area of the larger picture, so 10 by 10 against 8 by 20 reports 160 pixels.
        return {255.0, std::max(a.Width() * a.Height(), b.Width() * b.Height())};
    }
    ImageDifference result;
    uint64_t total = 0;
    const auto pa = a.Bytes();
    const auto pb = b.Bytes();
    for (size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int d = std::abs(int(pa[i + c]) - int(pb[i + c]));
            total += static_cast<uint64_t>(d);
            worst = std::max(worst, d);
        }
        // Judged on the worst channel, strictly above the threshold. With threshold 2, differences
        // of 2, 2, 2, 2 do not count the pixel but still add 8 to the total, a mean of 2.0 for
        // that pixel alone.
        if (worst > threshold) ++result.differingPixels;
    }
    result.meanChannel =
        pa.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(pa.size());
    return result;
}

}  // namespace engine::render

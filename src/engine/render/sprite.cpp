#include "engine/render/sprite.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/render/asset_paths.h"

namespace engine::render {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// The value of the root element's attribute `name="value"` (after a space; spaces may stand
/// around the equals sign), or none.
std::optional<std::string> RootAttribute(std::string_view svg, std::string_view attribute) {
    const size_t root = svg.find("<svg");
    if (root == std::string_view::npos) return std::nullopt;
    const size_t end = svg.find('>', root);
    const std::string_view head = svg.substr(root, end - root);
    for (size_t at = head.find(attribute); at != std::string_view::npos;
         at = head.find(attribute, at + 1)) {
        // A match counts only as a whole word: looking for width passes over stroke-width, since a
        // hyphen stands before it, and the search goes on one character later.
        if (at == 0 || !IsSpace(head[at - 1])) continue;
        size_t next = at + attribute.size();
        while (next < head.size() && IsSpace(head[next])) ++next;
        if (next == head.size() || head[next] != '=') continue;
        ++next;
        while (next < head.size() && IsSpace(head[next])) ++next;
        if (next == head.size() || head[next] != '"') continue;
        const size_t close = head.find('"', next + 1);
        if (close == std::string_view::npos) continue;
        return std::string(head.substr(next + 1, close - next - 1));
    }
    return std::nullopt;
}

/// The numbers of an attribute such as a view box, separated by spaces or commas; reading stops
/// at the first text that is not a number. Independent of the machine's locale.
std::vector<float> Numbers(std::string_view text) {
    std::vector<float> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (;;) {
        while (at < end && (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n')) ++at;
        if (at == end) break;
        float value = 0;
        // from_chars sets ptr behind the number, so 64px gives 64, then fails at p and ends the
        // list. It takes no leading plus sign.
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc()) break;
        numbers.push_back(value);
        at = result.ptr;
    }
    return numbers;
}

glm::vec2 SvgSize(std::string_view svg) {
    if (auto box = RootAttribute(svg, "viewBox")) {
        const auto n = Numbers(*box);
        // The view box wins over width and height: 0 0 64 32 gives 64 by 32, whatever size the
        // root asks for. One with a zero side, or without exactly four numbers, is passed over.
        if (n.size() == 4 && n[2] > 0 && n[3] > 0) return {n[2], n[3]};
    }
    const auto w = RootAttribute(svg, "width");
    const auto h = RootAttribute(svg, "height");
    if (w && h) {
        // "64" and "64px" both give 64; a size that is no number falls back to the grid's.
        const auto width = Numbers(*w);
        const auto height = Numbers(*h);
        if (!width.empty() && !height.empty() && width[0] > 0 && height[0] > 0)
            return {width[0], height[0]};
    }
    return {128, 128};
}

}  // namespace

SpriteLibrary::SpriteLibrary(TextureAtlas& atlas, float scale) : _atlas(atlas), _scale(scale) {}

SpriteLibrary& SpriteLibrary::Shared() {
    static SpriteLibrary library = [] {
        SpriteLibrary shared;
        // The listener goes through Shared() instead of capturing the local object, whose address
        // need not be that of the final library.
        shared._atlas.AddEmptiedListener([](const Texture& page) { Shared().Forget(page); });
        // Each feature's pictures: assets/<feature>/sprites/x.svg is "<feature>/x", a feature
        // in a sub-folder included (assets/race/runtime/sprites/x.svg is "race/runtime/x").
        namespace fs = std::filesystem;
        std::vector<std::string> features;
        std::error_code error;
        for (fs::directory_iterator it(AssetPath(""), error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_directory()) continue;
            const std::string name = it->path().filename().string();
            if (fs::is_directory(it->path() / "sprites")) features.push_back(name);
            std::error_code inner;
            for (fs::directory_iterator sub(it->path(), inner), subEnd; !inner && sub != subEnd;
                 sub.increment(inner)) {
                if (sub->is_directory() && sub->path().filename() != "sprites" &&
                    fs::is_directory(sub->path() / "sprites")) {
                    features.push_back(name + "/" + sub->path().filename().string());
                }
            }
        }
        // Directory order is unspecified, and two files can claim one name:
        // assets/a/sprites/b/x.svg and assets/a/b/sprites/x.svg are both a/b/x. Sorted, a loads
        // before a/b, so the second file wins on every machine.
        std::sort(features.begin(), features.end());
        for (const std::string& feature : features)
            shared.LoadFolder(AssetPath(feature + "/sprites"), feature + "/");
        shared.LoadFolder(AssetPath("loading"), "loading/");
        return shared;
    }();
    return library;
}

void SpriteLibrary::LoadFolder(const std::string& folder, std::string_view prefix) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // For prefix kit/, the file icons/star.svg below the folder becomes kit/icons/star.
        // generic_string keeps forward slashes on every platform.
        const std::string relative =
            fs::relative(file, folder).replace_extension().generic_string();
        // A later listing of the same name replaces the path, but a sprite already in _sprites is
        // unaffected, since FindOwn looks there first.
        _listed[std::string(prefix) + relative] = file.string();
    }
}

namespace {

/// The size in pixels at which an SVG of `size` source units is rasterised.
glm::ivec2 PixelsOf(glm::vec2 size, float scale) {
    // Rounding up keeps a fractional edge: 25 units at scale 0.5 are 12.5 pixels and become 13.
    return {static_cast<int>(std::ceil(size.x * scale)),
            static_cast<int>(std::ceil(size.y * scale))};
}

// Fills `sprite`'s border and pivot from the SVG root's data attributes.
void ReadMarks(Sprite& sprite, std::string_view svg) {
    if (auto border = RootAttribute(svg, "data-border")) {
        const auto n = Numbers(*border);
        if (n.size() == 4) sprite.border = {n[0], n[1], n[2], n[3]};
    }
    if (auto pivot = RootAttribute(svg, "data-pivot")) {
        const auto n = Numbers(*pivot);
        if (n.size() == 2) sprite.pivot = {n[0], n[1]};
    }
}

// Fills `sprite` from SVG text: its size, region, border and pivot.
void Rasterise(Sprite& sprite, std::string_view svg, float scale, TextureAtlas& atlas) {
    sprite.size = SvgSize(svg);
    const glm::ivec2 pixels = PixelsOf(sprite.size, scale);
    sprite.region = atlas.Add(RasterizeSvg(svg, pixels.x, pixels.y, sprite.name));
    ReadMarks(sprite, svg);
}

/// The text of a file, or none when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    if (!stream && !stream.eof()) return std::nullopt;
    return text.str();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SpriteLibrary::TakeDue(
    const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> due;
    for (const std::string& name : names) {
        const auto listed = _listed.find(name);
        // Order matters: an unlisted name must not enter _preparing, as nothing would take it out
        // again. The insert fails for a name already with a worker or given twice, so no name is
        // taken a second time.
        if (listed == _listed.end() || !_preparing.insert(name).second) continue;
        due.emplace_back(name, listed->second);
    }
    return due;
}

// Uses only its arguments, because it runs while the main thread may be changing the library.
std::vector<SpriteLibrary::Prepared> SpriteLibrary::MakeEach(
    const std::vector<std::pair<std::string, std::string>>& due, float scale) {
    std::vector<Prepared> made;
    for (const auto& [name, path] : due) {
        Prepared one{name, {}, std::nullopt};
        if (std::optional<std::string> svg = ReadText(path)) {
            one.svg = std::move(*svg);
            try {
                const glm::ivec2 pixels = PixelsOf(SvgSize(one.svg), scale);
                one.image = RasterizeSvg(one.svg, pixels.x, pixels.y, name);
            } catch (const std::exception&) {
                // Left listed: its first use reads it again and reports the fault.
            }
        }
        // Failures are handed back too, with no image, so that Accept can clear their _preparing
        // mark.
        made.push_back(std::move(one));
    }
    return made;
}

void SpriteLibrary::Accept(std::vector<Prepared> made) {
    for (Prepared& one : made) {
        // Cleared before the checks: a failed name stays listed and can then be prepared again.
        _preparing.erase(one.name);
        // A name no longer listed was rasterised or added while the worker ran. Storing this copy
        // would destroy the record that callers may already point to.
        if (!one.image || !_listed.contains(one.name)) continue;
        _listed.erase(one.name);
        auto sprite = std::make_unique<Sprite>();
        sprite->name = one.name;
        sprite->size = SvgSize(one.svg);
        sprite->region = _atlas.Add(*one.image);
        ReadMarks(*sprite, one.svg);
        _sources[one.name] = {std::move(one.svg), {}};
        _sprites[one.name] = std::move(sprite);
    }
}

Task<void> SpriteLibrary::PrepareAsync(std::vector<std::string> names) {
    using Due = std::vector<std::pair<std::string, std::string>>;
    // Names already being prepared are left out, so a second call for them returns at once without
    // waiting for the first.
    Due due = Shared().TakeDue(names);
    if (due.empty()) co_return;
    const float scale = Shared()._scale;
    std::vector<Prepared> made = co_await Workers::Run<std::vector<Prepared>>(
        WorkerPool::Compute, [due, scale] { return MakeEach(due, scale); });
    Shared().Accept(std::move(made));
}

const Sprite& SpriteLibrary::AddSvg(std::string_view name, std::string_view svg) {
    // Unlisting comes first, so that Accept drops a worker's copy of this name and Find does not
    // read the file again.
    _listed.erase(std::string(name));
    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    try {
        Rasterise(*sprite, svg, _scale, _atlas);
        _sources[std::string(name)] = {std::string(svg), {}};
    } catch (const std::exception& error) {
        Log::Error(fmt::format("sprite {}: {}", name, error.what()), "Sprites");
        Sprite standIn = StandIn();
        standIn.name = name;
        *sprite = standIn;
    }
    // Sprites live behind unique_ptr, so a growing map leaves references to them valid. Adding a
    // name again replaces the record and ends the references to the old one.
    auto& slot = _sprites[std::string(name)];
    slot = std::move(sprite);
    return *slot;
}

const Sprite& SpriteLibrary::AddImage(std::string_view name, const Image& image, glm::vec2 size) {
    _listed.erase(std::string(name));
    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    sprite->size = size;
    sprite->region = _atlas.Add(image);
    _sources[std::string(name)] = {{}, image};
    auto& slot = _sprites[std::string(name)];
    slot = std::move(sprite);
    return *slot;
}

void SpriteLibrary::Restore(const Sprite& shown) {
    if (!shown.evicted) return;
    // The record is changed in place so that everyone holding a pointer to it gets the new region.
    // The library creates its sprites non-const, which makes the cast legal.
    auto& sprite = const_cast<Sprite&>(shown);
    sprite.evicted = false;
    if (sprite.standIn && _standIn) {
        sprite.region = StandIn().region;
        return;
    }
    const auto source = _sources.find(sprite.name);
    if (source == _sources.end()) return;
    if (!source->second.svg.empty()) {
        Rasterise(sprite, source->second.svg, _scale, _atlas);
    } else {
        sprite.region = _atlas.Add(source->second.image);
    }
}

void SpriteLibrary::Forget(const Texture& page) {
    for (auto& [name, sprite] : _sprites) {
        // Only a mark: the old region stays until Restore runs, so a sprite not asked for again
        // costs no rasterising.
        if (sprite->region.page == &page) sprite->evicted = true;
    }
    if (_standIn && _standIn->region.page == &page) {
        _standIn.reset();
    }
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    const std::string key(name);
    if (const Sprite* own = FindOwn(key)) return own;
    // One step only: an alias names a sprite, never another alias.
    const auto alias = _aliases.find(key);
    return alias == _aliases.end() ? nullptr : FindOwn(alias->second);
}

void SpriteLibrary::SetAlias(std::string name, std::string target) {
    _aliases[std::move(name)] = std::move(target);
}

const Sprite* SpriteLibrary::FindOwn(const std::string& key) {
    if (const auto found = _sprites.find(key); found != _sprites.end()) {
        Restore(*found->second);
        return found->second.get();
    }
    const auto listed = _listed.find(key);
    if (listed == _listed.end()) return nullptr;
    // Copied because the erase destroys the string that listed->second refers to.
    const std::string path = listed->second;
    _listed.erase(listed);
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    // A file that cannot be read still goes on to AddSvg, which stores something under the key, so
    // later calls do not try the file again.
    if (!stream && !stream.eof())
        Log::Error(fmt::format("sprite {}: cannot read {}", key, path), "Sprites");
    return &AddSvg(key, text.str());
}

bool SpriteLibrary::Has(std::string_view name) const {
    const std::string key(name);
    if (_sprites.contains(key) || _listed.contains(key)) return true;
    const auto alias = _aliases.find(key);
    return alias != _aliases.end() &&
           (_sprites.contains(alias->second) || _listed.contains(alias->second));
}

const Sprite& SpriteLibrary::StandIn() {
    if (!_standIn) {
        // Striped pink and ink: plainly wrong on screen, never mistaken for art.
        Image stripes(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Diagonal bands four pixels wide: sums of x and y from 0 to 3 are ink, 4 to 7
                // pink, 8 to 11 ink again.
                const bool ink = ((x + y) / 4) % 2 == 0;
                stripes.SetPixel(x, y, ink ? Color::Rgb(0x1E2A5A) : Color::Rgb(0xFF4DB8));
            }
        }
        _standIn = std::make_unique<Sprite>();
        _standIn->name = "(missing)";
        _standIn->region = _atlas.Add(stripes);
        _standIn->size = {32, 32};
        _standIn->standIn = true;
    }
    return *_standIn;
}

const Sprite& SpriteLibrary::Get(std::string_view name) {
    if (const Sprite* sprite = Find(name)) return *sprite;
    Log::Error(fmt::format("sprite {}: not found", name), "Sprites");
    // Filed under the missing name, so later calls find this copy in _sprites and log nothing.
    Sprite standIn = StandIn();
    standIn.name = name;
    auto& slot = _sprites[std::string(name)];
    slot = std::make_unique<Sprite>(standIn);
    return *slot;
}

}  // namespace engine::render

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/async/task.h"
#include "engine/render/texture_atlas.h"

namespace engine::render {

/// A named picture in an atlas. Sizes are in the units of its source (the 128 grid of an SVG);
/// `border` (left, bottom, right, top) marks the edges a sliced image keeps unscaled.
struct Sprite {
    std::string name;
    AtlasRegion region;
    glm::vec2 size{0, 0};
    glm::vec4 border{0, 0, 0, 0};
    glm::vec2 pivot{0.5f, 0.5f};
    bool standIn = false;  // drawn in place of a missing or broken picture
    /// Its atlas page was emptied: the library rasterises it again when it is next asked for
    /// (`SpriteLibrary::Find`), into this same record.
    bool evicted = false;
};

/// Sprites by name, rasterised from SVG into the shared atlas when first asked for: a folder is
/// only listed when it loads, so a picture costs nothing until a screen shows it. A missing or
/// malformed sprite logs one error naming it and answers a visible stand-in. Main thread only.
class SpriteLibrary {
public:
    /// `scale` is pixels per source unit: 1 keeps the 128 grid at 128 pixels.
    explicit SpriteLibrary(TextureAtlas& atlas = TextureAtlas::Shared(), float scale = 1.0f);

    /// Lists every .svg below `folder`, named by its path without extension ("kit/button" for
    /// folder/kit/button.svg when `prefix` is "kit/"); each is rasterised on first use.
    void LoadFolder(const std::string& folder, std::string_view prefix = {});
    /// Rasterises one SVG text under `name`. The root may carry data-border="l b r t" (source
    /// units) and data-pivot="x y".
    const Sprite& AddSvg(std::string_view name, std::string_view svg);
    const Sprite& AddImage(std::string_view name, const Image& image, glm::vec2 size);

    /// The sprite (rasterised now if it was only listed), or nothing when there is none.
    const Sprite* Find(std::string_view name);
    /// Whether a sprite of that name is loaded or listed, without rasterising it.
    bool Has(std::string_view name) const;
    /// Lets `name` stand for the sprite `target`, for a name that data spells without a
    /// folder, such as a rich-text tag's name="Run". A sprite really named so comes first.
    void SetAlias(std::string name, std::string target);
    /// Sprites rasterised so far.
    size_t RasterisedCount() const { return _sprites.size(); }
    /// Rasterises an evicted sprite again, in place; others are left as they are.
    void Restore(const Sprite& sprite);
    /// The sprite, or the stand-in (logging an error once for each missing name).
    const Sprite& Get(std::string_view name);
    const Sprite& StandIn();

    /// The library of the game, loaded on first use from every assets/<feature>/sprites folder
    /// (named "<feature>/<name>") and from assets/loading.
    static SpriteLibrary& Shared();

    /// Rasterises, on a compute worker, the sprites of the shared library among `names` that
    /// are listed and not rasterised yet (other texts are passed by), and adds them to the
    /// atlas on the game's thread, so that the first frame of a screen that shows them finds
    /// them ready. A sprite asked for meanwhile is rasterised by `Find` as usual and the
    /// worker's copy dropped; one that cannot be read or rasterised stays listed, for `Find`
    /// to report. Main thread only.
    static Task<void> PrepareAsync(std::vector<std::string> names);

private:
    /// A listed sprite's picture, made off the game's thread.
    struct Prepared {
        std::string name;
        std::string svg;
        std::optional<Image> image;  // none when it could not be read or rasterised
    };
    /// The listed, unprepared sprites among `names`, as (name, file), now marked as being
    /// prepared.
    std::vector<std::pair<std::string, std::string>> TakeDue(const std::vector<std::string>& names);
    /// Reads and rasterises each (name, file) pair at `scale`. Any thread.
    static std::vector<Prepared> MakeEach(
        const std::vector<std::pair<std::string, std::string>>& due, float scale);
    /// Adds the prepared pictures that are still listed.
    void Accept(std::vector<Prepared> made);

    void Forget(const Texture& page);
    const Sprite* FindOwn(const std::string& key);

    TextureAtlas& _atlas;
    float _scale;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> _sprites;
    std::unordered_map<std::string, std::string> _listed;   // name -> SVG file not yet read
    std::unordered_map<std::string, std::string> _aliases;  // name -> the sprite it stands for
    // What each sprite was made from, to make it again after an eviction.
    struct Source {
        std::string svg;
        Image image;
    };
    std::unordered_map<std::string, Source> _sources;
    std::unique_ptr<Sprite> _standIn;
    std::unordered_set<std::string> _preparing;  // listed names a worker is rasterising
};

}  // namespace engine::render

#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/color_gradient.h"

namespace engine::render {
class Material;
}
namespace engine::ui {
class Image;
}

namespace game::uiflow {

/// One named look: colours, gradients, sprites and materials by index, each list with the value
/// given for an index it lacks. A data asset (labelled "GraphicThemes" to be found at start);
/// its file name is the theme's name, which look-ups compare lower-cased and trimmed.
///
///     type: Game.Uiflow.GraphicUITheme
///     labels: [GraphicThemes]
///     _colorList: ["#FFC933", "#1E2A5A"]
///
/// Sprites are names of the sprite library; addressable sprites are loaded on first use and
/// kept, with the theme, for the rest of the run. Main thread only.
class GraphicUITheme : public engine::Object {
public:
    /// The normalised name look-ups compare; the asset's name until set.
    const std::string& CachedName();
    void SetCachedName(std::string name) { _cachedName = std::move(name); }

    engine::render::Color GetColor(int index) const;
    engine::render::ColorGradient GetGradient(int index) const;
    /// A sprite name; the default sprite (perhaps empty, no sprite) outside the list.
    std::string GetSprite(int index) const;
    /// Null outside the list: a theme has no default material.
    engine::render::Material* GetMaterial(int index) const;
    engine::ui::Image* GetImage(int index) const;
    /// The sprite of `assetReferenceSprites` at `index`, loaded once: empty (no sprite, nothing
    /// loaded) outside the list; `defaultAddressableSprite` when the load fails, logged once.
    /// A reference that names nothing faults the task and caches nothing.
    engine::Task<std::string> GetAddressableSprite(int index);

    std::vector<engine::render::Color> _colorList;
    engine::render::Color _defaultColor{1, 1, 1, 1};
    std::vector<engine::render::ColorGradient> _gradientList;
    engine::render::ColorGradient _defaultGradient;
    std::vector<std::string> _spriteList;
    std::string _defaultSprite;
    std::vector<engine::Ref<engine::render::Material>> _materials;
    std::vector<engine::Ref<engine::ui::Image>> _imageList;
    engine::Ref<engine::ui::Image> _defaultImage;
    std::vector<engine::AssetReference> assetReferenceSprites;
    std::string defaultAddressableSprite;

private:
    REFLECT(GraphicUITheme);

    std::map<int, std::string> _loadedSprites;
    std::string _cachedName;
};

}  // namespace game::uiflow

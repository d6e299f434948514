#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Slider;
}

namespace game {
class TerrainType;
}

namespace game::uiflow {

class Carousel;
class GraphicUIThemeApplier;
class GraphicUIThemeManager;
class GreyscaleUIEffect;
class NavigationDotsController;
class RankDisplayHandler;
class RarityUIDisplayer;
class RescaledSlider;
class SmoothedSlider;
class TerrainUIDisplayer;

/// The developer page of the flow's widgets: a themed card and its theme buttons, a carousel of
/// rarities with its navigator and dots, a rank, a greyed icon, the two sliders, a sliding
/// switch and a row of terrains. Shown alone, it plays the screen and the game's start itself:
/// it opens its carousel and starts the theme register. It sits with the game's widgets, above
/// the flow, since its rarity cards read the inventory's rarities.
class FlowWidgetGallery : public engine::Behaviour {
public:
    ~FlowWidgetGallery() override;

    /// The card takes the theme "Background_" + `name`.
    void ApplyTheme(std::string name);
    void NextRank();
    void ToggleGrey();
    /// The smoothed slider heads for the next quarter, the rescaled one shows it through its
    /// curve.
    void Fill();

    engine::Ref<GraphicUIThemeManager> themeManager;
    engine::Ref<GraphicUIThemeApplier> card;
    engine::Ref<Carousel> carousel;
    engine::Ref<NavigationDotsController> dots;
    engine::Ref<RankDisplayHandler> rank;
    engine::Ref<GreyscaleUIEffect> greyIcon;
    engine::Ref<engine::ui::Slider> smoothedSlider;
    engine::Ref<RescaledSlider> rescaledSlider;
    std::vector<engine::Ref<RarityUIDisplayer>> rarityCards;
    std::vector<std::string> rarities;  // one rarity id per card
    engine::Ref<TerrainUIDisplayer> terrains;
    std::vector<engine::Ref<TerrainType>> terrainTypes;

protected:
    void Start() override;
    void Update() override;

private:
    REFLECT(FlowWidgetGallery);
    void OnCarouselMoveStart(Carousel* moved, int index);

    std::unique_ptr<SmoothedSlider> _smoothed;
    int _rank = 0;
    float _fill = 0;
};

}  // namespace game::uiflow

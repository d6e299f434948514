/*
 * Fills a page of widgets once at start, then changes them through four registered methods for
 * theme, rank, grey and fill. Every widget reference is tested before use, so a page with only
 * some of them set still works. The carousel drives the dots through its move-start event, while
 * the smoothed slider is advanced from this page's own Update.
 */
#include "ui/widgets/flow_widget_gallery.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/slider.h"
#include "core/terrain/terrain_type.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/widgets/carousel.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"
#include "ui/flow/widgets/navigation_dots.h"
#include "ui/flow/widgets/rank_display_handler.h"
#include "ui/flow/widgets/smoothed_slider.h"
#include "ui/flow/widgets/ui_displayers.h"
#include "ui/widgets/rarity_ui_displayer.h"

namespace game::uiflow {

// Defined here because the header only forward-declares SmoothedSlider, and unique_ptr needs the
// complete type to delete it.
FlowWidgetGallery::~FlowWidgetGallery() = default;

void FlowWidgetGallery::Start() {
    // Alone, no game manager starts the theme register: the page does.
    if (GraphicUIThemeManager* manager = themeManager.Get(); manager && !manager->IsStarted())
        manager->SafeStart();
    // Stops at the shorter list: five cards with three rarities set the first three cards and
    // leave the other two alone.
    for (size_t i = 0; i < rarityCards.size() && i < rarities.size(); ++i) {
        if (RarityUIDisplayer* shown = rarityCards[i].Get()) shown->SetRarity(rarities[i]);
    }
    if (Carousel* strip = carousel.Get()) {
        strip->PositionChildren();
        strip->OnCarouselMoveStart.Add(this, &FlowWidgetGallery::OnCarouselMoveStart);
        strip->OnOpen();
        // An instant move to where it stands tells its navigator which arrows to show.
        strip->MoveToElement(strip->CurrentElementIndex(), true);
        // The dots are built from the element count before a page is chosen, and the page is set
        // directly, so the first state does not depend on the move event.
        if (NavigationDotsController* row = dots.Get()) {
            row->Init(strip->ElementCount());
            row->SetPage(strip->CurrentElementIndex());
        }
    }
    // Made only here, so Update and Fill test the pointer and do nothing with it before Start or
    // without a slider.
    if (smoothedSlider) _smoothed = std::make_unique<SmoothedSlider>(smoothedSlider.Get(), 0.3f, 0);
    if (TerrainUIDisplayer* row = terrains.Get()) {
        std::vector<const TerrainType*> shown;
        for (const engine::Ref<TerrainType>& terrain : terrainTypes) shown.push_back(terrain.Get());
        row->SetTerrains(shown);
    }
    // _rank is still 0 here, so the page opens on rank 1.
    NextRank();
}

void FlowWidgetGallery::Update() {
    if (_smoothed) _smoothed->Update();
}

void FlowWidgetGallery::ApplyTheme(std::string name) {
    GraphicUITheme* theme = nullptr;
    // A name with no theme behind it leaves the card as it is.
    if (card && GraphicUIThemeManager::TryGetThemeFromName("Background_" + name, theme))
        card->ApplyTheme(theme);
}

void FlowWidgetGallery::NextRank() {
    // Cycles through 1 to 5: 0 gives 1, 4 gives 5, and 5 % 5 + 1 gives 1 again. The counter moves
    // on even when there is no rank display.
    _rank = _rank % 5 + 1;
    if (RankDisplayHandler* shown = rank.Get()) shown->SetRank(_rank);
}

void FlowWidgetGallery::ToggleGrey() {
    GreyscaleUIEffect* icon = greyIcon.Get();
    if (!icon) return;
    // The state is read from the effect rather than kept here, so the toggle stays right if
    // something else changed the icon.
    if (icon->IsGreyscaled()) {
        icon->Ungreyscale(true);
    } else {
        icon->Greyscale(true);
    }
}

void FlowWidgetGallery::Fill() {
    // Steps 0.25, 0.5, 0.75, 1 and then back to 0.25; zero is only the value before the first
    // call. Quarters are exact in a float, so the sum reaches 1 exactly and the test catches it.
    _fill = _fill >= 1 ? 0.25f : _fill + 0.25f;
    if (_smoothed) _smoothed->SetValue(_fill, true);
    if (RescaledSlider* slider = rescaledSlider.Get()) slider->Set(_fill, true);
}

void FlowWidgetGallery::OnCarouselMoveStart(Carousel*, int index) {
    if (NavigationDotsController* row = dots.Get()) row->SetPage(index);
}

REGISTER_TYPE(FlowWidgetGallery, engine::Behaviour) {
    using T = FlowWidgetGallery;
    type.FullName("Game.Uiflow.FlowWidgetGallery");
    type.Field("themeManager", &T::themeManager);
    type.Field("card", &T::card);
    type.Field("carousel", &T::carousel);
    type.Field("dots", &T::dots);
    type.Field("rank", &T::rank);
    type.Field("greyIcon", &T::greyIcon);
    type.Field("smoothedSlider", &T::smoothedSlider);
    type.Field("rescaledSlider", &T::rescaledSlider);
    type.Field("rarityCards", &T::rarityCards);
    type.Field("rarities", &T::rarities);
    type.Field("terrains", &T::terrains);
    type.Field("terrainTypes", &T::terrainTypes);
    type.Method("ApplyTheme", &T::ApplyTheme);
    type.Method("NextRank", &T::NextRank);
    type.Method("ToggleGrey", &T::ToggleGrey);
    type.Method("Fill", &T::Fill);
}

}  // namespace game::uiflow

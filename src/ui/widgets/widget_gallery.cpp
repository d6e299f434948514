/*
 * Fills a demo screen's widgets with sample content and drives them through three actions. Start
 * sets up the badges, gauge, list and reel; afterwards AddProgress, Spin and Glide each work one
 * widget and keep a counter or flag between calls. Row and tile elements hold only text and
 * colour, which they write into a UI object when it is shown. The gauge is set up anew when its
 * value wraps, and the reel when it is spun with an item already selected.
 */
#include "ui/widgets/widget_gallery.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace game::ui {

GalleryTileItem::GalleryTileItem(engine::ui::RectTransform& tileTemplate, std::string id,
                                 std::string name, engine::render::Color color)
    : _id(std::move(id)), _name(std::move(name)), _color(color) {
    template_ = &tileTemplate;
}

void GalleryTileItem::OnBecameVisible(randomitemselector::ui::UIRandomItem& cell,
                                      engine::ui::Image& tile, int) {
    engine::SceneObject& object = tile.GetSceneObject();
    if (auto* fill = object.Find("Fill")) fill->GetComponent<engine::ui::Image>()->SetColor(_color);
    if (auto* label = object.Find("Name")) label->GetComponent<engine::ui::Text>()->SetText(_name);
    object.SetName(_id);
    // Undoes the enlargement from OnSelected, which would otherwise stay on a tile object that is
    // shown again.
    tile.GetTransform().SetLocalScale({1, 1, 1});
}

void GalleryTileItem::OnSelected(randomitemselector::ui::UIRandomItem&, engine::ui::Image& tile) {
    tile.GetTransform().SetLocalScale({1.12f, 1.12f, 1});
}

}  // namespace game::ui

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/scroll_view.h"

namespace game::ui {

namespace {
constexpr const char* kThemeNames[] = {"Sun", "Snow", "Jungle", "Lava", "Candy", "Night"};
// Paired with kThemeNames by index, so a new name needs a colour at the same place: entry 2 makes
// Jungle 0x4CD964.
constexpr uint32_t kThemeColors[] = {0xFFC933, 0x29C5F6, 0x4CD964, 0xFF4D5E, 0xC58BFF, 0x2B6FE0};
}  // namespace

GalleryRowElement::GalleryRowElement(engine::ui::RectTransform& rowTemplate, int rank)
    : _template(&rowTemplate),
      _rank(fmt::format("{}", rank)),
      _name(fmt::format("Racer {}", rank)) {}

engine::ui::RectTransform& GalleryRowElement::Instantiate(engine::ui::RectTransform& parent) {
    auto& copy = engine::SceneObject::Instantiate(_template->GetSceneObject(), &parent);
    // The unchecked cast holds because the copied template's own transform is a RectTransform.
    return static_cast<engine::ui::RectTransform&>(copy.GetTransform());
}

// Both paths must exist in the row template and carry a Text, since the lookups are used without a
// null test.
void GalleryRowElement::OnBecameVisible(GalleryRowItem& item, int) {
    engine::SceneObject& row = item.instance->GetSceneObject();
    row.Find("Panel/Rank/Number")->GetComponent<engine::ui::Text>()->SetText(_rank);
    row.Find("Panel/Name")->GetComponent<engine::ui::Text>()->SetText(_name);
}

void WidgetGallery::Start() {
    // Stops at the shorter of the two lists, so a badge without a state is left as it is.
    for (size_t i = 0; i < badges.size() && i < badgeStates.size(); ++i)
        if (badges[i]) badges[i]->SetState(badgeStates[i]);
    InitGauge();
    if (list && rowTemplate) {
        for (int i = 1; i <= rows; ++i)
            list->AddItem(std::make_shared<GalleryRowElement>(*rowTemplate, i));
        // One pass after the loop shows the rows in view, instead of one pass per added row.
        list->UpdateAllItemsVisibility();
    }
    FillReel();
}

void WidgetGallery::InitGauge() {
    if (!gauge) return;
    std::vector<RoadElementPtr> milestones;
    // Gold, then gems, then gold again, so that both currency looks show on the markers.
    const char* rewards[] = {"currency_softcurrency", "currency_hardcurrency",
                             "currency_softcurrency", "currency_hardcurrency"};
    int index = 0;
    for (const int64_t value : {10, 30, 60, 100})
        milestones.push_back(
            std::make_shared<GaugeRewardRoadElement>(value, rewards[index++], 50, std::nullopt));
    gauge->Initialize(std::move(milestones), _gaugeValue, 0);
}

void WidgetGallery::FillReel() {
    if (!reel || !tileTemplate) return;
    _themes.clear();
    for (size_t i = 0; i < std::size(kThemeNames); ++i)
        _themes.push_back(std::make_shared<GalleryTileItem>(
            *tileTemplate, std::string("theme_") + kThemeNames[i], kThemeNames[i],
            engine::render::Color::Rgb(kThemeColors[i])));
    // The reel gets its own vector of the same shared items, so the order Spin indexes in _themes
    // stays independent of it.
    _reelItems = _themes;
    reel->Init(_reelItems, 60);
}

void WidgetGallery::AddProgress() {
    if (!gauge) return;
    // From the initial 15 the values run 40, 65, 90, 115, then 0, 25, 50, 75, 100 and 0 again.
    // Zero therefore comes only from a wrap, which sets up new milestones instead of animating
    // backwards.
    _gaugeValue = _gaugeValue >= 100 ? 0 : _gaugeValue + 25;
    if (_gaugeValue == 0) {
        InitGauge();
        return;
    }
    gauge->SetValueAnimated(_gaugeValue);
}

void WidgetGallery::Spin() {
    if (!reel || _themes.empty() || reel->IsSpinning()) return;
    // Must come before the theme is picked, because FillReel replaces every element of _themes and
    // would invalidate the reference taken below.
    if (reel->Initialized() && reel->SelectedItem() >= 0) FillReel();
    // The counter keeps growing and the remainder wraps it: with six themes, 6 gives Sun again.
    // The empty test above keeps the divisor from being zero.
    const auto& theme = _themes[size_t(_nextTheme) % _themes.size()];
    _nextTheme += 1;
    reel->SetupInitItemsToEnableSkip(theme);
    reel->TryLaunchAnim(theme);
}

void WidgetGallery::Glide() {
    if (!list || list->IsAutoScrolling()) return;
    _glidedFar = !_glidedFar;
    // The two halves bring the row's middle to the viewport's middle. With 2000 rows the far index
    // is 1999.
    list->GoToItem(_glidedFar ? rows - 1 : 0, 0.5f, 0.5f, true);
}

REGISTER_TYPE(GalleryPooledList, VerticalPooledScrollerBase) {}

REGISTER_TYPE(WidgetGallery, engine::Behaviour) {
    type.Field("badges", &WidgetGallery::badges);
    type.Field("badgeStates", &WidgetGallery::badgeStates);
    // The optional references are the ones the methods test for null before use.
    type.Field("gauge", &WidgetGallery::gauge, engine::Optional);
    type.Field("list", &WidgetGallery::list, engine::Optional);
    type.Field("rowTemplate", &WidgetGallery::rowTemplate, engine::Optional);
    type.Field("reel", &WidgetGallery::reel, engine::Optional);
    type.Field("tileTemplate", &WidgetGallery::tileTemplate, engine::Optional);
    type.Field("rows", &WidgetGallery::rows);
    type.Method("AddProgress", &WidgetGallery::AddProgress);
    type.Method("Spin", &WidgetGallery::Spin);
    type.Method("Glide", &WidgetGallery::Glide);
}

}  // namespace game::ui

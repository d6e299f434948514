#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/graphic.h"
#include "ui/widgets/random_item_selector.h"
#include "ui/widgets/reward_gauge.h"
#include "ui/widgets/ui_state_machine.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace game::ui {

/// A reel entry that shows a coloured tile with a name: the gallery's themes.
class GalleryTileItem : public randomitemselector::ui::AGenericInitItem<engine::ui::Image> {
public:
    GalleryTileItem(engine::ui::RectTransform& tileTemplate, std::string id, std::string name,
                    engine::render::Color color);
    std::string Id() const override { return _id; }
    void OnBecameVisible(randomitemselector::ui::UIRandomItem& cell, engine::ui::Image& tile,
                         int index) override;
    void OnSelected(randomitemselector::ui::UIRandomItem& cell, engine::ui::Image& tile) override;

private:
    std::string _id;
    std::string _name;
    engine::render::Color _color;
};

struct GalleryRowItem;

/// A row of the gallery's long list: a rank and a short name, set when the row shows.
class GalleryRowElement : public GenericIVerticalScrollableElement<GalleryRowItem> {
public:
    GalleryRowElement(engine::ui::RectTransform& rowTemplate, int rank);
    engine::ui::RectTransform& Template() const override { return *_template; }
    int ItemsPerPool() const override { return 8; }
    glm::vec2 Size() const override { return {960, 168}; }
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override;
    void OnBecameVisible(GalleryRowItem& item, int position) override;
    void OnBecameNotVisible(GalleryRowItem&, int) override {}

private:
    engine::Ref<engine::ui::RectTransform> _template;
    // Short enough to stay in the strings' own storage: showing a row allocates nothing.
    std::string _rank;
    std::string _name;
};

struct GalleryRowItem : ScrollerItem<GalleryRowElement> {};

/// The gallery's long list.
class GalleryPooledList : public VerticalPooledScroller<GalleryRowElement, GalleryRowItem> {
private:
    REFLECT(GalleryPooledList);
};

/// The widget gallery: every widget of the kit in its states, a long list, a reel and a gauge
/// that the buttons drive.
class WidgetGallery : public engine::Behaviour {
public:
    /// Rolls the gauge on by 25, claiming the markers it passes.
    void AddProgress();
    /// Spins the reel to the next theme in turn.
    void Spin();
    /// Glides the list to a far row and back.
    void Glide();

    std::vector<engine::Ref<UIStateMachine>> badges;
    std::vector<std::string> badgeStates;
    engine::Ref<GenericRewardGauge> gauge;
    engine::Ref<GalleryPooledList> list;
    engine::Ref<engine::ui::RectTransform> rowTemplate;
    engine::Ref<randomitemselector::ui::UIRandomItemSelector> reel;
    engine::Ref<engine::ui::RectTransform> tileTemplate;
    int rows = 2000;

protected:
    void Start() override;

private:
    REFLECT(WidgetGallery);
    void FillReel();
    void InitGauge();

    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> _themes;
    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> _reelItems;
    int _nextTheme = 0;
    int _gaugeValue = 15;
    bool _glidedFar = false;
};

}  // namespace game::ui

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/widgets/random_item_selector.h"

namespace engine {
class Transform;
namespace animation {
class ClipPlayer;
}
namespace ui {
class Button;
class Gradient;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game {

/// The two colours of one wheel cell's background, alternating from cell to cell.
struct WeeklyWheelGradient {
    engine::render::Color at0 = engine::render::Color::Rgb(0x3FA9F5);
    engine::render::Color at1 = engine::render::Color::Rgb(0x2B6FE0);
};

/// One cell of the theme wheel: the theme's icon and raw tag, its clips, and a background
/// gradient that alternates with the cell's position.
class WeeklyWheelItem : public engine::Behaviour {
public:
    void Init(const WeeklyThemePtr& theme, int index);
    void LaunchSelectAnim();

    engine::Ref<engine::ui::Image> _image;
    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _selectedClip;
    std::string _initClip;
    /// The gradients the cells take in turn (the cell's index modulo their count).
    std::vector<WeeklyWheelGradient> _graphicUITheme;
    engine::Ref<engine::ui::Gradient> _bgGradient;

private:
    REFLECT(WeeklyWheelItem);
};

/// A wheel entry: one possible weekly theme; entries of one tag count as the same item.
class WeeklyInitItem : public randomitemselector::ui::AGenericInitItem<WeeklyWheelItem> {
public:
    WeeklyInitItem(engine::ui::RectTransform& itemTemplate, WeeklyThemePtr theme);
    std::string Id() const override { return _weeklyTheme ? _weeklyTheme->TagId() : ""; }
    const WeeklyThemePtr& Theme() const { return _weeklyTheme; }
    void OnBecameVisible(randomitemselector::ui::UIRandomItem& cell, WeeklyWheelItem& view,
                         int index) override;
    void OnSelected(randomitemselector::ui::UIRandomItem& cell, WeeklyWheelItem& view) override;

private:
    WeeklyThemePtr _weeklyTheme;
};

/// Announces the week's theme of the master league: a wheel of every theme spins and stops on
/// the week's, then a tap opens the trophy road on the new theme. Opened (queued) with the
/// `WeeklyTheme` as payload; without one it does nothing. Main thread only.
class WeeklyThemeWheelPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ThemePrefix = "WeeklyWheelPopup_";
    static constexpr const char* WeeklyChosenThemeDesc = "WEEKLY_CHOSEN_THEME_DESC";
    static constexpr int ItemsToDisplay = 60;

    /// The icon, the translated tag and the description of the chosen theme.
    struct WeeklyThemeOverlayRefs {
        engine::Ref<engine::ui::Image> icon;
        engine::Ref<engine::ui::Text> id;
        engine::Ref<engine::ui::Text> description;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::WeeklyThemeWheelPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    void Initialize(const WeeklyThemePtr& theme);
    void OnTapToContinueClick();
    void PlaySelectAnimation();
    void PlayEndAnimClip();

    const WeeklyThemePtr& SelectedWeeklyTheme() const { return _selectedWeeklyTheme; }
    /// The entry the spin lands on; null before an opening with a theme.
    const std::shared_ptr<WeeklyInitItem>& SelectedInitItem() const { return _selectedInitItem; }
    size_t EntryCount() const { return _entries.size(); }

    float _delayBeforeWheelLaunch = 0.5f;
    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _selectWeeklyClip;
    std::string _endAnimClip;
    WeeklyThemeOverlayRefs _overlayRefs;
    engine::Ref<engine::ui::RectTransform> _itemTemplate;
    engine::Ref<randomitemselector::ui::UIRandomItemSelector> _randomItemSelector;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUIThemeApplier;
    engine::Ref<engine::ui::Button> _tapToContinueButton;
    engine::Ref<engine::ui::Text> _chosenWeeklyDesc;
    engine::Ref<engine::Transform> _selectedItemTransform;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(WeeklyThemeWheelPopup);

    const std::string& LocalizedWeeklyChosenThemeDesc();
    void BuildEntries();
    void SelectEntry(const WeeklyThemePtr& theme);
    engine::Routine LaunchRoutine();
    engine::Routine CloseRoutine();

    std::optional<std::string> _localizedWeeklyChosenThemeDesc;
    std::shared_ptr<WeeklyInitItem> _selectedInitItem;
    /// Every entry once, in the picker's order; the selector empties `_initItems` into its own.
    std::vector<std::shared_ptr<WeeklyInitItem>> _entries;
    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> _initItems;
    WeeklyThemePtr _selectedWeeklyTheme;
    engine::Routine _launch;
    engine::Routine _closing;
};

}  // namespace game

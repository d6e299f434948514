#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::ui {
class UIStateMachine;
}

namespace game::events {

/// One reward of an event's row or gauge: the reward itself, the level it belongs to, the
/// amount of currency that makes it due and the look of how far the player has come to it.
/// Rows are pooled by their widgets and filled again at every show; nothing of them is saved.
class EventRewardUI : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_STATE = "Default";
    static constexpr const char* NOT_DONE_STATE = "NotDone";
    static constexpr const char* CURRENT_STATE = "Current";
    static constexpr const char* DONE_STATE = "Done";
    static constexpr const char* WIN_STATE = "Win";
    static constexpr const char* LOSE_STATE = "Lose";

    /// What a row shows.
    struct RewardUIParameters {
        std::string RewardId;
        /// Empty: the state machine keeps its state.
        std::string StateName;
        int32_t RewardQuantity = 0;
        /// Shown from 1; below that the level text is empty.
        int32_t Level = 0;
        /// Below 1 the required-currency group hides.
        int64_t RequiredCurrency = 0;
        /// A sprite name; empty keeps the icon the row has.
        std::string RequiredCurrencySprite;
        /// "1.5K" rather than "1500".
        bool ShortenRequiredCurrency = false;
    };

    /// Fills the row. A training-bag chest, which no event may hand out, is logged as an error
    /// and still shown.
    void SetRewardUI(const RewardUIParameters& parameters);
    /// Ignored without a state machine or with an empty name.
    void SetState(const std::string& stateName);
    void SetBarActive(bool active);
    void SetActive(bool active);

    std::string RequiredCurrency() const;
    void SetRequiredCurrency(const std::string& text);
    engine::ui::RectTransform* OwnRectTransform();
    ui::UIStateMachine* UIStateMachine() const { return _uiStateMachine.Get(); }
    /// The resource built for the reward shown; none before the first fill.
    const ResourcePtr& ResourceDisplayed() const { return _resourceDisplayed; }

    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    engine::Ref<rewards::ResourceDisplayer> _resourceDisplayer;
    engine::Ref<engine::ui::Text> _levelText;
    engine::Ref<engine::ui::CanvasGroup> _requiredCurrencyCanvasGroup;
    engine::Ref<engine::ui::Text> _requiredCurrencyText;
    engine::Ref<engine::ui::Image> _requiredCurrencyIcon;
    engine::Ref<engine::SceneObject> _bar;

private:
    REFLECT(EventRewardUI);

    engine::Ref<engine::ui::RectTransform> _ownRectTransform;
    ResourcePtr _resourceDisplayed;
};

using RewardUIParameters = EventRewardUI::RewardUIParameters;

}  // namespace game::events

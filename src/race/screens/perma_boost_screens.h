#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class DynamicCharacterRenderer;
namespace uiflow {
class TooltipButton;
}
namespace deterministic {
class PermaBoostItemData;
class PermaBoostLeveledItemData;
enum class PermaBoostTypes : int32_t;
}  // namespace deterministic

namespace permaboost {

class PermaBoostItemUI;

/// A boost's value now and at the next level, as "25 %" from a ratio of 0.25 with a multiplier
/// of 100 and the suffix "%".
struct StatDisplay {
    void Init(float current, float next) const;

    std::string valueSuffix;
    float multiplier = 1;
    engine::Ref<engine::SceneObject> nextContainer;
    engine::Ref<engine::ui::Text> currentValue;
    engine::Ref<engine::ui::Text> nextValue;
};

/// One perma-boost of a list: its picture (dimmed while locked), name and level badge; a tap
/// selects it.
class PermaBoostItemUI : public engine::Behaviour {
public:
    using SelectDelegate = std::function<void(PermaBoostItemUI&)>;
    static constexpr engine::render::Color lockedColor{1, 1, 1, 0.4f};

    /// `forceLocked` shows the boost locked whatever its level.
    void Init(std::shared_ptr<deterministic::PermaBoostItemData> boost, bool forceLocked,
              SelectDelegate onSelect);
    void SetSelected(bool selected);

    const std::shared_ptr<deterministic::PermaBoostLeveledItemData>& permaBoostLeveledItemData()
        const {
        return _leveled;
    }
    const std::shared_ptr<deterministic::PermaBoostItemData>& Boost() const { return _boost; }
    bool IsLocked() const { return _locked; }

    engine::Ref<engine::ui::Image> permaBoostImage;
    engine::Ref<engine::ui::Text> permaBoostTitle;
    engine::Ref<engine::SceneObject> permaBoostLevelContainer;
    engine::Ref<engine::ui::Text> permaBoostLevelText;
    engine::Ref<engine::ui::Image> selectOutline;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<uiflow::TooltipButton> tooltipButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PermaBoostItemUI);
    void OnClick();
    void ApplyLook();

    SelectDelegate _onSelect;
    std::shared_ptr<deterministic::PermaBoostItemData> _boost;
    std::shared_ptr<deterministic::PermaBoostLeveledItemData> _leveled;
    bool _locked = false;
};

/// A row of the ability list: the boosts of one type.
struct PermaBoostRow {
    engine::Ref<engine::SceneObject> container;
    engine::Ref<engine::Transform> boostContainer;
    deterministic::PermaBoostTypes permaBoostType{};
};

/// The player's perma-boosts, one row per type, as pooled item views.
class PermaBoostsDisplayer : public engine::Behaviour {
public:
    void Init(PermaBoostItemUI::SelectDelegate onSelect);
    /// Outlines the view of the boost with that item id and clears the others.
    void Select(const deterministic::PermaBoostItemData& boost);
    PermaBoostItemUI* First() const;
    /// Gives every view back to the pool.
    void Disable();
    const std::vector<engine::Ref<PermaBoostItemUI>>& Views() const { return _views; }

    engine::Ref<engine::SceneObject> boostItemUI;
    engine::Ref<engine::Transform> permaBoostsParent;
    std::vector<PermaBoostRow> permaBoostRows;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PermaBoostsDisplayer);

    std::unique_ptr<deterministic::PermaBoostInventoryManager> _inventory;
    std::unique_ptr<pool::ComponentObjectPool<PermaBoostItemUI>> _pool;
    std::vector<engine::Ref<PermaBoostItemUI>> _views;
    std::map<deterministic::PermaBoostTypes, const PermaBoostRow*> _rows;
    PermaBoostItemUI::SelectDelegate _onSelect;
};

/// The abilities screen: the player's perma-boosts by type, and the chosen one's name,
/// description, lock and values now and at the next level, played on a champ.
class AbilityInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* PERMA_BOOSTS = "perma_boosts";
    static constexpr const char* TOTAL_PERMA_BOOSTS_COUNT = "total_perma_boosts_count";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::AbilityInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void SelectPermaBoost(std::shared_ptr<deterministic::PermaBoostLeveledItemData> boost);
    /// The unlocked start and end boosts as "id_level;id_level" and their count.
    uiflow::AnalyticsParams GetAdditionalAnalytics(const uiflow::Payload& payload);
    const std::shared_ptr<deterministic::PermaBoostLeveledItemData>& Selected() const {
        return _selected;
    }

    engine::Ref<PermaBoostsDisplayer> permaBoostsDisplayer;
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<engine::ui::Text> abilityName;
    engine::Ref<engine::ui::Text> abilityDesc;
    engine::Ref<engine::SceneObject> abilityLocked;
    StatDisplay speedBoostDisplay;
    StatDisplay distanceDisplay;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(AbilityInfoPopup);
    void OnItemSelected(PermaBoostItemUI& item);
    void ShowPermaBoost(const std::shared_ptr<deterministic::PermaBoostLeveledItemData>& boost);
    void HidePermaBoostFx();
    void ReturnChampRenderer();

    engine::Ref<DynamicCharacterRenderer> _champRenderer;
    std::shared_ptr<deterministic::PermaBoostLeveledItemData> _selected;
};

/// One perma-boost on its own: picture, name, description, and whether the player owns it.
class PermaBoostInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        std::shared_ptr<deterministic::PermaBoostItemData> permaBootItemData;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PermaBoostInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    engine::Ref<engine::ui::Image> permaBoostImage;
    engine::Ref<engine::ui::Image> permaBoostImageLocked;
    engine::Ref<engine::ui::Text> permaBoostNameText;
    engine::Ref<engine::ui::Text> permaBoostDescText;
    std::vector<engine::Ref<engine::SceneObject>> ownedObjects;
    std::vector<engine::Ref<engine::SceneObject>> notOwnedObjects;

private:
    REFLECT(PermaBoostInfoPopup);

    std::shared_ptr<deterministic::PermaBoostItemData> _boost;
};

}  // namespace permaboost
}  // namespace game

#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/offer_tables.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game::events {
class AGameEvent;
class RollingOfferItem;
class RollingTimer;
}  // namespace game::events

namespace game::gamedata {
class ItemModelLocalizationCenter;
}

namespace game {

class OfferResourceDisplayer;

/// Opens the information popup of an offer or an event with a text in place of its countdown,
/// such as when a coming event starts.
struct SpecialOfferPreviewOpenParam {
    std::string previewText;
    /// The offer (`std::shared_ptr<events::RollingOfferItem>`) or the game event
    /// (`std::shared_ptr<events::AGameEvent>`) to show.
    uiflow::Payload payload;
};

/// One line of the information popup: a reward's picture, quantity, name and line, on the
/// background of its row, with a tick once it is earned.
class RewardInfoItemUI : public engine::Behaviour {
public:
    static constexpr int SpecialSizeDeltaForSkins = 130;
    static constexpr int SpecialYPositionForSkins = -15;
    static constexpr int DefaultSizeDelta = 150;

    struct InitParams {
        std::string rewardId;
        int32_t itemQuantity = 0;
        engine::render::Color bgColor;
        bool isChecked = false;
    };

    void Init(const InitParams& params);
    const std::string& RewardId() const { return _rewardId; }
    bool IsChecked() const;

    engine::Ref<engine::ui::Image> _bgImage;
    engine::Ref<engine::SceneObject> _slotHolder;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<engine::ui::Text> _quantity;
    engine::Ref<engine::SceneObject> checkHolder;
    engine::Ref<engine::ui::RectTransform> _slotRectTransform;
    engine::Ref<OfferResourceDisplayer> resourceDisplayer;
    /// Names the kinds whose resource has no name of its own (chests).
    engine::Ref<gamedata::ItemModelLocalizationCenter> _itemModelLocalizationCenter;

private:
    REFLECT(RewardInfoItemUI);

    int32_t _rewardQuantity = 0;
    std::string _rewardId;
    ResourcePtr _inventoryResource;
};

/// The information popup of a special offer (everything it holds) or of a game event (what it
/// can give, ticked where earned, and its rules), with the time left. One class serves the
/// offer popup and the event popup, each an asset naming its id. Main thread.
class SpecialOfferInfosUI : public uiflow::AUIFlowBehaviour {
public:
    enum class PopUpType : int32_t { Offer = 0, Event = 1 };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uuid; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The reward id a row shows for an offer or event line: a pack without an underscore
    /// is the chest of that pack.
    static std::string RowRewardId(const std::string& rewardId);
    PopUpType Type() const { return _popUpType; }
    const std::vector<engine::Ref<RewardInfoItemUI>>& Rows() const { return _offerItems; }
    size_t RulesCount() const { return _rules.size(); }

    uiflow::UIIds uuid = uiflow::UIIds::PopUpSpecialOfferInfos;
    engine::render::Color _firstItemColor;
    engine::render::Color _secondItemColor;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _timeLeftLabel;
    engine::Ref<engine::SceneObject> _timerObject;
    engine::Ref<engine::SceneObject> _permanentTimerObject;
    engine::Ref<engine::SceneObject> _previewObject;
    engine::Ref<engine::ui::Text> _previewText;
    engine::Ref<engine::SceneObject> _eventSpecific;
    engine::Ref<engine::ui::Button> _eventLootInfoButton;
    engine::Ref<engine::SceneObject> _offerSpecific;
    engine::Ref<engine::Transform> _offerItemsContainer;
    /// The addresses of a row and of a rule line.
    std::string rewardInfoItemUITemplate;
    engine::Ref<engine::Transform> eventRulesContainer;
    std::string eventRulesUITemplate;
    engine::Ref<engine::ui::ScrollView> scrollRect;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SpecialOfferInfosUI);

    void ShowOffer();
    void ShowEvent();
    void ClearRows();
    void AddEventRows();
    void AddRules();
    void InstantiateRewardItem(const std::string& id, int32_t quantity, bool mark);
    void WriteTimeLeft();
    void StartTimeLeft();
    engine::Routine UpdateTimeLeftRoutine();
    void OnLootInfoClick();
    std::string FirstLevelWheel() const;

    std::string _forcedTitle;
    gamedata::SpecialOfferData _specialOfferData;
    std::shared_ptr<events::RollingOfferItem> _rollingOfferItem;
    std::shared_ptr<events::AGameEvent> _eventItem;
    PopUpType _popUpType = PopUpType::Offer;
    events::RollingTimer* _timer = nullptr;
    std::vector<engine::Ref<RewardInfoItemUI>> _offerItems;
    std::vector<engine::Ref<engine::SceneObject>> _rules;
    engine::Routine _updateTimeLeftRoutine;
};

}  // namespace game

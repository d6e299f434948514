#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "gadgets/screens/equipment_upgrade_button_ui.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class AGadgetStatValue;
class Equipment;
class EquipmentRaritySpecs;
class TokenCounterUi;

/// One changed statistic of the upgrade popup: its icon and name, the old value, an arrow and
/// the new value, coloured by the sign of the change.
class GadgetStatUpgradeUI : public engine::Behaviour {
public:
    /// A NaN change counts as negative.
    void Show(const std::string& name, const std::string& formattedStat,
              const std::string& upgradedFormatedStat, float statDelta, const std::string& sprite);

    engine::Ref<engine::ui::Text> statName;
    engine::Ref<engine::ui::Text> stat;
    engine::Ref<engine::ui::Text> upgradedStat;
    engine::Ref<engine::ui::Image> statImage;
    engine::Ref<engine::ui::Image> arrowImage;
    /// Entry 0 for a change of 0 or more, entry 1 for a fall.
    std::vector<engine::render::Color> colors;

private:
    REFLECT(GadgetStatUpgradeUI);
};

/// The upgrade popup (`EquipmentUpgradePopup`): the token gauge runs down from the milestone the
/// upgrade spent, the level-up panel shows the old and the new level, and the statistics that
/// changed appear one line after another. Each part waits for its clip's end or a tap; the close
/// button works once the popup is idle. Main thread only.
class EquipmentUpgradeMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float FIRST_SKIP_DELAY = 0.3f;
    static constexpr float CLOSE_DELAY = 0.3f;

    struct OpenParam {
        std::shared_ptr<Equipment> equipment;
        EquipmentUpgradeInfo equipmentUpgradeInfo;
    };
    /// A statistic at the old and the new level, with the signed change.
    struct GadgetStatUprade {
        std::shared_ptr<AGadgetStatValue> currentStat;
        std::shared_ptr<AGadgetStatValue> nextStat;
        float statDelta = 0;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EquipmentUpgradePopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The close button.
    void OnCloseClick();
    /// Ends the current wait; taps and the clips' events call it.
    void EndAnim();

    const std::vector<GadgetStatUprade>& StatUpgrades() const { return _statUpgradedList; }
    bool IsPlaying() const { return _routine.IsRunning(); }

    engine::Ref<engine::animation::Animator> animator;
    std::vector<engine::Ref<engine::SceneObject>> _backgrounds;
    engine::Ref<engine::ui::Button> _closeBttn;
    engine::Ref<engine::ui::Text> previousLevelText;
    engine::Ref<engine::ui::Text> newLevelText;
    engine::Ref<engine::ui::Text> _itemNameLabel;
    engine::Ref<engine::ui::Image> _itemIcon;
    engine::Ref<TokenCounterUi> _tokenCounterUi;
    engine::Ref<engine::SceneObject> statUpgradeHolder;
    engine::Ref<engine::SceneObject> statUpgradeTemplate;
    engine::Ref<EquipmentRaritySpecs> _commonRarity;
    engine::Ref<EquipmentRaritySpecs> _rareRarity;
    engine::Ref<EquipmentRaritySpecs> _epicRarity;
    engine::Ref<EquipmentRaritySpecs> _legendaryRarity;
    float gaugeAnimDelay = 0.7f;
    float gaugeAnimDuration = 1.25f;
    float statUpgradeDelay = 0.2f;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(EquipmentUpgradeMenu);

    void OpenPopup(std::shared_ptr<Equipment> equipment, EquipmentUpgradeInfo info);
    void FillEquipmentInfo(const EquipmentUpgradeInfo& info);
    void CollectStatUpgrades();
    /// Gives back the icons of the shown lines and returns the lines to the pool.
    void ReleaseSprites();
    engine::Routine PlayUpgradeRoutine(EquipmentUpgradeInfo info);
    /// The gauge runs down from the milestone's tokens until the clip ends or a tap skips it.
    engine::Routine PlayFirstPartAnim(int32_t tokenFrom);
    /// The level-up panel with the changed statistics, until the clip ends or a tap.
    engine::Routine PlaySecondPartAnim(EquipmentUpgradeInfo info);
    engine::Routine WaitForEndAnimOrClick();
    engine::Routine DecrementTokens(int32_t tokenFrom, float delay);
    /// The changed statistics one line after another, once all their icons have come.
    engine::Routine LaunchStatSequence();
    int32_t RarityIndex() const;
    void SetCloseEnabled(bool enabled);
    void StopGaugeSound();

    std::string _levelPrefix;
    std::shared_ptr<Equipment> _currentEquipment;
    bool _playingAnim = false;
    std::function<void()> _onClickAction;
    bool _isOpen = false;
    /// The gauge-down sound while it plays, else -1.
    int32_t _gaugeDownSoundId = -1;
    std::vector<GadgetStatUprade> _statUpgradedList;
    std::unique_ptr<pool::ComponentObjectPool<GadgetStatUpgradeUI>> _statUpgradePool;
    /// The lines taken from the pool for this opening, in statistic order.
    std::vector<engine::Ref<GadgetStatUpgradeUI>> _statUpgradeLines;
    /// Holds the icon atlas while this opening's lines show their icons.
    engine::Ref<engine::SceneObject> _spriteAtlasRequester;
    /// Icon requests of this opening that the atlas counted, each given back once.
    int32_t _heldSprites = 0;
    engine::Routine _routine;
    engine::Routine _decrement;
    engine::Routine _statUpgradeSequence;
};

}  // namespace game

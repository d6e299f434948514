#pragma once

#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class CustomAdsManager;
namespace uiflow {
class UIConfig;
}

/// How many rewarded uses of each counter remain today, kept in the synchronised data cache;
/// every registered counter is refilled at a new local day. A data asset; its controller hooks
/// it to the game manager's new-day notice. Main thread only.
class AdsRewardedCountManager : public engine::Object {
public:
    static constexpr const char* ResetNewDayDate = "ads_rewarded_manager.reset_new_day_date";
    static constexpr const char* ResetDateSuffix = "_reset_date";

    /// The asset of the game.
    static AdsRewardedCountManager* Shared();

    void Init();
    void Destroy();
    /// Registers a counter with its daily maximum and brings it up to date.
    void RegisterRewarded(const std::string& key, int32_t initialValue);
    /// The stored count of a registered key (0 when none is stored); 0 for any other key.
    int32_t GetRemainingRewarded(const std::string& key) const;
    void SetRemainingRewarded(const std::string& key, int32_t value);
    bool HasRemainingRewarded(const std::string& key) const;
    /// Adds `amount` to a stored count, without bounds: spending at 0 leaves no stored count.
    void Append(const std::string& key, int32_t amount);
    bool CheckHasInitialValue(const std::string& key) const;
    /// The new-day refill of every registered counter.
    void ResetRewardedTimers();
    std::string GetLastRewardedResetDate(const std::string& key) const;
    void SetLastRewardResetDate(const std::string& key, const std::string& date);
    std::string LastResetDate() const;

    /// Raised after every new-day refill.
    engine::Signal<> adsResetEvent;

private:
    REFLECT(AdsRewardedCountManager);
    void OnNewDay();

    engine::OrderedMap<std::string, int32_t> _rewardedKeyToInitialValue;
    bool _listening = false;
};

/// Hooks the counts asset to the game's new days while the main scene lives.
class AdsRewardedCountManagerController : public engine::Behaviour {
public:
    engine::Ref<AdsRewardedCountManager> adsRewardedCountManager;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(AdsRewardedCountManagerController);
};

/// The game's rewarded-video button: the uses left today over the daily maximum, a countdown to
/// midnight once none is left, and the impression while it can be used.
class RewardedAdsUI : public uiflow::UIFlowComponent {
public:
    void Init(const std::string& rewardedCountKey, const std::string& source,
              const std::string& location, int32_t maxRewarded, bool bypassRewardedCount);
    void UpdateText();
    /// One use is spent.
    void Consume();
    bool HasRewardedLimit() const { return _maxRewarded > 0; }
    int32_t RemainingRewarded() const;
    bool CanClick() const { return _buypassRewardedCount || RemainingRewarded() > 0; }
    void CheckLaunchImpression();

    engine::Ref<engine::ui::Text> _countText;
    engine::Ref<engine::ui::Text> _timeText;
    engine::Ref<engine::ui::Button> _button;
    std::vector<engine::Ref<engine::SceneObject>> _activeWhenRemaining;
    std::vector<engine::Ref<engine::SceneObject>> _activeWhenNotRemaining;
    engine::Ref<AdsRewardedCountManager> _adsRewardedCountManager;

protected:
    void OnOpen() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(RewardedAdsUI);
    engine::Routine CountdownRoutine();
    void UpdateTime();
    AdsRewardedCountManager* Counts() const;

    int32_t _maxRewarded = 0;
    std::string _rewardedCountKey;
    bool _buypassRewardedCount = true;
    std::string _source;
    std::string _location;
    engine::Routine _countdown;
    bool _impressionPending = false;
};

/// Sets a button animator's ad-available flag from whether a rewarded video is ready.
class AdButtonAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::animation::Animator> buttonAnimator;
    std::string adAvailableBoolean = "AdAvailable";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(AdButtonAnimation);
    engine::Routine Poll();
    engine::Routine _poll;
};

/// A gift of gems that can be claimed once; the claim is kept as an inventory marker.
class GemRewardButton : public engine::Behaviour {
public:
    void ResetButtonStatus();
    bool IsClaimed() const;

    engine::Ref<engine::ui::Button> _linkedButton;
    int32_t _gemsValue = 10;
    std::string _buttonId;
    engine::Ref<engine::SceneObject> _tooltip;
    engine::Ref<engine::ui::Text> _gemsText;
    std::vector<engine::Ref<uiflow::UIConfig>> _closeableConfigs;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(GemRewardButton);
    std::string MarkerId() const { return "gem_reward_button_" + _buttonId; }
    void Refresh();
    void OnClick();
};

/// A choice button of the power-grind event lobby: selected or not, recommended or not.
class BagTypeButton : public engine::Behaviour {
public:
    void SetRecommended(bool recommended);
    void Select(bool selected);
    void AddListener(engine::Callback<void()> action);
    void RemoveAllListeners();
    engine::SceneObject* StatObject() const { return statObject.Get(); }

    engine::Ref<engine::ui::Button> selfButton;
    engine::Ref<engine::animation::Animator> selfAnimation;
    std::string selectedAnimationClip;
    std::string notSelectedAnimationClip;
    engine::Ref<engine::SceneObject> statObject;
    engine::Ref<engine::SceneObject> recommendedObject;

private:
    REFLECT(BagTypeButton);
};

}  // namespace game

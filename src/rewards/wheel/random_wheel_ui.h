#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "missions/mission_events.h"
#include "race/runtime/end_game_params.h"
#include "rewards/wheel/random_wheel.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Graphic;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace pellwick::zeruvud::effects {
class AEffect;
}
namespace game::randomitemselector::ui {
class AUIRandomItemSelector;
}
namespace game::ui {
class RotationCurveBehaviour;
class UIStateMachine;
}  // namespace game::ui
namespace game::uiflow {
class GraphicUITheme;
class GraphicUIThemeApplier;
}  // namespace game::uiflow

namespace game {
class AdsRewardedCountManager;
}

namespace game::events {
class AGameEvent;
}

namespace game::rewards {

class RandomWheelInitItem;
class RandomWheelUI;
class ResourceDisplayer;

/// Told on the game-wide bus at each spin of a fortune wheel; missions count it.
using SpinWheelEvent = missions::SpinWheelEvent;

/// What a host popup does in place of the wheel's own ending: leaving, the start of a spin and
/// the grant of the reward. Each one left empty keeps the wheel's own behaviour.
struct RandomWheelInitCallbackParams {
    std::function<void()> leaveWheelCallback;
    std::function<void()> launchWheelCallback;
    std::function<void(ResourcePtr, InventoryAnalyticsParams)> endOfSpinCallback;
};

/// What the wheel shows and where it stops, worked out before the spin.
struct WheelLayout {
    std::vector<WheelElementPtr> tiles;
    /// The drawn reward; none when no element may be drawn.
    WheelElementPtr reward;
    /// The tile it stops on; -1 without a reward.
    int landingTile = -1;
};

/// The circle of eight tiles: lays the tiles out round the drawn reward, bends the rotation
/// curves so that the turn ends with the landing tile under the arrow, and plays the states
/// "Enter", "Idle", "Turn" and "Reward". Held by the wheel screen, whose frame routines it uses.
class CircularWheelHandler {
public:
    static constexpr int NUMBER_OF_WHEEL_ELEMENTS = 8;
    static constexpr const char* ENTER_WHEEL_STATE = "Enter";
    static constexpr const char* IDLE_WHEEL_STATE = "Idle";
    static constexpr const char* TURN_WHEEL_STATE = "Turn";
    static constexpr const char* REWARD_WHEEL_STATE = "Reward";

    void Init(RandomWheelUI& screen);
    /// Draws the reward, fills the eight tiles and the reward display, and sets the turn;
    /// answers the drawn reward, none when the wheel has nothing left to draw.
    ResourcePtr SetRandomWheelRewardsCircular(RandomWheel& wheel);
    /// The second key of each rotation curve moves to the end of the turn; the z curve's takes
    /// the turn's angle, whole turns plus the landing tile's share.
    void SetRotationCurve(int tileIndex);
    /// Idle, a short wait, the turn, then the reward state and the screen's circular ending.
    void StartRandomWheel();
    bool IsTurning() const { return _spin.IsRunning(); }

    /// The eight tiles of the circle and its landing tile: extra draws fill a short wheel, and a
    /// reward that no shown tile holds takes the place of the last one.
    static WheelLayout CircularLayout(RandomWheel& wheel);
    /// The turn in degrees that lands `tile` under the arrow.
    static float TurnAngle(int tile, int minimumTurns);

    ui::UIStateMachine* UIStateMachine() const { return _uiStateMachine.Get(); }
    /// Forces a state of the circle's state machine, when it has one.
    void SetState(const char* state);
    const WheelLayout& Layout() const { return _layout; }
    float SavedRotationTime() const { return _savedRotationTime; }

    float _waitBeforeWheelTurn = 0.5f;
    int32_t _minimumTurns = 2;
    float _timePerTurn = 1;
    engine::Ref<ui::RotationCurveBehaviour> _rotationCurveBehaviour;
    std::vector<engine::Ref<ResourceDisplayer>> _wheelRewards;
    engine::Ref<ResourceDisplayer> _mainRewardDisplay;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;

private:
    REFLECT(CircularWheelHandler);

    float _savedRotationTime = 0;
    engine::Ref<RandomWheelUI> _randomWheelUI;
    WheelLayout _layout;
    engine::Routine _spin;
};

/// A fortune wheel after a wheel event's race: one free spin, one more for a rewarded ad while
/// the wheel's daily count lasts or else for gems, then the reward is granted and shown on the
/// reward page. A circle of eight tiles turns to the reward drawn before the spin, or a strip of
/// tiles spins past a ticker to it, by the wheel's type; a wheel with nothing left to draw only
/// lets the player leave. Skinned by the wheel's theme, or in the master league by the week's.
class RandomWheelUI : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "RandomWheelUI";
    static constexpr const char* SOURCE = "random_wheel";
    static constexpr const char* HORIZONTAL_WHEEL_THEME_PREFIX = "Horizontal_WheelTheme_";
    static constexpr const char* WHEEL_SPIN = "wheel_spin";
    static constexpr const char* FORTUNE_WHEEL_SOURCE = "fortune_wheel";
    enum class RespinSource : int32_t { None = 0, Rewarded = 1, Gems = 2 };

    /// The analytics of a respin paid by an ad.
    static const InventoryAnalyticsParams& rewardedInventoryAnalytics();

    /// Called with the count of spins so far (0 before the first, which draws the reward of a
    /// new visit); the callbacks replace the screen's own navigation and grant.
    void Init(std::shared_ptr<RandomWheel> wheel, int32_t spinCount,
              RandomWheelInitCallbackParams callbackParams = {});
    /// The game event whose race opened the wheel: its name heads the title (a perk-choice
    /// event shows none); none outside an event race, when the wheel names itself.
    void SetCurrentEvent(std::shared_ptr<events::AGameEvent> gameEvent) {
        _currentEvent = std::move(gameEvent);
    }
    /// Keeps the end-of-race payload and shows the buttons for its spin count.
    void ResetWheel(const EndGameOpenParam& payload);
    /// Forgets the end-of-race payload: the wheel was opened outside a race's result.
    void ClearEndGamePayload() { _endGamePayload.reset(); }
    void LaunchWheel();
    /// A second spin for a rewarded ad; nothing before a first spin or after a respin.
    void RewardedRespin();
    /// A second spin paid with the wheel's gem price; false when the gems are short (the
    /// not-enough-gems popup then opens) or no respin is due.
    bool BuyRespin();
    void NoThanks();

    /// The arrow's angle for the wheel's angle in degrees, and the tile under it.
    struct ArrowPose {
        float angle = 0;
        int portion = 0;
    };

    const WheelLayout& Layout() const;
    ResourcePtr Item() const { return _item; }
    bool DidReSpin() const { return _didReSpin; }
    int32_t RewardCount() const { return CircularWheelHandler::NUMBER_OF_WHEEL_ELEMENTS; }
    const std::shared_ptr<RandomWheel>& GetRandomWheel() const { return _randomWheel; }
    float WaitAfterRewardTime() const { return _waitAfterRewardTime; }
    bool IsTurning() const;
    uiflow::GraphicUITheme* CurrentHorizontalWheelTheme() const;
    int32_t SpinCount() const { return _spinCount; }

    engine::Ref<randomitemselector::ui::AUIRandomItemSelector> _randomItemSelector;
    engine::Ref<engine::ui::RectTransform> wheelItemRewardTemplate;
    engine::Ref<engine::SceneObject> eventRewardUITemplate;
    float _waitAfterRewardTime = 1;
    int32_t _minTotalNumberOfItemsToDisplay = 70;
    int32_t _maxTotalNumberOfItemsToDisplay = 80;
    engine::Ref<engine::ui::Text> wheelDisplayNameText;
    /// Weekly tags; a tag's position is the index of its icon in the title's sprites.
    std::vector<std::string> weeklyThemePrefixIconIndexes;
    std::string defaultHorizontalThemeID = "Horizontal_WheelTheme_Classic";
    std::string defaultCicularThemeID = "WheelTheme_Classic";
    int32_t evenItemsSpriteId = 0;
    int32_t oddItemsSpriteId = 1;
    int32_t bestItemsSpriteId = 2;
    engine::Ref<engine::ui::Button> spinButton;
    engine::Ref<engine::ui::Button> spinAgainButton;
    engine::Ref<engine::ui::Button> noThanksButton;
    engine::Ref<engine::SceneObject> confettisHolder;
    engine::Ref<uiflow::GraphicUIThemeApplier> _horizontalGraphicUIThemeApplier;
    engine::Ref<uiflow::GraphicUIThemeApplier> _circularThemeApplier;
    engine::Ref<engine::ui::Text> priceGem;
    engine::Ref<engine::ui::Button> buyRespinButton;
    /// The price's colour when the gems can pay it, then when they cannot.
    std::vector<engine::render::Color> priceTextColor{engine::render::Color::Rgb(0xFFFFFF),
                                                      engine::render::Color::Rgb(0xFF4D5E)};
    engine::Ref<pellwick::zeruvud::effects::AEffect> fadeEffect;
    engine::Ref<engine::ui::Graphic> noThanksGraphics;
    engine::Ref<engine::SceneObject> circularWheelContainer;
    CircularWheelHandler _circularWheelHandler;
    engine::Ref<engine::SceneObject> horizontalWheelContainer;
    engine::Ref<AdsRewardedCountManager> _adsRewardedCountManager;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(RandomWheelUI);
    friend class CircularWheelHandler;

    void SetWeeklyTheme();
    void SetRandomWheelRewards();
    void SetRandomWheelRewardsHorizontal();
    void ShowRespinButtons();
    void OnWheelEndHorizontal();
    void OnWheelEndCircular();
    void OnWheelEnd();
    void OnWheelEndPostDelay();
    void RewardedCallback();
    void OnBuyRespin() { BuyRespin(); }
    engine::Routine CircularSpinRoutine();
    engine::Routine EndAfterRealDelay();
    void RestartConfettis();
    void SpendRespinGems();
    AdsRewardedCountManager* RewardedCounts() const;

    std::shared_ptr<RandomWheelInitItem> _selectedItem;
    int32_t _spinCount = 0;
    bool _didJustSpin = false;
    bool _didReSpin = false;
    RespinSource _respinSource = RespinSource::None;
    /// The gems of a respin bought, taken with the spin's reward.
    int32_t _respinGems = 0;
    std::shared_ptr<RandomWheel> _randomWheel;
    ResourcePtr _item;
    engine::Ref<uiflow::GraphicUITheme> _currentHorizontalWheelTheme;
    RandomWheelInitCallbackParams _callbackParams;
    std::optional<EndGameOpenParam> _endGamePayload;
    std::shared_ptr<events::AGameEvent> _currentEvent;
    WheelLayout _stripLayout;
    engine::Routine _end;
};

/// The arrow over the circle: it lifts as a tile edge comes under it, eases back after, and
/// ticks a light haptic at each new tile.
class WheelArrow : public uiflow::UIFlowComponent {
public:
    void OnOpen() override;
    void OnUpdate() override;
    /// The arrow's angle for the wheel's z angle in degrees, from its current angle and the
    /// tile it was over; `portion` is the tile under it now.
    RandomWheelUI::ArrowPose PoseAt(float wheelAngle, float currentArrowAngle) const;

    engine::Ref<RandomWheelUI> wheel;
    engine::Ref<engine::Transform> wheelTransform;
    float offset = 0;
    float step = 0;
    float weight = 0.5f;
    float maxArrowAngle = 45;
    float startArrowAngle = 12.5f;
    float arrowOffset = 6;
    int32_t lastPortion = -1;

private:
    REFLECT(WheelArrow);
};

/// The fortune wheel of the event result popup when that popup opens without the result of an
/// event race: opened with an end-of-race payload it offers what the payload's spin count
/// allows. With an event race's result the popup lays the wheel out itself.
class RandomWheelPopupHost : public uiflow::UIFlowComponent {
public:
    void OnOpen(const uiflow::Payload& payload) override;

    engine::Ref<RandomWheelUI> randomWheelUI;
    /// The wheel shown; an unknown id shows the first wheel of the table.
    std::string wheelId;

private:
    REFLECT(RandomWheelPopupHost);
};

}  // namespace game::rewards

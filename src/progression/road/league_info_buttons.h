#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/road/road_types.h"
#include "ui/flow/payload.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
class UIGradient;
}  // namespace ui
}  // namespace engine

namespace game {

class ProgressIcon;
class RoadRewardView;
struct TrophyRoadScrollerItem;
class TrophyRoadScrollableElement;
class TrophyRoadVerticalPooledScroller;

enum class LeagueSwitchDirection : int32_t { UP = 0, DOWN = 1 };

/// Sent when the road's floating league button names another league.
struct TrophyRoadSetLeagueEvent : events::IEvent {
    TrophyRoadSetLeagueEvent() = default;
    TrophyRoadSetLeagueEvent(LeaguePtr league, bool instant)
        : league(std::move(league)), instant(instant) {}
    LeaguePtr league;
    bool instant = false;
};

/// An island's cup name in the island's colours.
class IslandTrophyTitle : public engine::Behaviour {
public:
    void Set(const IslandSO* island);
    /// Switches the colour gradient of the text on or off.
    void SetVertexGradient(bool enabled);

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::UIGradient> vertexGradient;

protected:
    void Awake() override;

private:
    REFLECT(IslandTrophyTitle);
};

/// The floating button over the road that names the league under the viewport; a tap opens
/// the league information popup.
class LeagueInfoButton : public engine::Behaviour {
public:
    static constexpr float AnimHeight = 400;

    void Init(const LeaguePtr& league);
    void Display();
    void DisplayAnim(LeagueSwitchDirection direction);
    void HideAnim(LeagueSwitchDirection direction);
    void OnLeagueInfoButtonClick();

    const LeaguePtr& League() const { return _league; }
    bool Active() const { return _active; }
    void SetActive(bool active);

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<IslandTrophyTitle> trophyTitle;
    engine::Ref<engine::ui::Text> _topPlayerText;
    engine::Ref<engine::ui::Text> _megaCupCompletedText;
    engine::Ref<engine::ui::Image> _leagueImage;
    engine::Ref<engine::ui::Button> _leagueInfoButton;
    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _displayAnimUp;
    std::string _displayAnimDown;
    std::string _hideAnimUp;
    std::string _hideAnimDown;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LeagueInfoButton);
    void PlayOnly(const std::string& clip);

    LeaguePtr _league;
    bool _active = false;
};

/// Keeps the floating league button on the stretch of the road under the viewport as the list
/// scrolls, sliding the other of its two buttons in when the stretch changes.
class TrophyRoadLeagueInfoButtonsManager : public engine::Behaviour {
public:
    static constexpr int FIRST_VISIBLE_ITEM_OFFSET = 3;

    void Init(TrophyRoadVerticalPooledScroller& scroller);
    LeagueInfoButton* CurrentButton() const { return _currentLeagueInfoButton.Get(); }
    const std::vector<engine::Ref<LeagueInfoButton>>& Buttons() const { return _buttons; }
    /// Lets go of the league entries it follows; the list is about to remove entries, and the
    /// next scroll finds the leagues again.
    void ForgetLeagues() { Keep({}, {}); }

    float _scrollOffset = 200;
    engine::Ref<LeagueInfoButton> _leagueInfoButtonTemplate;
    engine::Ref<engine::Transform> _parent;

private:
    REFLECT(TrophyRoadLeagueInfoButtonsManager);
    struct Found {
        TrophyRoadScrollerItem* item = nullptr;
        TrophyRoadScrollableElement* entry = nullptr;
    };

    void ScrollerOnScrollEvent();
    bool TryPopuplateSurroundingLeagueScrollerItems(LeagueSwitchDirection direction);
    Found TryFindLeague(LeagueSwitchDirection direction, int startIndex) const;
    bool TryHandleTopLeague();
    void Keep(Found previous, Found next);
    void ChangeLeague(LeagueSwitchDirection direction);
    bool CanDisplayLeague(const League& league) const;
    float Edge(const TrophyRoadScrollerItem& item, float d) const;
    TrophyRoadManager* Manager() const;

    engine::Ref<TrophyRoadVerticalPooledScroller> _scroller;
    std::vector<engine::Ref<LeagueInfoButton>> _buttons;
    engine::Ref<LeagueInfoButton> _currentLeagueInfoButton;
    TrophyRoadScrollerItem* _prevLeagueScrollerItem = nullptr;
    TrophyRoadScrollableElement* _prevLeagueTrophyRoadScrollableElement = nullptr;
    TrophyRoadScrollerItem* _nextLeagueScrollerItem = nullptr;
    TrophyRoadScrollableElement* _nextLeagueTrophyRoadScrollableElement = nullptr;
};

/// In the champion league, the progress through the current cycle of islands: the completed
/// cups, one icon per island and the cycle's reward.
class CycleWidgetContainer : public engine::Behaviour {
public:
    static constexpr const char* CURRENT_CUP_COUNT = "{[CURRENT_CUP_COUNT]}";
    static constexpr const char* TOTAL_CUP_COUNT = "{[TOTAL_CUP_COUNT]}";
    static constexpr const char* DISPLAY = "display";
    static constexpr const char* DISPLAY_INSTANT = "displayInstant";
    static constexpr const char* HIDE = "hide";
    static constexpr const char* HIDE_INSTANT = "hideInstant";

    void Setup(const LeaguePtr& league, bool instant);
    void OnTrophyRoadSetLeagueEvent(TrophyRoadSetLeagueEvent event);
    void OnOpenTrophyRoadPage(const uiflow::Payload& payload);
    bool IsActive() const { return _isActive; }

    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::Text> title;
    /// One per island of a cycle, done up to the current island.
    std::vector<engine::Ref<ProgressIcon>> gauges;
    engine::Ref<RoadRewardView> resourceDisplayer;
    /// The widget's clips, by the names above, under this folder.
    std::string clipFolder;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CycleWidgetContainer);
    void Play(const char* clip);
    void ShowCycle();
    bool _isActive = false;
};

}  // namespace game

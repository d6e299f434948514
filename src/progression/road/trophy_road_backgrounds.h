#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "progression/road/road_types.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class IslandCycleScrollableElement;
class TrophyRoadScrollableElement;
class TrophyRoadVerticalPooledScroller;

/// One full-width backdrop behind a stretch of the road.
class ATrophyRoadBackground : public engine::Behaviour {
public:
    static constexpr const char* ThemePrefix = "Background_";

    engine::ui::RectTransform& RectTransform() const;
    glm::vec2 InitialPos() const { return _initialPos; }
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    void Init(glm::vec2 initialPos) { _initialPos = initialPos; }

protected:
    /// Applies the graphic theme ThemePrefix + `name`, when there is one.
    void ApplyTheme(const std::string& name);

private:
    REFLECT(ATrophyRoadBackground);
    glm::vec2 _initialPos{0, 0};
    glm::vec2 _size{0, 0};
};

/// The backdrop of a league's stretch, themed after the league.
class TrophyRoadLeagueBackground : public ATrophyRoadBackground {
public:
    void InitLeague(const LeaguePtr& league);
    const LeaguePtr& League() const { return _league; }

private:
    REFLECT(TrophyRoadLeagueBackground);
    LeaguePtr _league;
};

/// The backdrop of the weekly master league, themed after the week's theme.
class TrophyRoadWeeklyThemeBackground : public ATrophyRoadBackground {
public:
    void InitWeeklyTheme(const std::string& tagId);

private:
    REFLECT(TrophyRoadWeeklyThemeBackground);
};

/// The backdrop of a region of the current island; its look is its region's template.
class TrophyRoadIslandBackground : public ATrophyRoadBackground {
    REFLECT(TrophyRoadIslandBackground);
};

/// Lays one backdrop behind each stretch of the road and keeps the one under the viewport
/// pinned there until a neighbour reaches it, so that each stretch has a sticky backdrop.
class TrophyRoadBgsManager : public engine::Behaviour {
public:
    struct BackgroundPointer {
        engine::Ref<ATrophyRoadBackground> current;
        engine::Ref<ATrophyRoadBackground> next;
        engine::Ref<ATrophyRoadBackground> prev;
    };

    void Init(TrophyRoadVerticalPooledScroller& scroller);
    void RefreshIslandBackgrounds();
    /// Swaps the weekly backdrop for one of the new theme, sliding in from the left when
    /// animated.
    void ReplaceBackground(const std::string& weeklyThemeTagId, bool animated);

    const std::vector<engine::Ref<ATrophyRoadBackground>>& Backgrounds() const {
        return _backgrounds;
    }
    const BackgroundPointer& Pointer() const { return _backgroundPointer; }

    engine::Ref<TrophyRoadLeagueBackground> _trophyRoadBackgroundTemplate;
    engine::Ref<TrophyRoadWeeklyThemeBackground> _trophyRoadBackgroundWeeklyTemplate;
    engine::Ref<engine::ui::RectTransform> _parent;

private:
    REFLECT(TrophyRoadBgsManager);
    void InitBackgrounds();
    void RetrieveCurrentBackground();
    void UpdateCurrentBackgroundPosition();
    void ClampToNext();
    void ClampToPrevious();
    static void FitBackgroundSizeToLeagueSize(ATrophyRoadBackground& background);
    void ScrollerOnscrollEvent();
    /// A background from the template of the entry's region, named after its island and
    /// region; null (logged) when the template is missing or holds no road background.
    ATrophyRoadBackground* MakeIslandBackground(const IslandCycleScrollableElement& entry);
    bool UsesWeeklyBackground(const TrophyRoadScrollableElement& entry) const;
    engine::ui::RectTransform& Content() const;
    float ViewportHeight() const;
    engine::Routine SlideIn(engine::Ref<ATrophyRoadBackground> replacement,
                            engine::Ref<ATrophyRoadBackground> old);

    engine::Ref<TrophyRoadVerticalPooledScroller> _scroller;
    std::vector<engine::Ref<ATrophyRoadBackground>> _backgrounds;
    BackgroundPointer _backgroundPointer;
    LeaguePtr _weeklyLeague;
    LeaguePtr _myCurrentLeague;
    std::string _weeklyTheme;
    bool _initialised = false;
    engine::Routine _slide;
};

}  // namespace game

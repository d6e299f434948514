#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Currency;
namespace ui {
class UIStateMachine;
}  // namespace ui

/// The race lobby's header: it names the coming race (the trophy-road race number, the progress
/// in the endless cycle, or the event and its level) beside the league's or the event's picture.
/// The lobby refreshes it each time it opens.
class RaceTitleHeaderUI : public engine::Behaviour {
public:
    static constexpr const char* LevelState = "SubtitleImage";
    static constexpr const char* NoLevelState = "NoSubtitleImage";
    static constexpr const char* LevelStateNoImage = "SubtitleNoImage";
    static constexpr const char* NoLevelStateNoImage = "NoSubtitleNoImage";

    /// Fills the header for the lobby the game manager says is being built.
    void OnOpen();
    void UpdateUI(const std::string& title, const std::string& raceName, const std::string& sprite);

    engine::Ref<ui::UIStateMachine> stateMachine;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> raceText;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<Currency> trophies;
    std::string defaultEventSprite;
    bool useDefaultEventImage = true;

private:
    REFLECT(RaceTitleHeaderUI);
    /// The league lobby's race name and picture.
    struct LeagueRaceTitle {
        std::string text;
        std::string sprite;
    };

    void SetState(const char* state);
    LeagueRaceTitle LeagueTitle() const;
};

}  // namespace game

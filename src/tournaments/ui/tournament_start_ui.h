#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "tournaments/tournament_event.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::tournaments {

/// Greets a new tournament with its best reward and how long it still runs; its next button
/// goes on to the division page. It keeps the event it last showed: an opening with anything
/// but a tournament start leaves it as it was.
class TournamentStartUI : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* ENDS_IN_LOC = "ENDS_IN";
    static constexpr const char* FINISHED_LOC = "FINISHED";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentStart_New; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// "ENDS_IN" translated around the coloured time left, or "FINISHED" translated.
    static std::string RemainingTimeText(const Tournament& tournament, const std::string& colour);
    const TournamentEvent& ShownEvent() const { return _tournamentEvent; }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ui::Text> remainingTimeText;
    std::string remainingTimeColor = "FFCF01";

protected:
    void Awake() override;

private:
    REFLECT(TournamentStartUI);

    void OnNext();

    TournamentEvent _tournamentEvent;
};

}  // namespace game::tournaments

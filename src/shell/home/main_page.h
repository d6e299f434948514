#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game {

namespace uiflow {
class GraphicUIThemeApplier;
}
namespace events {
class EventBusScriptable;
struct RacesDownloadedEvent;
}  // namespace events

/// The home page (`MainPage`): it takes the colour theme of the home background in force each
/// time it opens, and its play button leads to the race lobby once the coming trophy-road race
/// is on the device. The popups that greet the player are the popup chain's, which listens to
/// the same screen.
class MainPage : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MainPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The play button: the lobby opens at once for a generated race, or once a hand-made race's
    /// content is downloaded.
    void OnPlayButtonClick();
    /// The address of the coming trophy-road race's template; empty for a generated race or one
    /// the catalogue lacks.
    std::string GetCurrentTrophyRoadRaceReference() const;
    /// The trophy-road race asked for at play is on the device: the lobby opens. An event's
    /// races are the event pages' business.
    void OnRacesDownloaded(events::RacesDownloadedEvent event);
    /// The theme applied at the last opening.
    const std::string& AppliedTheme() const { return _appliedTheme; }

    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    /// Restyles the page with the theme: the sky behind the background and the title. The
    /// page's own applier when left unset.
    engine::Ref<uiflow::GraphicUIThemeApplier> _themeApplier;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(MainPage);

    std::string _appliedTheme;
};

}  // namespace game

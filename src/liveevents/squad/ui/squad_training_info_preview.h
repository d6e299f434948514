#pragma once

#include <memory>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game::liveevents {

class SquadTrainingEvent;

/// A preview of the squad event that, once opened with the event, asks the game server for the
/// squad of the season the player last saw, showing its loading sign meanwhile. It answers to
/// the home page's id, and an opening without its parameter closes that id, so no screen holds
/// it yet. Main thread only.
class SquadTrainingInfoPreview : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        std::shared_ptr<SquadTrainingEvent> squadEvent;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MainPage; }
    /// With an `OpenParam`, starts `Initialize` in the background; with anything else, logs the
    /// payload's type and closes its id.
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// Shows `loading` until the last season's squad has been fetched; a fetch that throws
    /// leaves it shown.
    engine::Task<void> Initialize();
    /// The squad of the last saved status's season ("spooky24" when that status names none);
    /// nothing without a saved status.
    engine::Task<void> FetchOldSeason();

    static constexpr const char* FALLBACK_SEASON_ID = "spooky24";

    engine::Ref<engine::SceneObject> loading;

private:
    REFLECT(SquadTrainingInfoPreview);

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
};

}  // namespace game::liveevents

#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ordered_map.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {
class CustomAnalyticsManager;
namespace events {
class EventBusScriptable;
}  // namespace events
}  // namespace game

namespace game::tutorial {

class TutorialManagerAnim;
struct TutorialStepDoneEvent;

/// What the analytics say of one tutorial step.
struct TutorialAnalyticsData {
    std::string newName;
    /// The step's place among every step of the tutorial, from 0.
    int32_t globalIndex = -1;
    std::string legacyStepName;
    int32_t legacyStepIndex = -1;
    std::string stepDescription;
};

/// Reports each tutorial step the player finishes ("tutorial_step_completed"), with the
/// analytics record kept for its step id.
class TutorialAnalyticsController : public engine::Behaviour {
public:
    void OnTutorialStepDone(TutorialStepDoneEvent event);
    /// Gives every step of the tutorial a record, numbering them in tutorial order.
    void UpdateSteps();

    engine::Ref<TutorialManagerAnim> tutorialManagerAnim;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    engine::OrderedMap<std::string, TutorialAnalyticsData> analyticsDataByTutorialStepId;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialAnalyticsController);

    engine::Lazy<CustomAnalyticsManager> _customAnalytics;
    bool _listening = false;
};

}  // namespace game::tutorial

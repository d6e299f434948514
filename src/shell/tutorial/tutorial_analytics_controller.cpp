/*
 * Reports each finished tutorial step to analytics, with the names and indexes kept for it in a
 * table keyed by step id. The controller listens on the event bus from Start until it is
 * destroyed, and each event leads to one lookup and at most one report. UpdateSteps works on the
 * same table from the other side, numbering the entries by the order of the tutorial manager's
 * sections and steps. A step has to be in the table before it finishes, or its report is dropped
 * with an error.
 */
#include "shell/tutorial/tutorial_analytics_controller.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "shell/tutorial/tutorial_manager_anim.h"

namespace game::tutorial {

REGISTER_TYPE(TutorialAnalyticsData) {
    type.FullName("Game.Tutorial.TutorialAnalyticsData");
    type.Field("newName", &TutorialAnalyticsData::newName);
    type.Field("globalIndex", &TutorialAnalyticsData::globalIndex);
    type.Field("legacyStepName", &TutorialAnalyticsData::legacyStepName);
    type.Field("legacyStepIndex", &TutorialAnalyticsData::legacyStepIndex);
    type.Field("stepDescription", &TutorialAnalyticsData::stepDescription);
}

REGISTER_TYPE(TutorialAnalyticsController, engine::Behaviour) {
    using C = TutorialAnalyticsController;
    type.FullName("Game.Tutorial.TutorialAnalyticsController");
    type.Field("tutorialManagerAnim", &C::tutorialManagerAnim);
    type.Field("eventBusScriptable", &C::eventBusScriptable);
    type.Field("analyticsDataByTutorialStepId", &C::analyticsDataByTutorialStepId);
}

void TutorialAnalyticsController::Awake() {
    _customAnalytics = ManagerLookup<CustomAnalyticsManager>();
}

void TutorialAnalyticsController::Start() {
    if (!eventBusScriptable) return;
    eventBusScriptable->GetEventBus().AddListener(this,
                                                  &TutorialAnalyticsController::OnTutorialStepDone);
    // Remembers that the listener was really added: an object destroyed before Start, or started
    // without a bus, has nothing to remove.
    _listening = true;
}

void TutorialAnalyticsController::OnDestroy() {
    if (_listening && eventBusScriptable) {
        eventBusScriptable->GetEventBus().RemoveListener(
            this, &TutorialAnalyticsController::OnTutorialStepDone);
    }
    engine::Behaviour::OnDestroy();
}

void TutorialAnalyticsController::OnTutorialStepDone(TutorialStepDoneEvent event) {
    if (!event.tutorialStep) return;
    const TutorialAnimatedStep& step = *event.tutorialStep;
    // The key is the step id alone, without the section, so steps of two sections sharing an id
    // would share one entry.
    const auto found = analyticsDataByTutorialStepId.find(step.TutorialStepId());
    if (found == analyticsDataByTutorialStepId.end()) {
        engine::Log::Error("TutorialStep " + step.TutorialStepId() + " of Section " +
                               step.SectionId() +
                               " has not been found in the analytics data dictionary",
                           "TutorialAnalyticsController");
        return;
    }
    const TutorialAnalyticsData& data = found->second;
    if (CustomAnalyticsManager* analytics = _customAnalytics.Get()) {
        analytics->TutorialStepComplete(step.SectionId(), step.TutorialStepId(), data.globalIndex,
                                        data.stepDescription, data.legacyStepName,
                                        data.legacyStepIndex);
    }
}

// Numbers run on across sections: with sections of two and three steps, the first gets 0 and 1,
// the second 2, 3 and 4. Entries whose step is no longer in any section are left as they are.
void TutorialAnalyticsController::UpdateSteps() {
    if (!tutorialManagerAnim) return;
    int32_t count = 0;
    for (TutorialSection& section : tutorialManagerAnim->TutorialSections()) {
        for (const TutorialAnimatedStep& step : section.TutorialSteps()) {
            auto found = analyticsDataByTutorialStepId.find(step.TutorialStepId());
            if (found == analyticsDataByTutorialStepId.end()) {
                // A new entry gets only its name and index here; the description and legacy fields
                // keep their defaults until filled in.
                TutorialAnalyticsData data;
                data.newName = step.TutorialStepId();
                data.globalIndex = count;
                analyticsDataByTutorialStepId.emplace(step.TutorialStepId(), data);
            } else {
                // Only the index moves, so names and descriptions entered for a known step survive
                // a reordering.
                found.value().globalIndex = count;
            }
            // Counted for known and new steps alike, so the index is the step's position in the
            // whole tutorial.
            ++count;
        }
    }
}

}  // namespace game::tutorial

/*
 * Decides whether a tutorial step may play and records when it has been done. A section hands
 * itself to its steps in Initialize, which must run before anything that needs the section id or
 * saves progress. Done state lives in two places: a flag on the step, which lasts as long as the
 * object, and the tutorial inventory, keyed by section id and step id. Done and UnDone set the
 * flag directly and reach the inventory through the section's MarkStepsAs, while IsAvailable
 * consults both before the remote table and the unlock conditions.
 */
#include "shell/tutorial/tutorial_step.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/unlock/unlock_condition.h"
#include "shell/tutorial/tutorial_inventory.h"

namespace game::tutorial {

REGISTER_TYPE(TechnicalParameters) {
    type.Field("delay", &TechnicalParameters::delay);
    type.Field("checkpoint", &TechnicalParameters::checkpoint);
    type.Field("overrideSortingOrder", &TechnicalParameters::overrideSortingOrder);
    type.Field("canNotBeDoneByCheckTutorialStep",
               &TechnicalParameters::canNotBeDoneByCheckTutorialStep);
    type.Field("canBeTriggeredSeveralTime", &TechnicalParameters::canBeTriggeredSeveralTime);
}

REGISTER_TYPE(TutorialAnimatedStep) {
    using S = TutorialAnimatedStep;
    type.Field("tutorialStepId", &S::tutorialStepId);
    // The class has no setter for _index, which stays -1 unless this field fills it. Done and
    // UnDone use it as a position in the section's tutorialSteps, so it has to match the step's
    // place in that list.
    type.Field("Index", &S::_index);
    type.Field("tutorialCharacterTemplateReference", &S::tutorialCharacterTemplateReference);
    type.Field("tutorialTextLocaKey", &S::tutorialTextLocaKey);
    type.Field("tapToContinue", &S::tapToContinue);
    type.Field("technicalParameters", &S::technicalParameters);
    type.Field("unlockConditions", &S::unlockConditions);
}

REGISTER_TYPE(TutorialSection) {
    type.Field("tutorialSectionId", &TutorialSection::tutorialSectionId);
    type.Field("unlockConditions", &TutorialSection::unlockConditions);
    type.Field("tutorialSteps", &TutorialSection::tutorialSteps);
}

namespace {

constexpr const char* LOG_EMITTER = "TutorialAnimatedStep";

const char* YesNo(bool value) { return value ? "True" : "False"; }

void Debug(bool enabled, const std::string& line) {
    if (enabled) engine::Log::Info(line, LOG_EMITTER);
}

}  // namespace

// Keeps the section's address, so the section must stay at the same place in memory afterwards.
void TutorialAnimatedStep::Initialize(TutorialSection* section) {
    _tutorialSection = section;
    _hasBeenDoneThisSession = false;
}

const std::string& TutorialAnimatedStep::SectionId() const {
    // The function returns a reference, so the fallback for a step without a section must outlive
    // the call.
    static const std::string none;
    return _tutorialSection ? _tutorialSection->TutorialSectionId() : none;
}

std::string TutorialAnimatedStep::FullId() const { return SectionId() + "." + tutorialStepId; }

bool TutorialAnimatedStep::HasBeenDoneOnline() const {
    return data::TutorialInventory::IsStepDone(SectionId(), tutorialStepId);
}

// Each failing test returns at once, so the debug trace ends with the test that refused the step.
bool TutorialAnimatedStep::IsAvailable(bool debugLog) {
    const std::string& id = tutorialStepId;
    Debug(debugLog, "[DEBUG]" + id + " IsAvailable ::");
    const bool several = technicalParameters.canBeTriggeredSeveralTime;
    Debug(debugLog, "[DEBUG]" + id + "  HasBeenDoneThisSession ? " +
                        YesNo(_hasBeenDoneThisSession) +
                        (several ? " (Should be ignored by CanBeTriggerSeveralTime)" : ""));
    if (_hasBeenDoneThisSession && !several) return false;
    const bool online = HasBeenDoneOnline();
    Debug(debugLog, "[DEBUG]" + id + "  HasBeenDoneOnline ? " + YesNo(online));
    if (online) return false;
    const bool remote = IsStepAvailableFromRemote();
    Debug(debugLog, "[DEBUG]" + id + "  IsStepAvailableFromRemote ? " + YesNo(remote));
    if (!remote) return false;
    for (const auto& condition : unlockConditions) {
        // A null condition counts as locked and is traced as "(none)".
        const bool unlocked = condition && condition->IsUnlocked();
        Debug(debugLog, "[DEBUG] " + (condition ? condition->Name() : std::string("(none)")) +
                            " ? " + YesNo(unlocked));
        if (!unlocked) return false;
    }
    return !unlockConditions.empty();
}

// Both flags start true, so a step that no row has named yet passes, also while there is no game
// data. A step switched off by an earlier table stays off if the current rows no longer name it.
bool TutorialAnimatedStep::IsStepAvailableFromRemote() {
    const auto gameData = gamedata::GameDataLoader::GetGameData();
    const auto& rows = gameData ? gameData->TutorialStepsConfig().TutorialItems : nullptr;
    if (rows) {
        for (const gamedata::SerializedTutorialStepItem& row : *rows) {
            if (row.StepName() == SectionId()) _isSectionAvailable = row.Enabled();
            if (row.StepName() == tutorialStepId) _isStepAvailable = row.Enabled();
        }
    }
    return _isSectionAvailable && _isStepAvailable;
}

void TutorialAnimatedStep::Done() {
    if (technicalParameters.checkpoint && _tutorialSection)
        _tutorialSection->MarkStepsAs(_index, true);
    _hasBeenDoneThisSession = true;
}

// Clears the saved state whether or not the step is a checkpoint. Earlier steps of the section
// lose their saved state too, but keep their own session flags.
void TutorialAnimatedStep::UnDone() {
    if (_tutorialSection) _tutorialSection->MarkStepsAs(_index, false);
    _hasBeenDoneThisSession = false;
}

void TutorialAnimatedStep::UpdateTechnicalValues() {
    if (!tapToContinue || !technicalParameters.canBeTriggeredSeveralTime) return;
    engine::Log::Error(tutorialStepId + " (of section " + SectionId() +
                           ") can't be have CanBeTriggeredSeveralTime = TRUE because "
                           "tapToContinue is already TRUE. The current tutorial system can not "
                           "handle both at the same time",
                       LOG_EMITTER);
    technicalParameters.canBeTriggeredSeveralTime = false;
}

void TutorialSection::Initialize() {
    for (TutorialAnimatedStep& step : tutorialSteps) step.Initialize(this);
}

bool TutorialSection::IsAvailable() {
    for (const auto& condition : unlockConditions) {
        if (!condition || !condition->IsUnlocked()) return false;
    }
    return true;
}

void TutorialSection::MarkStepsAs(int32_t stepIndex, bool done) {
    // With 5 steps and stepIndex 2, steps 0, 1 and 2 are marked; an index past the end stops at
    // the last step.
    for (int32_t i = 0; i <= stepIndex && i < int32_t(tutorialSteps.size()); ++i) {
        const std::string& stepId = tutorialSteps[size_t(i)].TutorialStepId();
        if (done)
            data::TutorialInventory::MarkStepAsDone(tutorialSectionId, stepId);
        else
            data::TutorialInventory::MarkStepAsUnDone(tutorialSectionId, stepId);
    }
    data::TutorialInventory::Save();
}

}  // namespace game::tutorial

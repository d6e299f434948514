#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::gamedata {
class UnlockCondition;
}  // namespace game::gamedata

namespace game::tutorial {

class TutorialSection;

/// How a step runs, beyond what it shows.
struct TechnicalParameters {
    /// Seconds of game time between the step's choice and its start.
    float delay = 0;
    /// Finishing the step saves it and every earlier step of its section.
    bool checkpoint = false;
    /// Not 0: the dimming background draws at this sorting order.
    int32_t overrideSortingOrder = 0;
    /// While the step runs undone, a new check does not replace it.
    bool canNotBeDoneByCheckTutorialStep = false;
    /// The step may run again once done in memory, but not once saved.
    bool canBeTriggeredSeveralTime = false;
};

/// One step of a section: what the panel shows (a character, a text, a tap prompt), when it
/// may play (its unlock conditions and the remote switches) and how it runs. Authored in the
/// scene; the section and the done flags are set at start. Lives as long as its manager.
class TutorialAnimatedStep {
public:
    void Initialize(TutorialSection* section);
    /// Not done (or allowed again), not saved, switched on remotely, and every unlock condition
    /// unlocked; a step without conditions is never available. `debugLog` writes each test.
    bool IsAvailable(bool debugLog = false);
    /// Walks the remote table: the last row naming the section and the last naming the step
    /// decide; both stay as last seen when no row names them.
    bool IsStepAvailableFromRemote();
    /// Marks the step done in memory and, for a checkpoint, saves its section up to it.
    void Done();
    void UnDone();
    /// Clears `canBeTriggeredSeveralTime` on a tap-to-continue step, with an error.
    void UpdateTechnicalValues();

    const std::string& TutorialStepId() const { return tutorialStepId; }
    /// The section id, a dot and the step id.
    std::string FullId() const;
    int32_t Index() const { return _index; }
    const engine::AssetReference& TutorialCharacterTemplateReference() const {
        return tutorialCharacterTemplateReference;
    }
    const std::string& TutorialTextLocaKey() const { return tutorialTextLocaKey; }
    bool TapToContinue() const { return tapToContinue; }
    const TechnicalParameters& GetTechnicalParameters() const { return technicalParameters; }
    const std::vector<engine::Ref<gamedata::UnlockCondition>>& UnlockConditions() const {
        return unlockConditions;
    }
    TutorialSection* Section() const { return _tutorialSection; }
    const std::string& SectionId() const;
    bool SortingOrderIsOverrode() const { return technicalParameters.overrideSortingOrder != 0; }
    bool HasBeenDoneThisSession() const { return _hasBeenDoneThisSession; }
    bool HasBeenDoneOnline() const;
    bool IsDone() const { return _hasBeenDoneThisSession || HasBeenDoneOnline(); }

    // Authored values.
    std::string tutorialStepId;
    engine::AssetReference tutorialCharacterTemplateReference;
    std::string tutorialTextLocaKey;
    bool tapToContinue = false;
    TechnicalParameters technicalParameters;
    std::vector<engine::Ref<gamedata::UnlockCondition>> unlockConditions;

private:
    REFLECT(TutorialAnimatedStep);

    int32_t _index = -1;
    TutorialSection* _tutorialSection = nullptr;
    bool _hasBeenDoneThisSession = false;
    bool _isSectionAvailable = true;
    bool _isStepAvailable = true;
};

/// An ordered list of steps with the conditions under which the section is considered at all;
/// its id also names the panel's animation state for it.
class TutorialSection {
public:
    void Initialize();
    /// Every unlock condition unlocked; an empty list always holds.
    bool IsAvailable();
    /// Sets the saved state of the steps 0 to `stepIndex` and saves once (also for -1).
    void MarkStepsAs(int32_t stepIndex, bool done);

    const std::string& TutorialSectionId() const { return tutorialSectionId; }
    std::vector<TutorialAnimatedStep>& TutorialSteps() { return tutorialSteps; }
    const std::vector<TutorialAnimatedStep>& TutorialSteps() const { return tutorialSteps; }

    std::string tutorialSectionId;
    std::vector<engine::Ref<gamedata::UnlockCondition>> unlockConditions;
    std::vector<TutorialAnimatedStep> tutorialSteps;

private:
    REFLECT(TutorialSection);
};

}  // namespace game::tutorial

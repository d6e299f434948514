#pragma once

#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace game::tutorial::data {

/// The saved steps of one section.
struct TutorialSectionData {
    std::string tutorialSectionId;
    /// In save order, without duplicates.
    std::vector<std::string> tutorialStepsDone;
};

/// What the player has done of the tutorial, as saved: a section appears once it has a saved
/// step, in the order sections were first saved.
struct TutorialInventoryItem {
    std::vector<TutorialSectionData> stepsDoneBySectionId;

    /// The saved step ids of `sectionId` (exact, case-sensitive; the first matching entry), or
    /// null when the section has none.
    const std::vector<std::string>* TryGetValue(const std::string& sectionId) const;
    std::vector<std::string>* TryGetValue(const std::string& sectionId);
};

/// The tutorial steps saved as done, under "tutorial.inventory" of the player's progress, which
/// is uploaded with the rest. Marking changes only memory; `Save` writes. A stored record that
/// cannot be read counts as empty (the data cache keeps the unreadable text aside and logs it).
/// Main thread only.
class TutorialInventory {
public:
    static constexpr const char* TUTORIAL_INVENTORY = "tutorial.inventory";

    static void Load();
    static void Save();
    /// Loads first when nothing was loaded yet.
    static bool IsStepDone(const std::string& sectionId, const std::string& stepId);
    /// Appends the step to its section's entry unless listed; a new section goes at the end.
    static void MarkStepAsDone(const std::string& sectionId, const std::string& stepId);
    static void MarkStepAsUnDone(const std::string& sectionId, const std::string& stepId);
    /// Forgets every saved step and saves.
    static void ClearAll();
    /// The loaded record; loads first when needed.
    static const TutorialInventoryItem& Loaded();
    /// Drops what was loaded, so that the next use reads the store again (a new main scene, a
    /// test).
    static void Forget();

private:
    static TutorialInventoryItem& Item();
};

}  // namespace game::tutorial::data

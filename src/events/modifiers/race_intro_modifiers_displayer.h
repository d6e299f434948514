#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/modifiers/modifiers_displayer.h"

namespace engine::ui {
class LayoutGroup;
}

namespace game::events {

/// The rule cards of the race intro: filled hidden as the in-race page opens, then popping in
/// one after the other once the race manager starts the intro, from `initialDelay` seconds on,
/// `delayInBetween` apart. It listens to the intro for as long as it lives. Main thread only.
class RaceIntroModifiersDisplayer : public ModifiersDisplayer {
public:
    void AddRestrictions(const std::vector<std::shared_ptr<Restriction>>& restrictions) override;
    /// Schedules the spawn of every card in use; nothing without one.
    void OnStartIntro();

    engine::Ref<engine::ui::LayoutGroup> layoutGroup;
    float initialDelay = 1.5f;
    float delayInBetween = 0.33f;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// A card waits hidden for its turn in the intro.
    void Reveal(ModifierDisplayer& card) override;

private:
    REFLECT(RaceIntroModifiersDisplayer);

    engine::Routine SpawnRoutine(int32_t cards);

    engine::Routine _spawn;
};

}  // namespace game::events

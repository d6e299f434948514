#pragma once

#include <cstdint>
#include <memory>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/runtime/characters/character_ui_display_event.h"

namespace game {

class CharacterAnimator;
namespace deterministic {
class PermaBoostItemData;
}
namespace permaboost {
class PermaBoostController;
}

/// The champ of a screen's champ view, answering `CharacterUIDisplayEvent`: it shows or hides
/// itself and plays a perma-boost's effects for a few seconds, kept in place every frame. Only
/// a view that is active (lent to a screen) listens.
class CharacterUIDisplay : public engine::Behaviour {
public:
    static constexpr float PERMA_BOOST_DISPLAY_SECONDS = 3;

    void OnDisplayEvent(CharacterUIDisplayEvent& event);
    bool IsShowingPermaBoost() const { return _showing; }

    engine::Ref<engine::SceneObject> displayRoot;
    engine::Ref<permaboost::PermaBoostController> permaBoostController;
    engine::Ref<CharacterAnimator> characterAnimator;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(CharacterUIDisplay);

    void ShowPermaBoost(std::shared_ptr<deterministic::PermaBoostItemData> boost);
    void EndPermaBoost();
    engine::Routine PermaBoostRoutine(std::shared_ptr<deterministic::PermaBoostItemData> boost);

    engine::Routine _routine;
    bool _showing = false;
};

}  // namespace game

/*
 * Shows a gadget's stacks as a row of arrows, one arrow for each stack. Init lights the starting
 * stacks, empties the rest up to the maximum, hides the surplus arrows and then listens on the
 * racer's bus. From then on OnStacking turns each change of count into arrow states. An arrow
 * plays its clips by name and can hold one back until it is enabled.
 */
#include "race/runtime/hud/gadget_stacking_ui.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/gadgets/gadget_events.h"

namespace game {

REGISTER_TYPE(GadgetStackingArrowUI, engine::Behaviour) {
    using A = GadgetStackingArrowUI;
    type.Field("yummyStackAnimation", &A::yummyStackAnimation, engine::FieldFlags::Optional);
    type.Field("yummyStackAdd", &A::yummyStackAdd);
    type.Field("yummyStackRemove", &A::yummyStackRemove);
    type.Field("yummyStackUse", &A::yummyStackUse);
    type.Field("yummyStackIdleEmpty", &A::yummyStackIdleEmpty);
    type.Field("yummyStackIdleActivate", &A::yummyStackIdleActivate);
    type.Method("OnStackAddEnd", &A::OnStackAddEnd);
}

// The order of this list is the stack order: index 0 is the first stack.
REGISTER_TYPE(GadgetStackingUI, engine::Behaviour) {
    type.Field("gadgetStackingArrows", &GadgetStackingUI::gadgetStackingArrows);
}

// A missing player or an empty clip name plays nothing.
void GadgetStackingArrowUI::Play(const std::string& clip) {
    engine::animation::ClipPlayer* player = yummyStackAnimation.Get();
    if (player && !clip.empty()) player->Play(clip);
}

// While the arrow is inactive in the hierarchy the clip is kept for OnEnable. A later request
// replaces the kept one, and a clip played at once discards it.
void GadgetStackingArrowUI::PlayInitial(const std::string& clip) {
    if (IsActiveInHierarchy()) {
        _pendingAnimation.clear();
        Play(clip);
    } else {
        _pendingAnimation = clip;
    }
}

void GadgetStackingArrowUI::OnEnable() {
    if (_pendingAnimation.empty()) return;
    const std::string clip = std::move(_pendingAnimation);
    // A moved-from string has no guaranteed content, so it is cleared to keep the clip from
    // playing again at the next enable.
    _pendingAnimation.clear();
    Play(clip);
}

// Runs the action on the arrows from `from` up to but not including `to`. Both ends are limited to
// the list, so counts beyond the arrows present are accepted: with 5 arrows, 3 to 8 visits indices
// 3 and 4. An empty or reversed range does nothing.
template <class F>
void GadgetStackingUI::ForArrows(int32_t from, int32_t to, F action) {
    const int32_t count = int32_t(gadgetStackingArrows.size());
    for (int32_t i = std::max(0, from); i < std::min(to, count); ++i) {
        if (GadgetStackingArrowUI* arrow = gadgetStackingArrows[size_t(i)].Get()) action(*arrow);
    }
}

void GadgetStackingUI::Init(Character* character, int32_t maximum, int32_t start) {
    // This also guards the clamp below, which is undefined for a negative maximum.
    if (maximum <= 0) {
        GetSceneObject().SetActive(false);
        return;
    }
    GetSceneObject().SetActive(true);
    // A start of 5 with a maximum of 3 becomes 3, so every arrow in use begins lit and the empty
    // range is void.
    start = std::clamp(start, 0, maximum);
    // The listener comes off the former racer before _character changes, as its bus cannot be
    // reached afterwards. It also keeps a second Init on the same racer from listening twice.
    if (Character* held = _character.Get()) {
        held->EventBus().RemoveListener(this, &GadgetStackingUI::OnStacking);
    }
    _character = character;
    ForArrows(0, start, [](GadgetStackingArrowUI& arrow) {
        arrow.GetSceneObject().SetActive(true);
        arrow.InitActivateState();
    });
    ForArrows(start, maximum, [](GadgetStackingArrowUI& arrow) {
        arrow.GetSceneObject().SetActive(true);
        arrow.InitEmptyState();
    });
    ForArrows(maximum, int32_t(gadgetStackingArrows.size()),
              [](GadgetStackingArrowUI& arrow) { arrow.GetSceneObject().SetActive(false); });
    if (character) character->EventBus().AddListener(this, &GadgetStackingUI::OnStacking);
}

void GadgetStackingUI::OnStacking(deterministic::GadgetStackingEvent& event) {
    const int32_t p = event.PreviousStackCount();
    const int32_t n = event.NextStackCount();
    using Type = deterministic::GadgetStackingEvent::StackingTypeEnum;
    if (event.StackingType() == Type::Using) {
        // With a previous count of 2 and a next count of 3, arrows 0 and 1 take the use state and
        // arrow 2 the add state.
        ForArrows(0, std::min(p, n),
                  [](GadgetStackingArrowUI& arrow) { arrow.SetStackUseState(); });
        if (n > p) ForArrows(p, n, [](GadgetStackingArrowUI& arrow) { arrow.SetStackAddState(); });
        return;
    }
    // The idle state goes first because the ranges overlap: from 3 to 1, arrows 0 to 2 become idle
    // and then 1 and 2 take the remove state. The other way round, idle would override the
    // removal.
    ForArrows(0, p, [](GadgetStackingArrowUI& arrow) { arrow.SetIdleActivateState(); });
    if (p > n) ForArrows(n, p, [](GadgetStackingArrowUI& arrow) { arrow.SetStackRemoveState(); });
}

void GadgetStackingUI::OnDestroy() {
    if (Character* held = _character.Get()) {
        held->EventBus().RemoveListener(this, &GadgetStackingUI::OnStacking);
    }
}

}  // namespace game

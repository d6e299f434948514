#pragma once

#include <memory>
#include <string>

#include "collection/emoji_animation/emoji_animator.h"
#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class Animator;
class ClipPlayer;
}  // namespace engine::animation

namespace game {

class CharacterEmojiDisplayer;

/// One emoji as a champ shows it: the prefab address of its animation.
struct EmojiItemData {
    std::string id;
    std::string animationAddress;
};

/// Asks a displayer to show an emoji.
struct EmojiDisplayEvent : events::IEvent {
    std::shared_ptr<const EmojiItemData> emojiItemData;
    engine::Ref<CharacterEmojiDisplayer> displayer;
};

/// A displayer's emoji has been shown to its end.
struct CharacterEmojiFinishDisplayEvent : events::IEvent {
    engine::Ref<CharacterEmojiDisplayer> displayer;
};

/// The speech bubble over a champ: its controller opens while "Displayed" holds, and its clip
/// calls `EndAnimationCallback` once it is open.
class CharacterEmojiAnimator : public engine::Behaviour {
public:
    /// Called by the bubble's opening clip once the bubble is open.
    void EndAnimationCallback() { onCanStartEmojiAnim.Invoke(); }
    engine::animation::Animator* Animator() const { return animator.Get(); }

    engine::Ref<engine::animation::Animator> animator;
    engine::Signal<> onCanStartEmojiAnim;

private:
    REFLECT(CharacterEmojiAnimator);
};

}  // namespace game

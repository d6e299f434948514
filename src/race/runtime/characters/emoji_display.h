#pragma once

#include <memory>
#include <string>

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

/// The animation of one emoji: its in-race clip, played once, with a notice at its end.
class EmojiAnimator : public engine::Behaviour {
public:
    void SetInRaceAnimation() { _clip = inRaceClip; }
    void Play();
    bool IsPlaying() const { return _playing; }

    std::string inRaceClip;
    engine::Ref<engine::animation::ClipPlayer> player;
    engine::Signal<> animCompletedEvent;

private:
    REFLECT(EmojiAnimator);
    void OnClipEnded(std::string clip);

    std::string _clip;
    bool _playing = false;
};

/// The speech bubble over a champ: its controller opens while "Displayed" holds, and its clip
/// calls `CanStartEmojiAnim` once it is open.
class CharacterEmojiAnimator : public engine::Behaviour {
public:
    /// Called by the bubble's opening clip.
    void CanStartEmojiAnim() { onCanStartEmojiAnim.Invoke(); }

    engine::Ref<engine::animation::Animator> animator;
    engine::Signal<> onCanStartEmojiAnim;

private:
    REFLECT(CharacterEmojiAnimator);
};

}  // namespace game

#pragma once

#include <map>
#include <string>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "core/managers/manager.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::emoji {

/// One face of the themed emoji set: its sprite and its kind.
class Emoji {
public:
    Emoji() = default;
    Emoji(std::string sprite, EmojiEnum kind) : sprite(std::move(sprite)), emojiEnum(kind) {}

    const std::string& EmojiSprite() const { return sprite; }
    EmojiEnum GetEmojiEnum() const { return emojiEnum; }
    void ChangeEmojiSprite(std::string newSprite) { sprite = std::move(newSprite); }
    /// Takes the theme's sprite of this face's kind.
    void ChangeEmojiSprite(const EmojiTheme& theme) { sprite = theme.GetSprite(emojiEnum); }

    std::string sprite;
    EmojiEnum emojiEnum = EmojiEnum::Smile;

private:
    REFLECT(Emoji);
};

/// A face with the emotion it stands for and its weight. A data asset kept with the themed set.
class EmojiWeight : public engine::Object {
public:
    std::string uniqueId;
    Emoji emoji;
    EmojiItemData::EmotionEnum emotion = EmojiItemData::EmotionEnum::Happy;
    float weight = 0;

private:
    REFLECT(EmojiWeight);
};

/// The themed emoji set: the six basic faces, found by the name of their sprite, whose sprites
/// a theme can swap at once. A manager of a scene. Main thread only.
class EmojiPlayerManager : public AMonoManager {
public:
    int32_t EmojiCount() const { return static_cast<int32_t>(_emojiDictionary.size()); }
    /// The faces, one per sprite name (a later face of a name replaces the earlier).
    std::vector<Emoji*> Emojis();
    /// Gives every face the theme's sprite of its kind.
    void SelectEmojiTheme(const EmojiTheme& theme);

    std::vector<Emoji> emojis;

protected:
    void OnStart() override;

private:
    REFLECT(EmojiPlayerManager);
    void Index();

    std::map<std::string, Emoji*> _emojiDictionary;
};

}  // namespace game::emoji

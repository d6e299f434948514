/*
 * Registers the emotion enum and the themed face types for reflection, and runs the manager that
 * holds the faces. On start the manager indexes its `emojis` by sprite name; the list it hands out
 * is built from that index, while a theme change walks `emojis` directly.
 */
#include "collection/emoji/emoji_player_manager.h"

#include "engine/reflect/type_registry.h"

namespace game::emoji {

REGISTER_TYPE(EmojiItemData::EmotionEnum) {
    using E = EmojiItemData::EmotionEnum;
    type.Value("Happy", E::Happy);
    type.Value("Sad", E::Sad);
    type.Value("Mad", E::Mad);
    type.Value("Troll", E::Troll);
    type.Value("Thoughtfull", E::Thoughtfull);
}

REGISTER_TYPE(Emoji) {
    type.Field("sprite", &Emoji::sprite);
    type.Field("emojiEnum", &Emoji::emojiEnum);
}

REGISTER_TYPE(EmojiWeight, engine::Object) {
    // The registered name is a string of its own and doesn't follow the C++ namespace or class
    // name.
    type.FullName("Pellwick.Emoji.EmojiWeight");
    type.Field("uniqueId", &EmojiWeight::uniqueId);
    type.Field("emoji", &EmojiWeight::emoji);
    type.Field("emotion", &EmojiWeight::emotion, engine::Optional);
    type.Field("weight", &EmojiWeight::weight, engine::Optional);
}

REGISTER_TYPE(EmojiPlayerManager, AMonoManager) {
    type.FullName("Pellwick.Emoji.EmojiPlayerManager");
    type.Field("emojis", &EmojiPlayerManager::emojis);
}

void EmojiPlayerManager::OnStart() {
    // The index is filled before the manager reports itself started.
    Index();
    SetIsStarted(true);
}

void EmojiPlayerManager::Index() {
    _emojiDictionary.clear();
    // The map holds pointers to elements of `emojis`, so they last only while that vector isn't
    // resized or reassigned.
    for (Emoji& emoji : emojis) _emojiDictionary[emoji.EmojiSprite()] = &emoji;
}

std::vector<Emoji*> EmojiPlayerManager::Emojis() {
    std::vector<Emoji*> values;
    values.reserve(_emojiDictionary.size());
    // The map is walked in key order, so faces come sorted by indexed sprite name, not in the
    // order of `emojis`.
    for (const auto& [name, emoji] : _emojiDictionary) values.push_back(emoji);
    return values;
}

void EmojiPlayerManager::SelectEmojiTheme(const EmojiTheme& theme) {
    for (Emoji& emoji : emojis) emoji.ChangeEmojiSprite(theme);
}

}  // namespace game::emoji

/*
 * Turns rows of the emoji table into objects that answer for emotion, rarity, translated text,
 * sprite, ownership and unlock league. The constructor parses and builds what the row alone can
 * give. Rarity, texts, sprite and league are looked up on demand and kept in the object, several
 * of them in mutable members filled by const methods, so even a read can write. Two name tables
 * tie cell texts to enum values, and serve both the parsers and the column declarations made while
 * the program's statics are initialised.
 */
#include "collection/emoji/emoji_item_data.h"

#include <utility>

#include "collection/emoji/emoji_inventory_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "gadgets/scriptable_manager.h"
#include "gamedata/balancing_check.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/loot/availability_data_generator.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::emoji {
namespace {

using Emotion = EmojiItemData::EmotionEnum;

// Both the declared column values and ParseEmotion read this table, so a new emotion added here is
// accepted and parsed together. The enum's type registration in emoji_player_manager.cpp repeats
// the same spellings and has to be kept in step. Being constexpr, the table is ready before the
// initialiser of `emotions` uses it.
constexpr std::pair<const char*, Emotion> kEmotions[] = {{"Happy", Emotion::Happy},
                                                         {"Sad", Emotion::Sad},
                                                         {"Mad", Emotion::Mad},
                                                         {"Troll", Emotion::Troll},
                                                         {"Thoughtfull", Emotion::Thoughtfull}};

std::vector<std::string> EmotionNames() {
    std::vector<std::string> names;
    for (const auto& [name, emotion] : kEmotions) names.emplace_back(name);
    return names;
}
// The variable exists for its initialiser: the comma expression runs both declarations during
// static initialisation and then yields true. Two tables share the EMOTION column name, so each
// needs its own declaration.
const bool emotions =
    (gamedata::DeclareColumnValues<gamedata::SerializedEmojiItem>("EMOTION", EmotionNames()),
     gamedata::DeclareColumnValues<gamedata::SerializedEmojiAISituationPoolItem>("EMOTION",
                                                                                 EmotionNames()),
     true);

constexpr std::pair<const char*, EmojiSituation> kSituations[] = {
    {"StartRace", EmojiSituation::StartRace},
    {"UseGadget", EmojiSituation::UseGadget},
    {"Overtaken", EmojiSituation::Overtaken},
    {"Overtake", EmojiSituation::Overtake},
    {"AnswerPlayer", EmojiSituation::AnswerPlayer},
    {"EndRaceWin", EmojiSituation::EndRaceWin},
    {"EndRaceLose", EmojiSituation::EndRaceLose},
    {"OvertakeFirst", EmojiSituation::OvertakeFirst}};

// A situation of no name here would be read as the start of a race.
std::vector<std::string> SituationNames() {
    std::vector<std::string> names;
    for (const auto& [name, situation] : kSituations) names.emplace_back(name);
    return names;
}
// Three tables have a SITUATION_ID column; a further table that uses situations needs its own
// declaration here.
const bool situations =
    (gamedata::DeclareColumnValues<gamedata::SerializedEmojiAutoTriggerItem>("SITUATION_ID",
                                                                             SituationNames()),
     gamedata::DeclareColumnValues<gamedata::SerializedEmojiAISituation>("SITUATION_ID",
                                                                         SituationNames()),
     gamedata::DeclareColumnValues<gamedata::SerializedEmojiAISituationPoolItem>("SITUATION_ID",
                                                                                 SituationNames()),
     true);

}  // namespace

EmojiItemData::EmojiItemData(gamedata::SerializedEmojiItem row,
                             gamedata::RequirementList requirements,
                             gamedata::RequirementList showRequirements)
    : _row(std::move(row)),
      _requirements(std::move(requirements)),
      _showRequirements(std::move(showRequirements)) {
    // The parameters have been moved from by now, so the body must read `_row` and not `row`.
    _emotion = ParseEmotion(_row.EMOTION);
    // An early attempt whose result is ignored: if the rarity can't be found yet, later calls
    // search again.
    Rarity();
    _prefabAssetRef = engine::AssetReference{ADDRESS_FOLDER + _row.PrefabAddressableName()};
    _rewardSpriteAssetRef = engine::AssetReference{ADDRESS_FOLDER + _row.SpriteAddressableName()};
}

const game::Rarity* EmojiItemData::Rarity() const {
    // Only a found rarity ends the search. While the pointer is null, each call asks again, so an
    // emoji made before the rarities still gets its own later.
    if (!_rarity) ScriptableManager::TryGetEmojiRarity(_row.RARITY, _rarity);
    return _rarity;
}

EmojiItemData::EmotionEnum EmojiItemData::ParseEmotion(const std::string& text) {
    for (const auto& [name, value] : kEmotions) {
        if (text == name) return value;
    }
    // The comparison is exact and case counts, so "sad" matches no entry and gives Happy, not Sad.
    // Nothing is logged, and callers can't tell this fallback from a real "Happy".
    return Emotion::Happy;
}

EmojiSituation EmojiItemData::ParseSituation(const std::string& text) {
    for (const auto& [name, value] : kSituations) {
        if (text == name) return value;
    }
    // As with emotions, a near miss falls through: "overtake" in lower case gives StartRace.
    return EmojiSituation::StartRace;
}

// The order depends on the id alone, so it stays the same from run to run but is not alphabetical.
int32_t EmojiItemData::RaritySortOrder() const { return engine::StableUtf16Hash(_row.ITEM_ID); }

int EmojiItemData::CompareTo(const IRarityItem* other) const {
    // An emoji equals itself without going through the base comparison.
    if (other == this) return 0;
    return IRarityItem::CompareTo(other);
}

// The reference points into the cached text, so it must not be held across OnLanguageSwitch, which
// destroys that text. The next call translates again.
const std::string& EmojiItemData::LocName() const {
    if (!_locName) _locName = uiflow::Localize::Translate(_row.LOC_NAME);
    return *_locName;
}

const std::string& EmojiItemData::LocDesc() const {
    if (!_locDesc) _locDesc = uiflow::Localize::Translate(_row.LOC_DESCRIPTION);
    return *_locDesc;
}

void EmojiItemData::OnLanguageSwitch() {
    _locName.reset();
    _locDesc.reset();
}

const engine::render::Sprite* EmojiItemData::CustomLoadSprite() {
    // A sprite given through SetSprite counts as loaded too, and is returned without touching the
    // address.
    if (_sprite) return &_sprite->Sprite();
    try {
        // Loading reports failure by throwing. The assignment is then never reached, `_sprite`
        // stays empty, and the next call tries again.
        _sprite = engine::Ref<engine::SpriteAsset>(
            &engine::Addressables::LoadSprite(_rewardSpriteAssetRef));
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string("[CustomLoadSprite] ") + failure.what(), "EmojiItemData");
        return nullptr;
    }
    return &_sprite->Sprite();
}

std::shared_ptr<League> EmojiItemData::UnlockLeague() const {
    if (_unlockLeagueComputed) return _unlockLeague;
    // A separate flag marks the search as done because null is a valid answer; testing the pointer
    // would repeat the search for every emoji without a league.
    _unlockLeagueComputed = true;
    using gamedata::AvailabilityDataGenerator;
    const auto availability =
        gamedata::DataClassGenerator::GetDataGenerator<AvailabilityDataGenerator>();
    if (!availability) return nullptr;
    for (const auto& item : availability->EmojiAvailabilities().Items()) {
        if (item->ItemId != _row.ITEM_ID) continue;
        // The first entry with this id decides, even if its league is null; later entries for the
        // same id are not looked at.
        _unlockLeague = item->GetLowestAvailableLeague();
        break;
    }
    return _unlockLeague;
}

bool EmojiItemData::IsOwned() const {
    const EmojiInventoryManager* inventory = EmojiInventoryManager::Instance();
    // Without an inventory manager, every emoji counts as not owned.
    return inventory && inventory->OwnEmoji(_row.ITEM_ID);
}

bool EmojiItemData::IsLockedButNotFound() const {
    if (IsOwned()) return false;
    const std::shared_ptr<League> league = UnlockLeague();
    // No league means no trophy count to compare with, so an emoji that is not owned answers true
    // here.
    if (!league) return true;
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    const int32_t best = trophies ? trophies->MaxCurrencyReached() : 0;
    // The highest count reached is used, so losing trophies later doesn't change the answer. For a
    // league at 500 trophies, a best of 620 gives true and a best of 400 gives false. Without a
    // trophy road or its currency the best is 0.
    return best >= league->Trophies();
}

float EmojiAiBehaviorItemData::ReactionDelay() const {
    // Two reads give two different delays, so a caller that needs one value for a whole reaction
    // has to keep it.
    return engine::Random::Range(_row.REACTION_MIN_DELAY, _row.REACTION_MAX_DELAY);
}

}  // namespace game::emoji

/*
 * Builds the records behind the highlighted reward cards from a granted resource or a skin id. The
 * lookups go to the game data or to a manager, and since a manager may be absent the code tests
 * for it and then takes a second source or leaves defaults. An id that is not found ends
 * differently by kind: a skin falls back to a default skin, an emoji, coach icon or perma boost
 * gives null, and a perk still gets a record with the best name available. The skin record also
 * writes to the player's inventory, through OnReceive.
 */
#include "rewards/infos/highlighted_infos.h"

#include <algorithm>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/skins/skin_service.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_data_loader.h"
#include "inventory/perma_boost_inventory.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/page/reward_cards.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"
#include "missions/vip/perks_manager.h"

namespace game::rewards {
namespace {

constexpr const char* LOG_EMITTER = "RewardPage";
constexpr const char* DEFAULT_SKIN_ID = "skin_base_white";
constexpr const char* PERMA_BOOST_PREFIX = "permaboost_";

// Compares without regard to case, so "Epic" and "EPIC" both give 2. An unknown or empty name
// gives -1, the same value as a rarity that was never set.
int RarityOfName(std::string name) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "common") return 0;
    if (name == "rare") return 1;
    if (name == "epic") return 2;
    if (name == "legendary") return 3;
    return -1;
}

// Normalises an id so that both spellings compare equal: "base_white" and "skin_base_white" both
// give "skin_base_white". Searching backwards from position 0 makes rfind a plain prefix test.
std::string WithSkinPrefix(const std::string& id) {
    return id.rfind("skin_", 0) == 0 ? id : "skin_" + id;
}

std::string Upper(std::string text) {
    // The long names are ASCII in both languages' tables but for accents, which stay as they
    // are rather than being split by a byte-wise upper case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c < 0x80 ? char(std::toupper(c)) : char(c); });
    return text;
}

}  // namespace

// ---- Skin ----

std::optional<SkinInfo> SkinInfo::FromSkinId(const std::string& skinId) {
    // Missing game data gives no skin and no log line, unlike an unknown id.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return std::nullopt;
    const std::string wanted = WithSkinPrefix(skinId);
    // Table ids are normalised as well, so a row written without the prefix still matches. The
    // argument must already carry the prefix.
    const auto find = [&](const std::string& id) -> bool {
        for (const auto& skin : data->SkinsConfig().Skins())
            if (skin.SKIN_ID && WithSkinPrefix(*skin.SKIN_ID) == id) return true;
        return false;
    };
    SkinInfo info;
    info._skinId = wanted;
    if (!find(wanted)) {
        engine::Log::Error("Skin with ID " + skinId + " not found.", "SkinService");
        // Without the default skin in the table there is nothing left to show, so the caller must
        // handle an empty result.
        if (!find(DEFAULT_SKIN_ID)) return std::nullopt;
        // From here on the record is the default skin in every respect: its name, its rarity and
        // the id that OnReceive grants.
        info._skinId = DEFAULT_SKIN_ID;
    }
    // The skin service's record gives the long name and the rarity; without the service (tools
    // without the main scene) the name is the term of the skin's id and the rarity unset.
    if (const SkinService* skins = SkinService::Instance()) {
        const auto& records = skins->SkinDictionary();
        // A skin that is in the table but has no record here falls through to the translated term
        // below, just as when there is no service.
        if (const auto record = records.find(info._skinId); record != records.end()) {
            info._displayName = Upper(record->second->LocalizedDisplayLongName().Value());
            info._raritySortOrder = RarityOfName(record->second->Rarity());
            return info;
        }
    }
    // For "skin_base_white" the term is "SKIN_BASE_WHITE". If it has no translation, the term
    // itself becomes the name, so the card is not left blank.
    const std::string term = Upper(info._skinId);
    info._displayName =
        Upper(uiflow::Localize::CanTranslate(term) ? uiflow::Localize::Translate(term) : term);
    return info;
}

void SkinInfo::ShowReward(ChoosableItemDisplayer& displayer) { displayer.ShowSkin(*this); }

// A skin shows no count, so stopping the routine is enough: there is no counter to settle and no
// snapshot to update.
void SkinInfo::StopCurrencyCounterFill(ChoosableItemDisplayer&, engine::Routine fill) {
    fill.Stop();
}

void SkinInfo::OnReceive() {
    using pellwick::data::inventory::PlayerInventoryService;
    auto* inventory =
        pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
    // The quantity is set to 1, not increased, so a repeated call or a skin already owned still
    // ends at 1.
    if (inventory) inventory->SetQuantity(_skinId, 1, true);
    if (SkinService* skins = SkinService::Instance())
        skins->onSkinUnlocked.Invoke(skins->GetSkin(_skinId));
}

// ---- Emoji ----

std::shared_ptr<EmojiInfo> EmojiInfo::FromResource(const ResourcePtr& resource) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    // A null resource or missing game data returns null silently; the error further down is kept
    // for an id that the table really lacks.
    if (!resource || !data) return nullptr;
    const std::string& id = resource->ResourceId();
    for (const auto& emoji : *data->EmojiConfig().EmojiItems) {
        if (emoji.ITEM_ID != id) continue;
        auto info = std::make_shared<EmojiInfo>();
        info->_itemId = id;
        info->_displayName = uiflow::Localize::Translate(emoji.LOC_NAME);
        info->_raritySortOrder = RarityOfName(emoji.RARITY);
        // The address is kept only if the asset database finds a file for it, so a non-empty
        // TemplateAddress means that lookup succeeded.
        if (engine::AssetDatabase::FileOf(emoji.PrefabAddressableName()))
            info->_templateAddress = emoji.PrefabAddressableName();
        return info;
    }
    engine::Log::Error("[Process] The emoji " + id + " is not in the emoji table: it gets no card",
                       LOG_EMITTER);
    return nullptr;
}

// ---- Coach icon ----

std::shared_ptr<CoachIconInfo> CoachIconInfo::FromResource(const ResourcePtr& resource) {
    if (!resource) return nullptr;
    const std::string& id = resource->ResourceId();
    bool known = false;
    // When the inventory manager exists its answer is final. The table is read only without the
    // manager, so an icon found in the table alone still counts as unknown while the manager is
    // there.
    if (const auto* icons = CoachIconInventoryManager::Instance()) {
        CoachIconData found;
        known = icons->TryGetCoachIconById(id, found);
    } else if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        for (const auto& icon : *data->CoachIconConfig().SerializedCoachIconItems)
            known = known || icon.ITEM_ID == id;
    }
    if (!known) {
        engine::Log::Error(
            "[Process] The coach icon " + id + " is not in the coach icon table: it gets no card",
            LOG_EMITTER);
        return nullptr;
    }
    auto info = std::make_shared<CoachIconInfo>();
    info->_itemId = id;
    info->_inventoryResource = resource;
    return info;
}

// ---- Perk ----

PerkInfo::PerkInfo(ResourcePtr perk, bool isVip)
    : _isVip(isVip), _perkInventoryResource(std::move(perk)) {
    // With a null resource the record keeps an empty id, name and description. The member is
    // tested because the parameter has already been moved from.
    if (!_perkInventoryResource) return;
    _perkId = _perkInventoryResource->ResourceId();
    if (const missions::PerksManager* perks = missions::PerksManager::Instance()) {
        if (const missions::PerkPtr known = perks->GetPerk(_perkId)) {
            _displayName = known->LocalizedName();
            _description = known->LocalizedDescription();
            return;
        }
    }
    // Reached when the perks manager is absent or does not know the perk. The name falls back to
    // the resource's own and then to the raw id, while the description stays empty.
    const auto name = _perkInventoryResource->GetLocalizedName();
    _displayName = name && !name->empty() ? *name : _perkId;
}

// ---- Perma boost ----

std::shared_ptr<PermaBoostInfo> PermaBoostInfo::FromResource(const ResourcePtr& resource,
                                                             bool isVip) {
    if (!resource) return nullptr;
    const std::string& id = resource->ResourceId();
    auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::PermaBoostDataGenerator>();
    std::shared_ptr<deterministic::PermaBoostItemData> row;
    // The table names a boost without the resource kind in front.
    const std::string bare = id.rfind(PERMA_BOOST_PREFIX, 0) == 0
                                 ? id.substr(std::string_view(PERMA_BOOST_PREFIX).size())
                                 : id;
    // The full id is tried first, then the bare one: "permaboost_speed" is looked up as given and
    // then as "speed". An id without the prefix is simply tried twice.
    if (generator && !generator->TryGetPermaBoostById(id, row))
        generator->TryGetPermaBoostById(bare, row);
    if (!row) {
        engine::Log::Error(
            "[Process] The perma boost " + id + " is not in the perma boost table: it gets no card",
            LOG_EMITTER);
        return nullptr;
    }
    auto info = std::make_shared<PermaBoostInfo>();
    info->_isVip = isVip;
    info->_permaBoostItem = row;
    // The player's own level of it, now that the grant is written: the boost's inventory
    // manager reads the bare id, and the grant writes the resource id.
    int32_t level = 0;
    if (const auto inventory = permaboost::PlayerPermaBoostInventory())
        if (const auto leveled = inventory->GetPlayerPermaBoostLeveledItemData(*row))
            level = leveled->CurrentLevel();
    using pellwick::data::inventory::PlayerInventoryService;
    // The two sources can disagree, so the higher one wins: a manager level of 1 and a held
    // quantity of 2 give level 2. With neither source the level stays 0.
    if (auto* held =
            pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                true))
        level = std::max(level, held->GetQuantity(id));
    // If no levelled item comes back, the plain table row set earlier stays in place, so
    // PermaBoostItem is never null on a returned record.
    if (auto leveled = deterministic::PermaBoostItemData::GetAtLevel(row->Row(), level))
        info->_permaBoostItem = std::move(leveled);
    return info;
}

// A plain row fails the cast and counts as no upgrade. Level 1 is therefore a first unlock, and
// level 2 is the first upgrade.
bool PermaBoostInfo::IsUpgrade() const {
    const auto* leveled =
        dynamic_cast<const deterministic::PermaBoostLeveledItemData*>(_permaBoostItem.get());
    return leveled && leveled->CurrentLevel() >= 2;
}

}  // namespace game::rewards

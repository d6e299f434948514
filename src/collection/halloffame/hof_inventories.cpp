/*
 * Turns the catalogue's rows for galleries, frames and items into parsed data, and answers from it
 * what state each gallery and frame is in for the player. The parsed structs are built first, with
 * texts translated and requirements resolved; the inventories then take them over and create one
 * object per frame and per usable item. States are not stored in these objects but worked out on
 * each call from held quantities, requirements, trophies and the manager's counts, so two calls
 * may differ.
 */
#include "collection/halloffame/hof_inventories.h"

#include <algorithm>

#include "collection/halloffame/hof_manager.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "gamedata/operation_util.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/trophy_road_requirements.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

using pellwick::data::inventory::PlayerInventoryService;

// Frames and galleries share this prefix: id f1 gives red_dot_hof_f1. The result is a key in the
// data cache, so changing it would make flags already stored there unreadable.
constexpr const char* kRedDotPrefix = "red_dot_hof_";

PlayerInventoryService* Inventory() {
    return pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
}

// Zero stands for not held, for an empty key and for a missing inventory service alike.
int32_t Held(const std::string& key) {
    const PlayerInventoryService* inventory = Inventory();
    return inventory && !key.empty() ? inventory->GetQuantity(key) : 0;
}

std::string Translated(const std::optional<std::string>& term) {
    return term && !term->empty() ? uiflow::Localize::Translate(*term) : std::string();
}

std::shared_ptr<IInventoryResource> Parsed(const std::optional<std::string>& id, int32_t quantity) {
    if (!id || id->empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(*id, quantity);
}

// Without a requirements factory everything counts as fulfilled.
bool AllHold(const gamedata::RequirementList& requirements) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(requirements);
}

// Compares with the list the factory gives for no requirement id. The elements are shared
// pointers, so equality means the same objects, not objects with equal content. The size test
// comes first because std::equal here does not check the second range's end.
bool IsAlwaysTrue(const gamedata::RequirementList& requirements) {
    const auto factory = gamedata::RequirementsFactory::Current();
    if (!factory) return true;
    const gamedata::RequirementList& always = factory->GetRequirement(std::nullopt);
    return requirements.size() == always.size() &&
           std::equal(requirements.begin(), requirements.end(), always.begin());
}

// True for the very type T, not for classes derived from it, unlike the dynamic casts used
// elsewhere here.
template <class T>
bool IsExactly(const std::shared_ptr<gamedata::IRequirement>& requirement) {
    if (!requirement) return false;
    const gamedata::IRequirement& held = *requirement;
    return typeid(held) == typeid(T);
}

}  // namespace

FrameParsed::FrameParsed(const gamedata::SerializedFrame& row,
                         const std::vector<gamedata::SerializedFrameItem>& items,
                         gamedata::RequirementsFactory& requirements)
    : Id(row.FRAME_ID.value_or("")),
      GalleryId(row.GALLERY_ID.value_or("")),
      LocaTitle(Translated(row.TITLE_LOCA_KEY)),
      LocaDesc(Translated(row.DESC_LOCA_KEY)),
      ViewOrder(row.VIEW_ORDER),
      Requirement(requirements.GetRequirement(row.REQUIREMENT_ID)),
      HideRequirement(requirements.GetRequirement(row.HIDE_REQUIREMENT_ID)),
      DownloadRequirement(requirements.GetRequirement(row.DOWNLOAD_REQUIREMENT_ID)),
      Reward(Parsed(row.REWARD_ID, row.REWARD_QUANTITY)),
      DioramaRef{row.ADDRESSABLE.value_or("")},
      AddressableId(row.ADDRESSABLE.value_or("")) {
    // An item without a usable id still gets an entry, with a null resource, so this list can be
    // longer than the frame's silhouettes.
    for (const auto& item : items)
        Items.push_back(
            {Parsed(item.ITEM_ID, 1), Parsed(item.REVEAL_REWARD_ID, item.REVEAL_REWARD_QUANTITY)});
}

// Every frame row passed in becomes an item, whatever gallery it names, so the caller has to
// choose the rows beforehand.
GalleryParsed::GalleryParsed(
    const gamedata::SerializedGallery& row, const std::vector<gamedata::SerializedFrame>& frames,
    const gamedata::TextMap<std::vector<gamedata::SerializedFrameItem>>& itemPools,
    gamedata::RequirementsFactory& requirements)
    : Id(row.GALLERY_ID.value_or("")),
      LocaTitle(Translated(row.TITLE_LOCA_KEY)),
      ViewOrder(row.VIEW_ORDER),
      Requirement(requirements.GetRequirement(row.REQUIREMENT_ID)),
      DownloadRequirement(requirements.GetRequirement(row.DOWNLOAD_REQUIREMENT_ID)),
      GalleryRef{row.ADDRESSABLE_ICON.value_or("")},
      GalleryBannerRef{row.ADDRESSABLE_BANNER.value_or("")} {
    // A lasting empty list lets both arms of the conditional be const references, so an existing
    // pool is passed on without a copy.
    static const std::vector<gamedata::SerializedFrameItem> kNoItems;
    for (const auto& frame : frames) {
        const auto pool = itemPools.find(frame.FRAME_ID.value_or(""));
        Items.emplace_back(frame, pool == itemPools.end() ? kNoItems : pool->second, requirements);
    }
}

// The later members read ParsedData.Id because the argument has been moved from. ParsedData must
// therefore stay declared ahead of them in the class. Gallery g1 and frame f1 give the key g1.f1.
FrameInventory::FrameInventory(FrameParsed parsed, const std::string& galleryId)
    : ParsedData(std::move(parsed)),
      _key(galleryId + "." + ParsedData.Id),
      _resource(InventoryResourceFactory::ResourceFromResourceId(ParsedData.Id, 1)),
      _frameRedDotId(kRedDotPrefix + ParsedData.Id) {
    for (const SilhouetteParsed& item : ParsedData.Items) {
        // An item whose id names no resource counts nowhere.
        if (item.resource)
            _silhouettes.push_back(std::make_shared<SilhouetteInventory>(item, ParsedData.Id));
    }
}

// A held key settles it; otherwise every silhouette has to be revealed. A frame without
// silhouettes passes that test and counts as revealed.
bool FrameInventory::Revealed() const {
    if (Held(_key) > 0) return true;
    return std::ranges::all_of(_silhouettes, [](const auto& silhouette) {
        return silhouette->State() == SilhouetteState::Reveal;
    });
}

// The order is the rule: hidden hides a lock, and a lock hides any progress.
FrameState FrameInventory::State() const {
    if (IsFrameHidden()) return FrameState::Hidden;
    if (IsFrameLocked()) return FrameState::Locked;
    if (Revealed()) return FrameState::Reveal;
    const HofManager* hof = HofManager::Instance();
    // With 5 silhouettes, 3 revealed and 2 revealable make 5 and the frame is Revealable; 3 and 1
    // make 4 and it is Incomplete. There is at least one silhouette here, since an empty frame has
    // already returned Reveal, so a missing manager's zero always means Incomplete.
    const int32_t owned = hof ? hof->GetRevealableItemCountForFrame(*this, true) +
                                    hof->GetRevealItemCountForFrame(*this, true)
                              : 0;
    if (owned == static_cast<int32_t>(_silhouettes.size())) return FrameState::Revealable;
    return FrameState::Incomplete;
}

// Relies on the order of the enumerators: whatever is declared from New to Reveal is visible.
// Adding or moving a state changes this answer.
bool FrameInventory::IsFrameVisible() const {
    const FrameState state = State();
    return state >= FrameState::New && state <= FrameState::Reveal;
}

// Despite its name, the hide requirement must hold for the frame to be shown; the frame is hidden
// as long as it fails.
bool FrameInventory::IsFrameHidden() const {
    if (IsAlwaysTrue(ParsedData.HideRequirement)) return false;
    return !AllHold(ParsedData.HideRequirement);
}

// A date requirement outranks the trophy kinds, so a list with both is ComingSoon.
FrameRequirementType FrameInventory::GetFrameRequirementType() const {
    const auto& requirements = ParsedData.Requirement;
    if (std::ranges::any_of(requirements, [](const auto& requirement) {
            return bool(std::dynamic_pointer_cast<gamedata::OnlineDateRequirement>(requirement));
        }))
        return FrameRequirementType::ComingSoon;
    if (std::ranges::any_of(requirements, [](const auto& requirement) {
            return IsExactly<gamedata::TrophyRequirement>(requirement) ||
                   IsExactly<gamedata::TrophyReachedRequirement>(requirement) ||
                   IsExactly<gamedata::LeagueRequirement>(requirement);
        }))
        return FrameRequirementType::Trophies;
    return FrameRequirementType::Default;
}

int32_t FrameInventory::GetFrameTrophiesRequirement() const {
    return TrophyThreshold(ParsedData.Requirement);
}

bool FrameInventory::IsFrameLocked() const {
    switch (GetFrameRequirementType()) {
        case FrameRequirementType::Trophies: {
            const HofManager* hof = HofManager::Instance();
            TrophyRoadManager* road = hof ? hof->GetTrophyRoadManager() : nullptr;
            const int32_t trophies = road ? road->GetCurrentTrophiesValue() : 0;
            // Reaching the threshold is enough: with 400 required, 399 is locked and 400 is open.
            return trophies < GetFrameTrophiesRequirement();
        }
        case FrameRequirementType::ComingSoon: {
            const auto factory = gamedata::RequirementsFactory::Current();
            for (const auto& requirement : ParsedData.Requirement) {
                if (!std::dynamic_pointer_cast<gamedata::OnlineDateRequirement>(requirement))
                    continue;
                // The first date requirement alone decides. Without a factory the frame stays
                // locked, the opposite of the default case, where AllHold then lets it through.
                return !factory || !requirement->IsValid(*factory);
            }
            return false;
        }
        case FrameRequirementType::Default:
            return !AllHold(ParsedData.Requirement);
    }
    return false;
}

bool FrameInventory::IsFrameRedDotNewAlreadySeen() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache && cache->GetBool(_frameRedDotId, false);
}

// Visibility alone decides; the seen flag is not consulted here.
bool FrameInventory::ShouldShowFrameNotif() const { return IsFrameVisible(); }

// Reduces a list to one trophy number, zero if nothing in it concerns trophies or a known league.
// For below 800 followed by at least 400, the first sets 800 without ending the walk, the second
// sets 400 and returns it. If no such comparison ends the walk, the last number found is returned.
int32_t TrophyThreshold(const gamedata::RequirementList& requirements) {
    using gamedata::ComparisonOperation;
    int32_t threshold = 0;
    bool found = false;
    for (const auto& requirement : requirements) {
        if (const auto trophies =
                std::dynamic_pointer_cast<gamedata::TrophyRequirement>(requirement)) {
            threshold = trophies->Value;
            found = true;
        } else if (const auto reached =
                       std::dynamic_pointer_cast<gamedata::TrophyReachedRequirement>(requirement)) {
            threshold = reached->Value;
            found = true;
        } else if (const auto league =
                       std::dynamic_pointer_cast<gamedata::LeagueRequirement>(requirement)) {
            if (const auto matched = league->GetLeague()) {
                threshold = matched->Trophies();
                found = true;
            }
        }
        // Once found, the first upward or equal comparison, this one included, ends the walk.
        if (found) {
            const ComparisonOperation operation = requirement->RequirementOperation();
            if (operation == ComparisonOperation::Superior ||
                operation == ComparisonOperation::SuperiorOrEqual ||
                operation == ComparisonOperation::Equal)
                return threshold;
        }
    }
    return threshold;
}

GalleryInventory::GalleryInventory(GalleryParsed parsed, const std::string& galleryId)
    : ParsedData(std::move(parsed)),
      _key(galleryId),
      _resource(InventoryResourceFactory::ResourceFromResourceId(galleryId, 1)),
      _galleryRedDotId(kRedDotPrefix + galleryId) {
    // Each frame takes the gallery part of its key from its own row, not from the galleryId passed
    // in.
    for (const FrameParsed& frame : ParsedData.Items)
        _frames.push_back(std::make_shared<FrameInventory>(frame, frame.GalleryId));
}

bool GalleryInventory::IsGalleryVisible() const { return AllHold(ParsedData.Requirement); }

// One frame that is neither hidden nor locked is enough. Unlike the test for a frame's
// silhouettes, an empty list gives false.
bool GalleryInventory::Revealed() const {
    if (Held(_key) > 0) return true;
    return std::ranges::any_of(_frames, [](const auto& frame) {
        const FrameState state = frame->State();
        return state != FrameState::Hidden && state != FrameState::Locked;
    });
}

GalleryState GalleryInventory::State() const {
    if (Revealed()) return GalleryState::Revealed;
    const HofManager* hof = HofManager::Instance();
    if (hof &&
        hof->GetRevealableItemCountForGallery(_key, true) == static_cast<int32_t>(_frames.size()))
        return GalleryState::Completed;
    return IsGalleryVisible() ? GalleryState::Revealed : GalleryState::Hidden;
}

// Other states are ignored. Holding one of the gallery's key is what Revealed() looks at first, so
// from then on the requirements no longer matter while it is held.
void GalleryInventory::SetState(GalleryState state) {
    if (state != GalleryState::Revealed) return;
    if (PlayerInventoryService* inventory = Inventory()) inventory->SetQuantity(_key, 1, true);
}

// False both when the flag was never stored and when there is no cache.
bool GalleryInventory::IsGalleryRedDotNewAlreadySeen() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache && cache->GetBool(_galleryRedDotId, false);
}

}  // namespace game

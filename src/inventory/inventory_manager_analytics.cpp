/*
 * Turns grants, spends and rejected choices into analytics records, built in two reusable
 * parameter sets: one for a single resource, one for the whole pack. `FillAddItemsAnalytics`
 * writes what both share, `FillAddItemAnalytics` adds one resource to the first, and the send
 * methods hand the sets on, so the fills must come before the sends. The pack set keeps its values
 * afterwards, and a later choice copies its place, source and cost from there. Texts too long for
 * a string's inside room are passed between the sets and a spare list, so that refilling seldom
 * allocates. The list of ids already received decides whether a receipt is also an unlock.
 */
#include "inventory/inventory_manager_analytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "core/analytics/analytics_capsule.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/data_cache_local.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_training.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_gadgets.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using pellwick::analytics::ParamValue;

// May be null. The callers test it, and `Send` then has a second way out through the service.
CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

pellwick::analytics::AnalyticsService* Analytics() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::analytics::AnalyticsService>(true);
}

int64_t NowMilliseconds() { return pellwick::data::DataCacheLocal::GetTimeStamp(); }

/// Writes over `joined` the ids of the model's server resources that `pick` takes, joined by ";"
/// (none before an empty first one, as the ids are appended to what is written so far).
template <class Pick>
void JoinIds(std::string& joined, const RewardModel& model, Pick pick) {
    // Emptied rather than replaced, so that a text handed out by `EditText` is written in the room
    // it already has. With `a` at 5, `b` at -2 and `c` at 1, a pick of quantities from 1 up leaves
    // "a;c".
    joined.clear();
    for (const ResourcePtr& resource : model.ServerResources) {
        if (!pick(*resource)) continue;
        if (!joined.empty()) joined += ';';
        joined += resource->ResourceId();
    }
}

/// The part of the first drawn chest reward naming the training that follows the training's
/// id; none when no chest drew it, and the sub type then keeps its previous value.
std::optional<std::string_view> TrainingSubType(const std::string& id, const RewardModel& model) {
    // Chests and their rows are searched in order and the first hit ends the search. For the id
    // "run" and a drawn "run_fast" the answer is "_fast"; a drawn "run" gives an empty text, which
    // still counts as an answer, unlike nullopt.
    for (const ChestResult& chest : model.Chests) {
        for (const gamedata::SerializedLootPoolItem& row : chest.MainContent) {
            const std::string& rewardId = row.RewardId();
            if (rewardId.find(id) != std::string::npos)
                return std::string_view(rewardId).substr(std::min(id.size(), rewardId.size()));
        }
    }
    return std::nullopt;
}

/// Whether `text` takes room of its own rather than fitting inside the string.
bool TakesRoom(size_t length) {
    // An empty string's capacity is the length it can hold without the heap, and it depends on the
    // standard library. With an inside room of 15, a length of 15 answers false and 16 true.
    static const size_t kInside = std::string().capacity();
    return length > kInside;
}

}  // namespace

// Makes the buffers ahead of time. A second call only tops up what is lacking, so it can be
// repeated at no cost.
void AInventoryAnalytics::KeepRoom(size_t entries, size_t texts, size_t textRoom) {
    _params.KeepRoom(entries);
    // The spare list gets a slot for every entry, not only for the texts made here, because
    // `ClearParams` may hand back one text per entry and `KeepText` refuses to go past the
    // capacity. For 64 entries and 12 texts that is 64 slots, 12 of them filled below.
    if (_spareTexts.capacity() < std::max(entries, texts))
        _spareTexts.reserve(std::max(entries, texts));
    while (_spareTexts.size() < texts) {
        std::string text;
        text.reserve(textRoom);
        _spareTexts.push_back(std::move(text));
    }
}

// Long texts are moved to the spare list before the entries are recycled; the next fill takes them
// back through `TakeText`.
void AInventoryAnalytics::ClearParams() {
    for (auto entry = _params.begin(); entry != _params.end(); ++entry) {
        if (auto* text = std::get_if<std::string>(&entry.value())) KeepText(*text);
    }
    _params.Recycle();
}

// Adds to the set and overwrites keys already there; keys the other set lacks stay as they are.
// Null copies nothing.
void AInventoryAnalytics::CopyParams(const Params* otherParams) {
    if (!otherParams) return;
    for (const auto& [key, value] : *otherParams) {
        if (const auto* text = std::get_if<std::string>(&value))
            SetText(key, *text);
        else
            Set(key, value);
    }
}

// One `key=value` per line, with a comma at the line ends but the last. A value that has no
// invariant text shows as empty.
std::string AInventoryAnalytics::ToString() const {
    std::string text;
    for (const auto& [key, value] : _params) {
        if (!text.empty()) text += ",\n";
        text += key + "=" + pellwick::analytics::ToInvariantText(value).value_or("");
    }
    return text;
}

// Returns a copy, with numbers turned into text. A missing key and an empty text both answer "",
// so a caller that must tell them apart needs `FindText`.
std::string AInventoryAnalytics::GetText(std::string_view key) const {
    const auto found = _params.find(key);
    if (found == _params.end()) return {};
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return pellwick::analytics::ToInvariantText(found->second).value_or("");
}

// The held text itself, without a copy; null when the key is missing or its value is not a text.
// The pointer is good only until the set is next changed.
const std::string* AInventoryAnalytics::FindText(std::string_view key) const {
    const auto found = _params.find(key);
    return found == _params.end() ? nullptr : std::get_if<std::string>(&found->second);
}

// Texts take the `SetText` path, which writes into the buffer the entry already holds instead of
// swapping it for the new one.
void AInventoryAnalytics::Set(std::string_view key, ParamValue value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        SetText(key, *text);
        return;
    }
    // A number may be replacing a text here: the old text's buffer is rescued first, as the
    // assignment would free it.
    ParamValue& held = _params[key];
    if (auto* text = std::get_if<std::string>(&held)) KeepText(*text);
    held = std::move(value);
}

// `text` must not be a view into this same set when the key may be new: adding an entry can move
// the others and leave the view dangling.
void AInventoryAnalytics::SetText(std::string_view key, std::string_view text) {
    ParamValue& held = _params[key];
    if (auto* own = std::get_if<std::string>(&held)) {
        own->assign(text);
        return;
    }
    // Reached when the key is new or held something other than a text. The string taken is empty
    // but may bring a spare buffer, which the assignment then fills.
    held = TakeText(text.size());
    std::get<std::string>(held).assign(text);
}

// Hands out the text as it stands, with its old content, so the caller clears or overwrites it.
// The reference lasts until another key is added.
std::string& AInventoryAnalytics::EditText(std::string_view key) {
    ParamValue& held = _params[key];
    // Written in place, its length is not known: a text with room of its own is taken.
    if (!std::holds_alternative<std::string>(held)) held = TakeText(SIZE_MAX);
    return std::get<std::string>(held);
}

// Gives an empty string, with a spare buffer only when the length would not fit inside a string;
// short texts leave the spares for long ones. `SIZE_MAX` stands for a length not yet known and
// takes the last spare.
std::string AInventoryAnalytics::TakeText(size_t length) {
    if (!TakesRoom(length) || _spareTexts.empty()) return {};
    // The last text kept with room enough, else the last one, which grows.
    auto spare = _spareTexts.end() - 1;
    // Searched from the back. With spares of room 128, 40 and 60, a length of 50 takes the 60, a
    // length of 100 goes back to the 128, and a length of 200 finds none and takes the 60, to be
    // grown by the caller's write.
    for (auto kept = _spareTexts.rbegin(); kept != _spareTexts.rend(); ++kept) {
        if (length == SIZE_MAX || kept->capacity() >= length) {
            // The base of a reverse iterator points one past its element, hence the step back.
            spare = std::prev(kept.base());
            break;
        }
    }
    std::string text = std::move(*spare);
    _spareTexts.erase(spare);
    text.clear();
    return text;
}

// On success the text is left moved from, so callers overwrite or recycle its entry right after. A
// short text, or one that meets a full list, is left alone and goes with its entry.
void AInventoryAnalytics::KeepText(std::string& text) {
    // Only as many as the room kept for them: an emptied set never grows the list.
    if (TakesRoom(text.capacity()) && _spareTexts.size() < _spareTexts.capacity())
        _spareTexts.push_back(std::move(text));
}

// For a reward known only by name: the one id serves as resource, pack and both types. Quantity
// and cost are stored as texts, not numbers.
RewardedInventoryAnalytics::RewardedInventoryAnalytics(const std::string& source,
                                                       const std::string& resource) {
    Set("source", source);
    Set("resource_id", resource);
    Set("resource_type", resource);
    Set("resource_pack_id", resource);
    Set("resource_pack_type", resource);
    Set("quantity", std::string("1"));
    Set("cost_type", std::string(InventoryManagerAnalytics::REWARDED_COST_TYPE));
    Set("cost_value", std::string("1"));
}

// A chest is reported as a pack and gets no `resource_id` or `resource_type`. Anything else is
// reported as a resource, with the unique-resource marker in both pack fields to say that it came
// in no pack.
RewardedInventoryAnalytics::RewardedInventoryAnalytics(const std::string& source,
                                                       const std::string& resourceId,
                                                       const IInventoryResource& resource) {
    Set("source", source);
    if (dynamic_cast<const ChestInventoryResource*>(&resource)) {
        Set("resource_pack_id", resourceId);
        Set("resource_pack_type", resource.AnalyticsType());
    } else {
        Set("resource_id", resourceId);
        Set("resource_type", resource.AnalyticsType());
        Set("resource_pack_id",
            std::string(InventoryManagerAnalytics::ANALYTICS_UNIQUE_RESOURCE_KEY));
        Set("resource_pack_type",
            std::string(InventoryManagerAnalytics::ANALYTICS_UNIQUE_RESOURCE_KEY));
    }
    Set("quantity", std::to_string(resource.Quantity()));
    Set("cost_type", std::string(InventoryManagerAnalytics::REWARDED_COST_TYPE));
    Set("cost_value", std::string("1"));
}

InventoryManagerAnalytics::InventoryManagerAnalytics(InventoryManager& inventory)
    : _inventoryManager(inventory) {
    // A fresh game's first grant is the first race's finish: the records have their room then,
    // with room for the texts a grant writes that are too long to fit inside a string (the
    // place, the funnel id, resource ids and names).
    constexpr size_t kRecordRoom = 64;
    constexpr size_t kLongTexts = 12;
    constexpr size_t kTextRoom = 128;
    _inventoryItemAnalytics.KeepRoom(kRecordRoom, kLongTexts, kTextRoom);
    _inventoryItemsAnalytics.KeepRoom(kRecordRoom, kLongTexts, kTextRoom);
    if (auto* cache = GameServices::DataCache())
        _unlockedResources = cache->GetDictionary<std::string, int32_t>(UNLOCKED_RESOURCES_KEY);
    // Covers a missing cache as well as a null answer from it. `RecordUnlock` and
    // `MakeRoomForUnlocks` use the list without a test, so it must never be null.
    if (!_unlockedResources)
        _unlockedResources = std::make_shared<engine::OrderedMap<std::string, int32_t>>();
}

// Keeps the value recognisable as a decimal: "5" becomes "5.0", while "4.99" and "1e+20" already
// show it and stay.
std::string InventoryManagerAnalytics::CostValueText(float value) {
    std::string text = engine::ShortestText(value);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// The clock is read once, so that funnel ids generated for the two sets start from the same
// moment.
void InventoryManagerAnalytics::FillAddItemsAnalytics(const RewardModel& model,
                                                      const InventoryAnalyticsParams& params) {
    const int64_t now = NowMilliseconds();
    FillInventoryAnalytics(model, params, _inventoryItemAnalytics, now);
    FillInventoryAnalytics(model, params, _inventoryItemsAnalytics, now);
}

// Starts from an emptied set, so nothing of the previous grant survives, even when it returns
// early. What the caller states wins; the model and then the fixed defaults fill the gaps.
void InventoryManagerAnalytics::FillInventoryAnalytics(const RewardModel& model,
                                                       const InventoryAnalyticsParams& params,
                                                       AInventoryAnalytics& target,
                                                       int64_t timestamp) {
    target.ClearParams();
    std::string_view location = params.location;
    if (location.empty()) {
        // A grant that names no place happened on the page the player sees; with no page
        // shown there is nothing to say where it was, and the set stays empty.
        uiflow::UIConfig* page = nullptr;
        if (!uiflow::UIFlowManager::LayersSet() ||
            !uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer,
                                                                   page) ||
            !page)
            return;
        location = page->Name();
    }
    target.SetText("location", location);
    target.SetText("source", params.source.empty() ? std::string_view("unknown_source")
                                                   : std::string_view(params.source));
    std::string_view packId = params.resourcePackId;
    std::string_view packType = params.resourcePackType;
    const ChestResult* chest = nullptr;
    // The chest supplies a type only along with its id. A caller that gives neither gets the first
    // chest's id and the chest type; one that gives only a type keeps it beside the chest's id;
    // one that gives only an id gets the unique-resource marker as type, whatever chests the model
    // has.
    if (packId.empty()) {
        if (TryGetFirstChest(model, chest)) {
            packId = chest->ChestId();
            if (packType.empty()) packType = ANALYTICS_RESOURCE_PACK_TYPE_CHEST;
        } else {
            packId = ANALYTICS_UNIQUE_RESOURCE_KEY;
        }
    }
    if (packType.empty()) packType = ANALYTICS_UNIQUE_RESOURCE_KEY;
    target.SetText("resource_pack_id", packId);
    target.SetText("resource_pack_type", packType);
    if (params.funnelId.empty())
        FunnelIdUtils::WriteFunnelId(target.EditText("funnel_id"), timestamp);
    else
        target.SetText("funnel_id", params.funnelId);
    std::string_view choosable = params.isChoosable;
    // Left open by the caller, the answer is "1" as soon as one opened chest offers a choosable
    // resource, else "0".
    if (choosable.empty()) {
        choosable = "0";
        for (const ChestResult& opened : model.Chests) {
            if (!opened.ChoosableAdditionalResource.empty()) choosable = "1";
        }
    }
    target.SetText("is_choosable", choosable);
    target.SetText("cost_type", params.costType.empty() ? std::string_view(FREE_COST_TYPE)
                                                        : std::string_view(params.costType));
    target.SetText("cost_value", CostValueText(params.costValue));
    if (CustomAnalyticsManager* catalogue = Catalogue())
        catalogue->AddHofParameters(target.EditParams());
}

// Expects `_inventoryItemAnalytics` to hold the shared fields from `FillInventoryAnalytics`, and
// writes one resource over them. `quantity` is what gets reported; the resource's own quantity
// only decides on the `diorama_id`.
void InventoryManagerAnalytics::FillAddItemAnalytics(const IInventoryResource& resource,
                                                     int32_t quantity, const RewardModel& model,
                                                     const InventoryAnalyticsParams& params) {
    auto& set = _inventoryItemAnalytics;
    set.SetResourceQuantity(quantity);
    set.SetResourceId(resource.ResourceId());
    set.SetResourceType(resource.AnalyticsType());
    // Cleared first because only some kinds set a name below; a resource without one would
    // otherwise carry the name of the resource before it.
    set.SetResourceName({});
    set.SetIsInHof(InventoryCollectibles::InHof(resource.ResourceId()));
    if (resource.Quantity() > 0) {
        if (const auto frameId = InventoryCollectibles::HofFrameId(resource.ResourceId()))
            set.Set("diorama_id", *frameId);
    }
    if (dynamic_cast<const TrainingInventoryResource*>(&resource)) {
        if (auto subType = TrainingSubType(resource.ResourceId(), model))
            set.SetResourceSubType(*subType);
    } else if (const auto* gadget = dynamic_cast<const IEquipmentResource*>(&resource)) {
        set.SetResourceName(gadget->GadgetUniqueId());
        const auto found = InventoryGadgets::Find(gadget->GadgetUniqueId());
        const IRarityItem* item = InventoryGadgets::RarityItem(found.get());
        const Rarity* rarity = item ? item->RarityLink() : nullptr;
        // An unknown gadget is reported without a rarity; the grant goes on.
        set.SetResourceSubType(rarity ? engine::ToLower(rarity->RarityId()) : std::string("none"));
        if (found && dynamic_cast<const EquipmentTokenInventoryResource*>(&resource))
            set.Set("resource_level", InventoryGadgets::Level(*found));
    } else if (const auto* skin = dynamic_cast<const SkinInventoryResource*>(&resource)) {
        set.SetResourceName(resource.ResourceId());
        const auto rarity =
            InventoryCollectibles::RarityId(InventoryCollectibles::SkinItem(skin->SkinId()));
        set.SetResourceSubType(rarity ? engine::ToLower(*rarity) : std::string("none"));
    } else if (dynamic_cast<const EmojiInventoryResource*>(&resource)) {
        if (const IRarityItem* emoji = InventoryCollectibles::EmojiItem(resource.ResourceId())) {
            set.SetResourceName(resource.ResourceId());
            const auto rarity = InventoryCollectibles::RarityId(emoji);
            set.SetResourceSubType(rarity ? engine::ToLower(*rarity) : std::string("none"));
        }
    } else {
        set.SetResourceSubType("none");
    }
    // Read at the time of this call, so the balance includes the change only if the inventory was
    // written before.
    set.SetResourceBalance(_inventoryManager.GetQuantity(resource.ResourceId()));
    // Copied last, so the caller's extras win over the fields above. A choice relies on this: its
    // extra `is_choosable` of "1" replaces a "0" worked out from the model.
    set.CopyParams(params.extraParams.get());
}

void InventoryManagerAnalytics::Send(std::string_view eventName, AInventoryAnalytics& set) {
    // The catalogue adds the shared context (trophies, gems, league, power levels, collections)
    // into the record's own set; without a main scene the record goes to the hub as it stands.
    if (CustomAnalyticsManager* catalogue = Catalogue()) {
        catalogue->CustomResourceEventAnalyticsWrapper(eventName, set.EditParams());
        return;
    }
    // With neither a catalogue nor a service, the record is dropped silently.
    if (auto* analytics = Analytics()) analytics->SendEvent(eventName, 1, &set.GetParams());
}

// Sends what `FillAddItemAnalytics` left in the set; the quantity only picks the event. 3 is a
// receipt, while -5 and also 0 are spends, which never count as an unlock.
void InventoryManagerAnalytics::SendResourceAnalytics(int32_t quantity) {
    if (quantity < 1) {
        Send("resource_spend", _inventoryItemAnalytics);
        return;
    }
    Send("resource_receive", _inventoryItemAnalytics);
    if (RecordUnlock()) Send("resource_unlock", _inventoryItemAnalytics);
}

// Answers true once per id and remembers it in the same step, so calling it merely to ask would
// use up the unlock.
bool InventoryManagerAnalytics::RecordUnlock() {
    const std::string* held = _inventoryItemAnalytics.FindText("resource_id");
    // Normally the view looks straight at the set's own text and nothing is copied. The local
    // string serves an id stored as another type, and must outlive the view.
    const std::string id = held ? std::string() : _inventoryItemAnalytics.ResourceId();
    const std::string_view resourceId = held ? std::string_view(*held) : std::string_view(id);
    if (_unlockedResources->contains(resourceId)) return false;
    // The id goes into the room of one kept as the race loaded.
    std::string key;
    if (!_spareIds.empty()) {
        key = std::move(_spareIds.back());
        _spareIds.pop_back();
    }
    key.assign(resourceId);
    _unlockedResources->insert_or_assign(std::move(key), 1);
    // The whole list is stored at each new id. Without a cache the id is still held in memory, so
    // this object does not report it twice.
    if (auto* cache = GameServices::DataCache())
        cache->SetDictionary<std::string, int32_t>(UNLOCKED_RESOURCES_KEY, _unlockedResources,
                                                   true);
    return true;
}

void InventoryManagerAnalytics::MakeRoomForUnlocks() {
    // A finish grants a few resources, each received for the first time adding its id to the
    // list, which is stored whole.
    constexpr size_t kUnlocks = 8;
    constexpr size_t kIdRoom = 64;
    auto& unlocked = *_unlockedResources;
    const size_t needed = unlocked.size() + kUnlocks;
    // Reserves only when the expected ids would overfill the buckets: 100 known ids need room for
    // 108, so 97 buckets at a load of 1 are too few, and the rehash happens here rather than
    // during the grant.
    if (float(unlocked.bucket_count()) * unlocked.max_load_factor() < float(needed))
        unlocked.reserve(needed);
    if (_spareIds.capacity() < kUnlocks) _spareIds.reserve(kUnlocks);
    // Refills the keys that `RecordUnlock` has used up since the last call.
    while (_spareIds.size() < kUnlocks) {
        std::string id;
        id.reserve(kIdRoom);
        _spareIds.push_back(std::move(id));
    }
    // {"keys":["id",...],"values":[1,...]}: an id takes its length and 4 more.
    size_t textRoom = 24 + kUnlocks * (kIdRoom + 4);
    // The fixed part is 24 + 8 * (64 + 4) = 568. Known ids of 10 and 20 characters add 14 and 24,
    // which makes 606.
    for (const auto& [id, value] : unlocked) textRoom += id.size() + 4;
    if (auto* cache = GameServices::DataCache())
        cache->MakeRoomForText(UNLOCKED_RESOURCES_KEY, textRoom);
}

// The names must match, letter for letter, those that `SendResourceAnalytics` and
// `SendResourcePackAnalytics` send, or the room is made for events that never come.
void InventoryManagerAnalytics::MakeRoomForGrantEvents() {
    for (const char* name :
         {"resource_receive", "resource_spend", "resource_unlock", "resource_pack_receive"})
        pellwick::analytics::UserEvent::MakeRoomForCount(name);
}

// Takes the funnel id from the item set, so it ties the compensation to whichever grant filled
// that set last.
void InventoryManagerAnalytics::SendDuplicateResourceAnalytics(
    const std::string& duplicatedResourceId, const IInventoryResource& compensation) {
    if (CustomAnalyticsManager* catalogue = Catalogue()) {
        catalogue->OnDuplicateResourceReceive(duplicatedResourceId, &compensation,
                                              _inventoryItemAnalytics.FunnelId());
        return;
    }
    // A set of its own, so that the item set stays as the grant left it. Only a gems compensation
    // is described; for another kind the record has just the element name and the funnel id.
    AInventoryAnalytics report;
    report.Set("element_name", duplicatedResourceId);
    if (dynamic_cast<const GemsInventoryResource*>(&compensation)) {
        report.Set("compensation_resource_id", compensation.ResourceId());
        report.Set("compensation_resource_type", compensation.AnalyticsType());
        report.Set("compensation_resource_amount", compensation.Quantity());
    }
    report.Set("funnel_id", _inventoryItemAnalytics.FunnelId());
    Send("duplicate_reward", report);
}

// Splits the model's resources by sign: gems at 5 and coins at -100 give the gems id in the first
// list and the coins id in the second. A quantity of 0 goes with the spends, and a list without
// ids is still present, as an empty text.
void InventoryManagerAnalytics::PreparePack(const RewardModel& model) {
    // Each list is written whole before the next key is added, which may move the texts.
    JoinIds(_inventoryItemsAnalytics.EditText("resource_receive"), model,
            [](const IInventoryResource& resource) { return resource.Quantity() >= 1; });
    JoinIds(_inventoryItemsAnalytics.EditText("resource_spend"), model,
            [](const IInventoryResource& resource) { return resource.Quantity() < 1; });
}

// Needs the pack set filled for this same model beforehand. The extras go in after the two lists
// and stay in the set, where `PutLastInventoryAnalyticsInformations` can find them.
void InventoryManagerAnalytics::SendResourcePackAnalytics(const RewardModel& model,
                                                          const InventoryAnalyticsParams& params) {
    PreparePack(model);
    _inventoryItemsAnalytics.CopyParams(params.extraParams.get());
    Send("resource_pack_receive", _inventoryItemsAnalytics);
}

// Ties a choice to the pack last reported, whose place, source, cost and funnel id replace those
// in `params`. Without a known player power the level fields are left out and the rest stands.
void InventoryManagerAnalytics::FillChoosableAnalytics(int32_t choosableId, int32_t chooseIndex,
                                                       InventoryAnalyticsParams& params) {
    PutLastInventoryAnalyticsInformations(params);
    auto& extra = params.Extra();
    extra.insert_or_assign("choosableId", choosableId);
    extra.insert_or_assign("choosableOptionId", chooseIndex);
    extra.insert_or_assign("is_choosable", std::string("1"));
    const auto power = InventoryTraining::GetPlayerPower();
    if (!power) return;
    extra.insert_or_assign("total_power_level", power->total);
    extra.insert_or_assign("player_run_level", power->run);
    extra.insert_or_assign("player_swim_level", power->swim);
    extra.insert_or_assign("player_climb_level", power->climb);
    extra.insert_or_assign("player_fly_level", power->fly);
}

void InventoryManagerAnalytics::FillRejectedChoosableAnalytics(int32_t chooseIndex,
                                                               InventoryAnalyticsParams& params) {
    // The option not chosen, out of two: 0 gives 1 and 1 gives 0.
    params.Extra().insert_or_assign("choosableOptionId", (chooseIndex + 1) % 2);
}

void InventoryManagerAnalytics::SendResourceRejectedAnalytics(
    const IInventoryResource& rejected, const InventoryAnalyticsParams& params,
    const RewardModel& model) {
    // The timestamp of 0 matters only when `params` has no funnel id. Just the item set is
    // overwritten, so the pack set still describes the last grant.
    FillInventoryAnalytics(model, params, _inventoryItemAnalytics, 0);
    FillAddItemAnalytics(rejected, rejected.Quantity(), model, params);
    Send("resource_reject", _inventoryItemAnalytics);
}

// Fields that the pack set lacks come back as empty texts and replace what `params` held; the cost
// value is the exception and keeps its old number unless a new one can be read.
void InventoryManagerAnalytics::PutLastInventoryAnalyticsInformations(
    InventoryAnalyticsParams& params) const {
    const auto& pack = _inventoryItemsAnalytics;
    params.location = pack.Location();
    params.resourcePackId = pack.ResourcePackId();
    params.resourcePackType = pack.ResourcePackType();
    params.funnelId = pack.FunnelId();
    params.source = pack.Source();
    params.costType = pack.CostType();
    const std::string cost = pack.CostValue();
    float value = 0;
    // Reverses `CostValueText`: "5.0" reads as 5. The copy in `cost` keeps the characters alive
    // during the parse.
    const auto [end, error] = std::from_chars(cost.data(), cost.data() + cost.size(), value);
    if (error == std::errc() && !cost.empty()) params.costValue = value;
    auto& extra = params.Extra();
    // Carried over only when present, with their stored type, so a missing key is not turned into
    // an empty one.
    for (const char* key : {"is_cyclical", "rewards_list", "rewards_values"}) {
        const auto found = pack.GetParams().find(key);
        if (found != pack.GetParams().end()) extra.insert_or_assign(key, found->second);
    }
}

// The pointer leads into the model's own list and holds while that list is unchanged; it is null
// when false is returned.
bool InventoryManagerAnalytics::TryGetFirstChest(const RewardModel& model,
                                                 const ChestResult*& chest) {
    chest = model.Chests.empty() ? nullptr : &model.Chests.front();
    return chest != nullptr;
}

}  // namespace game

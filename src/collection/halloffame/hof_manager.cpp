/*
 * Builds the hall of fame's galleries and frames from the game data and answers questions about
 * them: which are visible, how many are complete, which frame holds a resource. OnStart fills the
 * full lists in table order, and RefreshGalleriesAndFramesLists sorts the same shared objects into
 * visible, locked and hidden lists. Those are snapshots of the last refresh, while a frame's or
 * gallery's own state is read afresh. Rewards missing for revealed frames are queued by the
 * refresh and handed out when the game's start finishes.
 */
#include "collection/halloffame/hof_manager.h"

#include <algorithm>

#include "content/remote/addressable_cdn.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/liveevents/live_event_calls.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/content_store.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

namespace game {
namespace {

// Compares addresses, not contents: a copy of a held frame or gallery is not found.
template <class T>
bool Contains(const std::vector<std::shared_ptr<T>>& list, const T& item) {
    return std::ranges::any_of(list, [&](const auto& held) { return held.get() == &item; });
}

int32_t CountSilhouettes(const FrameInventory& frame, SilhouetteState state) {
    return static_cast<int32_t>(std::ranges::count_if(
        frame.Silhouettes(), [&](const auto& silhouette) { return silhouette->State() == state; }));
}

/// Without the screens' flow (tools, tests) no page is open.
bool LobbyEquipmentPageOpen() {
    try {
        return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::LobbyEquipmentPage);
    } catch (const std::exception&) {
        // A failed lookup reads as a closed page, so ShouldDisplayHofMarker goes on to its
        // silhouettes.
        return false;
    }
}

// Every id is followed by a semicolon, the last one too: "a" and "b" give "a;b;", and an empty
// list gives an empty string.
std::string Joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += id + ";";
    return text;
}

}  // namespace

HofManager* HofManager::Instance() { return RunningManager<HofManager>(); }

TrophyRoadManager* HofManager::GetTrophyRoadManager() const {
    return RunningManager<TrophyRoadManager>();
}

void HofManager::OnStart() {
    // The started flag is set on the last line, so a start that throws halfway can be run again.
    // That run must begin with empty lists, or the rows read before the throw would be held twice.
    if (IsStarted()) return;
    _framesToNotify.clear();
    _galleries.clear();
    _visibleGalleries.clear();
    _hiddenGalleries.clear();
    _frames.clear();
    _visibleFrames.clear();
    _lockedFrames.clear();
    _hiddenFrames.clear();
    const auto hall = gamedata::GameDataLoader::HallOfFameData();
    const auto requirements = gamedata::RequirementsFactory::Current();
    // Gems, skins and emojis draw a random instance id when parsed: the catalogue's draws go to
    // a stream of their own, so that building it shifts none of the draws races and rewards make.
    const engine::RandomStream draws(RANDOM_STREAM);
    // Without the tables or the requirements factory the catalogue stays empty but the start still
    // completes; lookups then find nothing and the counts are 0.
    if (hall && requirements) {
        const gamedata::FrameConfig& config = hall->FrameConfig();
        for (const gamedata::SerializedGallery& row : config.Galleries) {
            const auto pool = config.FramePools.find(row.GALLERY_ID.value_or(""));
            // A gallery without a frame pool is left out. One whose pool loses all its frames to
            // the filter below is still built, with no frames.
            if (pool == config.FramePools.end()) continue;
            // A frame without items would count as revealed and pay its reward: leave it out.
            std::vector<gamedata::SerializedFrame> frames;
            for (const auto& frame : pool->second) {
                if (config.FrameItemPools.contains(frame.FRAME_ID.value_or(""))) {
                    frames.push_back(frame);
                    continue;
                }
                engine::Log::Error("[OnStart] the frame " + frame.FRAME_ID.value_or("(none)") +
                                       " has no FRAME_ITEMS row and is left out",
                                   LOG_EMITTER);
            }
            GalleryParsed parsed(row, frames, config.FrameItemPools, *requirements);
            _galleries.push_back(
                std::make_shared<GalleryInventory>(std::move(parsed), *row.GALLERY_ID));
        }
    }
    _galleriesArray = _galleries;
    // The flat list shares its pointers with the galleries. The identity tests in Contains rely on
    // that, and its order decides which frame wins when two hold the same resource id.
    for (const GalleryPtr& gallery : _galleries)
        _frames.insert(_frames.end(), gallery->Frames().begin(), gallery->Frames().end());
    // Has to come after both full lists are filled, since it only sorts what they hold.
    RefreshGalleriesAndFramesLists();
    if (events::EventBus* bus = events::GameBus()) {
        // Each handler is removed before it is added, so a repeated start does not leave two
        // registrations that would handle one event twice.
        bus->RemoveListener(this, &HofManager::OnBeforeInventoryItemAdded);
        bus->AddListener(this, &HofManager::OnBeforeInventoryItemAdded);
        bus->RemoveListener(this, &HofManager::OnObserveFrame);
        bus->AddListener(this, &HofManager::OnObserveFrame);
        bus->RemoveListener(this, &HofManager::OnQuitObserveFrame);
        bus->AddListener(this, &HofManager::OnQuitObserveFrame);
    }
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Add(this, &HofManager::OnGameManagerStartFinished);
    _isFrameFocused = false;
    // Loaded once and kept for later starts. After a failed load the pointer stays null, so the
    // next start tries again.
    if (!hallOfFameFeatureUnlockCondition) {
        hallOfFameFeatureUnlockCondition =
            engine::Resources::Load<gamedata::UnlockCondition>(UNLOCK_CONDITION_PATH);
        if (!hallOfFameFeatureUnlockCondition)
            engine::Log::Error(std::string("[OnStart] no unlock condition at ") +
                                   UNLOCK_CONDITION_PATH + ": the hall of fame stays closed",
                               LOG_EMITTER);
    }
    // The download is not awaited here: the manager counts as started while content may still be
    // on its way.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(PreloadValidAssets());
    SetIsStarted(true);
}

namespace {

/// Content that the catalogue's bundles hold; content shipped with the game has nothing to fetch.
bool Downloadable(const std::string& address) {
    // The configuration test comes first so that the catalogue is not consulted on a content store
    // that has none set up.
    return engine::Content::IsConfigured() &&
           !engine::Content::Catalog().Locations(address).empty();
}

/// The downloadable asset addresses of the records whose download requirements hold, in their
/// order.
template <class Record>
std::vector<std::string> ValidAssets(const std::vector<std::shared_ptr<Record>>& records) {
    // Works for galleries and frames alike, as both offer downloadRequirements and
    // assetReferences. A gallery whose main asset is in the catalogue and whose banner ships with
    // the game adds one address. Repeated addresses are kept.
    std::vector<std::string> addresses;
    const auto requirements = gamedata::RequirementsFactory::Current();
    if (!requirements) return addresses;
    for (const std::shared_ptr<Record>& record : records) {
        if (!record || !requirements->IsValid(record->downloadRequirements())) continue;
        for (const engine::AssetReference& reference : record->assetReferences())
            if (reference.RuntimeKeyIsValid() && Downloadable(reference.address))
                addresses.push_back(reference.address);
    }
    return addresses;
}

}  // namespace

engine::Task<void> HofManager::PreloadValidAssets() {
    // Without a content service that started well (a test's game) there is nothing to fetch.
    const auto& services = pellwick::services::ServicesManager::Instance();
    auto* content = services.GetService<addressables_cdn::AddressableCDN>(true);
    if (!content || services.GetServiceStatus<addressables_cdn::AddressableCDN>() !=
                        pellwick::services::ServiceStatus::SUCCESS)
        co_return;
    // Both lists are read before the first wait: the manager may be gone when it ends. A failed
    // download throws out of here, so the frames wait for the galleries' content.
    std::vector<std::string> galleries = ValidAssets(_galleries);
    std::vector<std::string> frames = ValidAssets(_frames);
    // From the first wait on, the body uses only `content` and its own locals. Reading a member
    // below this line could touch a manager that no longer exists.
    if (!galleries.empty()) co_await content->DownloadBundles(std::move(galleries));
    if (!frames.empty()) co_await content->DownloadBundles(std::move(frames));
}

// OnStart reads the game data and its refresh reads the inventory, so both have to be ready before
// this manager. Equipment is needed to tell whether a received gadget is still locked.
HofManager::HofManager() {
    AddManagerDependency<gamedata::GameDataLoader>();
    AddManagerDependency<EquipmentManager>();
    AddManagerDependency<InventoryManager>();
}

// A condition that could not be loaded counts as locked.
bool HofManager::IsFeatureUnlocked() const {
    return hallOfFameFeatureUnlockCondition && hallOfFameFeatureUnlockCondition->IsUnlocked();
}

void HofManager::DoDestroy() {
    // The registrations point at this manager, so they have to go before it does. The bus and the
    // game manager may already be gone at this point, hence the null tests.
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &HofManager::OnBeforeInventoryItemAdded);
        bus->RemoveListener(this, &HofManager::OnObserveFrame);
        bus->RemoveListener(this, &HofManager::OnQuitObserveFrame);
    }
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Remove(this, &HofManager::OnGameManagerStartFinished);
    _galleries.clear();
    _frames.clear();
    _visibleFrames.clear();
    _lockedFrames.clear();
    _hiddenFrames.clear();
    _visibleGalleries.clear();
    _hiddenGalleries.clear();
    _galleriesArray.clear();
}

// Rebuilds the sorted lists from the current states. Since nothing updates these lists in between,
// counts that go by them keep their old values until this runs again.
void HofManager::RefreshGalleriesAndFramesLists() {
    _visibleFrames.clear();
    _lockedFrames.clear();
    _hiddenFrames.clear();
    for (const FramePtr& frame : _frames) {
        const FrameState state = frame->State();
        // Relies on the enum's order: New to Reveal are 2 to 5, which leaves out Hidden 0, Locked
        // 1 and Default 6. A state added to the enum must be placed with this range in mind;
        // GetRevealableItemCountForGallery tests the same one.
        if (state >= FrameState::New && state <= FrameState::Reveal) {
            _visibleFrames.push_back(frame);
        } else if (frame->IsFrameHidden()) {
            // The hidden test is made only for frames that are not visible, so no frame is in both
            // of those lists. A frame can be hidden and locked at once, or be in none of the
            // three.
            _hiddenFrames.push_back(frame);
        }
        if (frame->IsFrameLocked()) _lockedFrames.push_back(frame);
        CheckIfFrameGaveReward(*frame);
    }
    _visibleGalleries.clear();
    _hiddenGalleries.clear();
    // Unlike the frames, each gallery lands in exactly one of its two lists.
    for (const GalleryPtr& gallery : _galleries)
        (gallery->IsGalleryVisible() ? _visibleGalleries : _hiddenGalleries).push_back(gallery);
}

// Gives the frame's own diorama to a player who holds its perma-boost reward but not the diorama.
// Frames with another kind of reward, or none, are left alone.
void HofManager::PatchPlayerDiorama(const FrameInventory& frame) {
    InventoryManager* inventory = InventoryManager::Instance();
    const auto& reward = frame.ParsedData.Reward;
    if (!inventory || !dynamic_cast<const PermaBoostInventoryResource*>(reward.get())) return;
    // With 1 of the boost and 0 of the frame id, one diorama is added. Once that is held the
    // second test returns, so later refreshes add no more.
    if (inventory->GetQuantity(*reward) < 1 || inventory->GetQuantity(frame.ParsedData.Id) > 0)
        return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(frame.ParsedData.Id, 1), visibility, {});
}

void HofManager::CheckIfFrameGaveReward(const FrameInventory& frame) {
    // Runs before the ownership test below, so that a diorama added here makes the frame count as
    // owned and its boost is not queued a second time.
    PatchPlayerDiorama(frame);
    // A frame and its reward reach the disk in one commit: a revealed frame that is not owned
    // was not paid either, and both are given back.
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory || !frame.Revealed() || inventory->GetQuantity(frame.ParsedData.Id) > 0) return;
    // A revealed frame that is not owned queues two entries, its reward and then its diorama, or
    // just the diorama when the row has no reward.
    if (frame.ParsedData.Reward) _toGiveBackRewards.push_back(frame.ParsedData.Reward);
    _toGiveBackRewards.push_back(
        InventoryResourceFactory::ResourceFromResourceId(frame.ParsedData.Id, 1));
}

void HofManager::OnGameManagerStartFinished() {
    // The give-back waits for the end of the game's start instead of going out from the refresh,
    // which runs while managers are still starting.
    if (_toGiveBackRewards.empty()) return;
    std::vector<LiveEventCalls::GiftResource> gift;
    for (const auto& resource : _toGiveBackRewards) {
        if (!resource) continue;
        // The third field of the gift entry marks dioramas, which the resource id and quantity
        // alone do not tell.
        const bool diorama = dynamic_cast<const DioramaInventoryResource*>(resource.get());
        gift.push_back({resource->ResourceId(), resource->Quantity(), diorama});
    }
    if (!LiveEventCalls::AddCustomCompensation(FRAME_COMPENSATION_MESSAGE_KEY,
                                               FRAME_COMPENSATION_TITLE_KEY, gift))
        engine::Log::Warning("No compensation manager took the rewards of the revealed frames",
                             "HofManager");
    // Emptied whether or not the gift was taken. If it was not, the frames are still revealed and
    // unowned, so the next start queues them again.
    _toGiveBackRewards.clear();
}

void HofManager::OnBeforeInventoryItemAdded(BeforeInventoryAddEvent event) {
    if (!event.RewardModel) return;
    // The cast drops const because FrameResourceReceive passes on a mutable pointer; ownership
    // stays shared with the reward model.
    for (const ResourcePtr& resource : event.RewardModel->ServerResources)
        OnAddResource(std::const_pointer_cast<IInventoryResource>(resource));
}

void HofManager::OnAddResource(const std::shared_ptr<IInventoryResource>& resource) {
    if (!resource) return;
    // A gadget goes on only while it is still locked, so further copies of one the player has
    // unlocked raise no frame notice. Other resources skip this test.
    if (const auto* gadget = dynamic_cast<const IEquipmentResource*>(resource.get())) {
        EquipmentManager* gadgets = EquipmentManager::Instance();
        std::shared_ptr<Equipment> equipment;
        // A gadget the game data lacks has no frame to tell about.
        if (!gadgets || !gadgets->TryGetEquipmentByStringId(gadget->GadgetUniqueId(), equipment) ||
            !equipment || !equipment->IsLocked())
            return;
    }
    const FramePtr frame = GetFrameFromResourceId(resource->ResourceId());
    if (!frame) return;
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(FrameResourceReceive{{}, resource, frame});
    // Erasing before appending keeps each id once and moves the latest to the end: with a, b, c
    // held, a new item for a gives b, c, a.
    std::erase(_framesToNotify, frame->ParsedData.Id);
    _framesToNotify.push_back(frame->ParsedData.Id);
    // The cache receives a copy, so a later change to the member is not seen there until it is set
    // again. Without a cache the list lives in memory alone.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(FRAMES_TO_NOTIFY_KEY,
                         std::make_shared<std::vector<std::string>>(_framesToNotify));
}

void HofManager::ResetFramesToNotify() {
    _framesToNotify.clear();
    // Stores an empty list under the key, replacing the ids saved by OnAddResource.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(FRAMES_TO_NOTIFY_KEY, std::make_shared<std::vector<std::string>>());
}

bool HofManager::IsInHof(const IInventoryResource& resource) const {
    return ContainsResource(resource.ResourceId());
}

// Searches the whole catalogue, so a resource of a hidden or locked frame is found as well.
bool HofManager::ContainsResource(const std::string& resourceId) const {
    return GetFrameFromResourceId(resourceId) != nullptr;
}

// Returns the first frame, in table order, with a silhouette for this id; silhouettes without a
// resource are passed over. Null means no frame has it.
HofManager::FramePtr HofManager::GetFrameFromResourceId(const std::string& resourceId) const {
    for (const FramePtr& frame : _frames) {
        for (const auto& silhouette : frame->Silhouettes()) {
            if (silhouette->Resource() && silhouette->Resource()->ResourceId() == resourceId)
                return frame;
        }
    }
    return nullptr;
}

bool HofManager::TryGetFrameInventoryFromResourceId(const std::string& resourceId,
                                                    FramePtr& frame) const {
    // The output is overwritten on a miss too: the caller's pointer becomes null and does not keep
    // its earlier value.
    frame = GetFrameFromResourceId(resourceId);
    return frame != nullptr;
}

bool HofManager::TryGetFrameInventoryFromResource(const IInventoryResource& resource,
                                                  FramePtr& frame) const {
    return TryGetFrameInventoryFromResourceId(resource.ResourceId(), frame);
}

// Expects a frame's id. The id of an item shown inside a frame finds nothing here; resolve it with
// GetFrameFromResourceId first.
HofManager::GalleryPtr HofManager::GetGalleryFromResourceId(const std::string& frameId) const {
    for (const GalleryPtr& gallery : _galleries) {
        for (const FramePtr& frame : gallery->Frames()) {
            if (frame->ParsedData.Id == frameId) return gallery;
        }
    }
    return nullptr;
}

bool HofManager::TryGetGalleryInventoryFromResourceId(const std::string& frameId,
                                                      GalleryPtr& gallery) const {
    gallery = GetGalleryFromResourceId(frameId);
    return gallery != nullptr;
}

bool HofManager::TryGetGalleryInventoryFromResource(const IInventoryResource& resource,
                                                    GalleryPtr& gallery) const {
    return TryGetGalleryInventoryFromResourceId(resource.ResourceId(), gallery);
}

// Goes by the gallery id written in the frame and not by walking the galleries' frames, so the
// frame need not be one this manager holds.
bool HofManager::TryGetGalleryForFrame(const FrameInventory* frame, GalleryPtr& gallery) const {
    gallery = nullptr;
    if (!frame || frame->ParsedData.GalleryId.empty()) return false;
    for (const GalleryPtr& candidate : _galleries) {
        if (candidate->Key() != frame->ParsedData.GalleryId) continue;
        gallery = candidate;
        return true;
    }
    return false;
}

bool HofManager::ShouldDisplayHofMarker(const std::string& resourceId) const {
    if (LobbyEquipmentPageOpen()) return false;
    // The first silhouette with this id decides. If it is not hidden the answer is false, even
    // when a later frame has the same item still hidden.
    for (const FramePtr& frame : _frames) {
        for (const auto& silhouette : frame->Silhouettes()) {
            if (silhouette->Resource() && silhouette->Resource()->ResourceId() == resourceId)
                return silhouette->State() == SilhouetteState::Hidden;
        }
    }
    return false;
}

// Answers as of the last refresh, not from the frame's present state.
bool HofManager::InVisibleFrames(const FrameInventory& frame) const {
    return Contains(_visibleFrames, frame);
}

bool HofManager::InVisibleGalleries(const GalleryInventory& gallery) const {
    return Contains(_visibleGalleries, gallery);
}

bool HofManager::HasItemToReveal(bool visibleOnly) const {
    return GetTotalItemCountForStatus(SilhouetteState::Revealable, visibleOnly) > 0;
}

int32_t HofManager::GetTotalItemCountForStatus(SilhouetteState state, bool visibleOnly) const {
    int32_t count = 0;
    for (const FramePtr& frame : FramesConcerned(visibleOnly))
        count += CountSilhouettes(*frame, state);
    return count;
}

int32_t HofManager::GetRevealItemCountForFrame(const FrameInventory& frame,
                                               bool visibleOnly) const {
    // With visibleOnly a frame outside the visible list counts 0, however many of its silhouettes
    // match.
    if (visibleOnly && !InVisibleFrames(frame)) return 0;
    return CountSilhouettes(frame, SilhouetteState::Reveal);
}

int32_t HofManager::GetRevealableItemCountForFrame(const FrameInventory& frame,
                                                   bool visibleOnly) const {
    if (visibleOnly && !InVisibleFrames(frame)) return 0;
    return CountSilhouettes(frame, SilhouetteState::Revealable);
}

int32_t HofManager::GetRevealableItemCountForGallery(const GalleryInventory& gallery,
                                                     bool visibleOnly) const {
    if (visibleOnly && !InVisibleGalleries(gallery)) return 0;
    int32_t count = 0;
    for (const FramePtr& frame : gallery.Frames()) {
        if (visibleOnly) {
            // The state is read afresh, while the call below goes by the last refresh. With
            // visibleOnly a frame must pass both, so one that stopped being visible since then
            // adds nothing.
            const FrameState state = frame->State();
            if (state < FrameState::New || state > FrameState::Reveal) continue;
        }
        count += GetRevealableItemCountForFrame(*frame, true);
    }
    return count;
}

int32_t HofManager::GetRevealableItemCountForGallery(const std::string& id,
                                                     bool visibleOnly) const {
    // The id is a frame's, and the result covers the whole gallery around it. An unknown id gives
    // 0.
    const GalleryPtr gallery = GetGalleryFromResourceId(id);
    return gallery ? GetRevealableItemCountForGallery(*gallery, visibleOnly) : 0;
}

int32_t HofManager::GetCompletedFramesForGallery(const GalleryInventory& gallery,
                                                 bool visibleOnly) const {
    // The flag filters the gallery, not its frames: in a visible gallery a revealed frame counts
    // whichever list it is in.
    if (visibleOnly && !InVisibleGalleries(gallery)) return 0;
    return static_cast<int32_t>(std::ranges::count_if(
        gallery.Frames(), [](const FramePtr& frame) { return frame->Revealed(); }));
}

int32_t HofManager::GetTotalCompletedFrames(bool visibleOnly) const {
    int32_t count = 0;
    for (const GalleryPtr& gallery : visibleOnly ? _visibleGalleries : _galleries)
        count += GetCompletedFramesForGallery(*gallery, visibleOnly);
    return count;
}

int32_t HofManager::GetTotalVisibleFramesForGallery(const GalleryInventory& gallery) const {
    if (!InVisibleGalleries(gallery)) return 0;
    // Hidden wins over locked. Of five frames, with two visible, one locked, one both locked and
    // hidden and one in no list, three are counted.
    return static_cast<int32_t>(std::ranges::count_if(gallery.Frames(), [&](const FramePtr& f) {
        return !Contains(_hiddenFrames, *f) &&
               (Contains(_visibleFrames, *f) || Contains(_lockedFrames, *f));
    }));
}

int32_t HofManager::GetTotalVisibleFrames() const {
    int32_t count = 0;
    for (const GalleryPtr& gallery : _visibleGalleries)
        count += GetTotalVisibleFramesForGallery(*gallery);
    return count;
}

int32_t HofManager::GetTotalVisibleLockedFramesForGallery(const GalleryInventory& gallery) const {
    if (!InVisibleGalleries(gallery)) return 0;
    // In a gallery with one locked frame and another both locked and hidden, this gives 1.
    return static_cast<int32_t>(std::ranges::count_if(gallery.Frames(), [&](const FramePtr& f) {
        return !Contains(_hiddenFrames, *f) && Contains(_lockedFrames, *f);
    }));
}

int32_t HofManager::GetTotalVisibleLockedFrames() const {
    int32_t count = 0;
    for (const GalleryPtr& gallery : _visibleGalleries)
        count += GetTotalVisibleLockedFramesForGallery(*gallery);
    return count;
}

// The two answers differ by more than hidden galleries: without the flag each frame of the
// catalogue counts, also hidden ones and those in no list.
int32_t HofManager::GetTotalFrames(bool visibleOnly) const {
    if (visibleOnly) return GetTotalVisibleFrames();
    int32_t count = 0;
    for (const GalleryPtr& gallery : _galleries)
        count += static_cast<int32_t>(gallery->Frames().size());
    return count;
}

int32_t HofManager::GetTotalNewVisibleFrames() const {
    return static_cast<int32_t>(std::ranges::count_if(_visibleFrames, [](const FramePtr& frame) {
        return !frame->IsFrameRedDotNewAlreadySeen();
    }));
}

int32_t HofManager::GetTotalNewGalleries(bool visibleOnly) const {
    return static_cast<int32_t>(std::ranges::count_if(
        visibleOnly ? _visibleGalleries : _galleries,
        [](const GalleryPtr& gallery) { return !gallery->IsGalleryRedDotNewAlreadySeen(); }));
}

int32_t HofManager::GetQuantityForResourceId(const std::string& itemId) const {
    int32_t quantity = 0;
    for (const FramePtr& frame : _frames) {
        const auto& reward = frame->ParsedData.Reward;
        // Goes by what is revealed, not by what the inventory holds. Two revealed frames that
        // reward 1 and 2 of the item and an unrevealed one that rewards 5 give 3.
        if (reward && reward->ResourceId() == itemId && frame->Revealed())
            quantity += reward->Quantity();
    }
    return quantity;
}

std::string HofManager::GetCompletedFrames() const {
    std::vector<std::string> ids;
    for (const FramePtr& frame : _frames) {
        if (frame->Revealed()) ids.push_back(frame->ParsedData.Id);
    }
    return Joined(ids);
}

std::string HofManager::GetAvailableFrames(bool visibleOnly) const {
    std::vector<std::string> ids;
    for (const FramePtr& frame : FramesConcerned(visibleOnly)) ids.push_back(frame->ParsedData.Id);
    return Joined(ids);
}

std::string HofManager::GetAvailableGalleries(bool visibleOnly) const {
    std::vector<std::string> ids;
    for (const GalleryPtr& gallery : visibleOnly ? _visibleGalleries : _galleries)
        ids.push_back(gallery->Key());
    return Joined(ids);
}

// Steps through all galleries in table order, not just the visible ones. Fails with a null output
// when the current gallery is not held or the target index is out of range.
bool HofManager::TryGetOffsetGallery(const GalleryInventory* current, int32_t offset,
                                     GalleryPtr& gallery) const {
    gallery = nullptr;
    if (!current || _galleriesArray.empty()) return false;
    const auto found = std::ranges::find_if(
        _galleriesArray, [&](const GalleryPtr& held) { return held.get() == current; });
    if (found == _galleriesArray.end()) return false;
    const int32_t length = static_cast<int32_t>(_galleriesArray.size());
    int32_t target = static_cast<int32_t>(found - _galleriesArray.begin()) + offset;
    // Wraps by one step past either end. With four galleries, index 0 and offset -1 lead to 3, and
    // index 3 and offset 1 lead to 0; index 3 and offset 2 give 5, which is refused. A single
    // gallery leads back to itself.
    if (target == -1) target = length - 1;
    if (target == length) target = 0;
    if (!IsValidIndex(_galleriesArray, target)) return false;
    gallery = _galleriesArray[static_cast<size_t>(target)];
    return true;
}

REGISTER_TYPE(HofManager, VIZORManager) { type.FullName("Game.HallOfFame.HofManager"); }

QUORVANE_PLAIN_MANAGER(HofManager);

namespace {

// Looks the manager up at each call, because the function is installed during static
// initialization, before a manager can be running. Until there is one, the hall of fame adds 0.
int32_t HallOfFameQuantity(const std::string& resourceId) {
    const HofManager* hof = HofManager::Instance();
    return hof ? hof->GetQuantityForResourceId(resourceId) : 0;
}

}  // namespace

// A perma-boost's level counts what the revealed frames reward in it.
[[maybe_unused]] const bool hofPermaBoostQuantity =
    permaboost::InstallHallOfFameQuantity(&HallOfFameQuantity);

}  // namespace game

/*
 * Fills the diorama page from one gallery through coroutines. SpawnGalleryFrames resets the
 * counters and starts one routine for the banner and one for the frames; the latter first sorts
 * the frames into hidden, locked and loadable, then requests a view per loadable frame. Each
 * request ends in a Done method that sets up the view, counts it and announces it, and the last
 * one counted triggers the placeholders and the final event. The generation number ties this
 * together: UnloadGallery raises it, and a coroutine that resumes with an older number leaves the
 * shared lists and counters alone.
 */
#include "collection/pages/frame_loader.h"

#include <chrono>

#include "collection/pages/diorama_page.h"
#include "collection/pages/diorama_ui.h"
#include "collection/pages/frame_plate.h"
#include "content/assets/addressables_helper.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game {
namespace {

// While there is no requirements factory, every frame counts as unlocked.
bool RequirementsHold(const gamedata::RequirementList& requirements) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(requirements);
}

}  // namespace

std::vector<std::shared_ptr<FrameInventory>> FrameLoader::OrderFrames(
    std::vector<std::shared_ptr<FrameInventory>> frames) {
    // The list was taken by value, so the caller's own order is untouched. View orders 2, 1, 2
    // become 1, 2, 2, with the two equal frames in their former sequence.
    engine::StableSort(frames, [](const auto& a, const auto& b) { return a->ViewOrder() < b->ViewOrder(); });
    return frames;
}

void FrameLoader::Start() {
    engine::Behaviour::Start();
    if (!_dioramaPage) _dioramaPage = GetSceneObject().GetComponent<DioramaPage>();
}

// Repeated calls with the same value do nothing, so the listener is added once however many
// galleries are spawned. Without a bus the flag stays as it was, and a later call can still
// register.
void FrameLoader::Listen(bool on) {
    events::EventBus* bus = events::GameBus();
    if (!bus || on == _listening) return;
    if (on)
        bus->AddListener(this, &FrameLoader::OnFrameInstantiated);
    else
        bus->RemoveListener(this, &FrameLoader::OnFrameInstantiated);
    _listening = on;
}

// Only counters and flags are reset here; the handles, frame lists and placeholders of a previous
// gallery are cleared by UnloadGallery, which therefore belongs between two different galleries. A
// null gallery starts no routine, so no completion event follows from it.
void FrameLoader::SpawnGalleryFrames(const std::shared_ptr<GalleryInventory>& gallery,
                                     engine::Transform* galleryBannerTransform,
                                     engine::Transform* frameHolderTransform) {
    // Looked up here too, because a spawn may be asked for before Start has run.
    if (!_dioramaPage) _dioramaPage = GetSceneObject().GetComponent<DioramaPage>();
    _framesToLoad = 0;
    _loadedFrames = 0;
    _failedFrames = 0;
    _framesCounted = false;
    _allDoneTold = false;
    // Kept for the placeholders, which are made only after the last view has been counted.
    _frameHolder = frameHolderTransform;
    _gallery = gallery;
    if (gallery) {
        _bannerRoutine = BannerRoutine(gallery, engine::Ref<engine::Transform>(galleryBannerTransform),
                                       _generation);
        // A frames routine under way keeps going and this one does nothing.
        if (!_isSettingFrames)
            _framesRoutine = FramesRoutine(gallery, engine::Ref<engine::Transform>(frameHolderTransform),
                                           _generation);
    }
    Listen(true);
}

engine::Routine FrameLoader::BannerRoutine(std::shared_ptr<GalleryInventory> gallery,
                                           engine::Ref<engine::Transform> parent,
                                           int32_t generation) {
    if (_isSettingGalleryBanner) co_return;
    _isSettingGalleryBanner = true;
    auto handle = std::make_shared<InstanceHandle>();
    _galleryBannerHandle = handle;
    const std::string address = gallery->ParsedData.GalleryBannerRef.address;
    _instantiations.push_back(Instantiate(handle, address, parent, generation, nullptr));
    // The banner's own routine finishes when the instance is there; the flag only guards one frame.
    co_await engine::NextFrame{};
    // After an unload the flag may already belong to a newer spawn, so an outdated routine must
    // not clear it.
    if (generation == _generation) _isSettingGalleryBanner = false;
}

// Runs in two passes: every frame is classified before the first view is requested, because the
// number of views to wait for must be known and the requests must go out in view order.
engine::Routine FrameLoader::FramesRoutine(std::shared_ptr<GalleryInventory> gallery,
                                           engine::Ref<engine::Transform> parent,
                                           int32_t generation) {
    if (_isSettingFrames) co_return;
    _isSettingFrames = true;
    for (const auto& frame : gallery->Frames()) {
        if (!frame) continue;
        bool known = false;
        // A lookup that throws is treated like an unknown address: the frame lands in none of the
        // three lists and gets neither a view nor a placeholder.
        try {
            known = co_await AddressablesHelper::IsAddressable(frame->ParsedData.AddressableId);
        } catch (const std::exception&) {
            known = false;
        }
        // The unload has emptied the lists during the wait; going on would add frames of the old
        // gallery to them.
        if (generation != _generation) co_return;
        if (!known) continue;
        // Hidden is tested before the requirements, so a hidden frame that is also locked gets no
        // placeholder.
        if (frame->IsFrameHidden())
            _hideFrameInventories.push_back(frame);
        else if (RequirementsHold(frame->ParsedData.Requirement))
            _frameInventoriesToLoad.push_back(frame);
        else
            _lockedFrameInventories.push_back(frame);
    }
    _frameInventoriesToLoad = OrderFrames(_frameInventoriesToLoad);
    _lockedFrameInventories = OrderFrames(_lockedFrameInventories);
    _framesToLoad = static_cast<int32_t>(_frameInventoriesToLoad.size());
    _framesCounted = true;
    // With nothing to load no view will ever arrive to trigger the completion, so it is announced
    // from here.
    if (_framesToLoad == 0) OnInstantiateAllFramesDone();
    // A copy: an unload meanwhile empties the list.
    const auto toLoad = _frameInventoriesToLoad;
    for (const auto& frame : toLoad) {
        if (generation != _generation) co_return;
        auto handle = std::make_shared<InstanceHandle>();
        // The handle is stored before its view exists. The list thus follows view order whatever
        // the order of arrival, and InstantiateFrameDone relies on that for its sibling indices.
        _dioramaHandles.push_back(handle);
        _instantiations.push_back(Instantiate(handle, frame->ParsedData.DioramaRef.address, parent,
                                              generation, frame));
        // Requests are spread out, one per rendered frame.
        co_await engine::NextFrame{};
    }
    if (generation == _generation) _isSettingFrames = false;
}

// An empty address, a parent that is gone and an exception all end with an empty instance. They
// still reach the Done methods, so a failed frame is counted rather than waited for.
engine::Routine FrameLoader::Instantiate(std::shared_ptr<InstanceHandle> handle, std::string address,
                                         engine::Ref<engine::Transform> parent, int32_t generation,
                                         std::shared_ptr<FrameInventory> frame) {
    engine::Ref<engine::SceneObject> instance;
    try {
        if (!address.empty() && parent)
            instance = co_await engine::Addressables::InstantiateAsync(address, parent);
    } catch (const std::exception& error) {
        engine::Log::Error("[Instantiate] '" + address + "' failed: " + error.what(), LOG_EMITTER);
        instance.Reset();
    }
    if (generation != _generation) {
        // Unloaded meanwhile: the late view is not wanted any more.
        if (instance) engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    // The handle must be filled before the Done methods run: they read it, and the reordering of
    // siblings looks for this instance in the list of handles.
    handle->instance = instance;
    handle->succeeded = static_cast<bool>(instance);
    handle->done = true;
    if (frame)
        InstantiateFrameDone(*handle, frame);
    else
        InstantiateGalleryBannerDone(*handle, _gallery);
}

// The banner has no part in the count of views, so its failure does not hold up the completion
// event.
void FrameLoader::InstantiateGalleryBannerDone(const InstanceHandle& handle,
                                               const std::shared_ptr<GalleryInventory>& gallery) {
    GalleryBannerUI* banner =
        handle.succeeded && handle.instance ? handle.instance->GetComponent<GalleryBannerUI>() : nullptr;
    if (!banner) {
        engine::Log::Error("[InstantiateGalleryBannerDone] the gallery's banner could not be made",
                           LOG_EMITTER);
        _isSettingGalleryBanner = false;
        return;
    }
    banner->Init(gallery);
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnGalleryBannerInstantiatedEvent{{}, engine::Ref<GalleryBannerUI>(banner)});
}

void FrameLoader::InstantiateFrameDone(const InstanceHandle& handle,
                                       const std::shared_ptr<FrameInventory>& frame) {
    DioramaUI* view =
        handle.succeeded && handle.instance ? handle.instance->GetComponent<DioramaUI>() : nullptr;
    if (!view) {
        // A failed view is logged and counted as done, so the page's loading panel still goes.
        engine::Log::Error("[InstantiateFrameDone] no view for the frame " +
                               (frame ? frame->ParsedData.Id : std::string("?")) + " at '" +
                               (frame ? frame->ParsedData.DioramaRef.address : std::string()) + "'",
                           LOG_EMITTER);
        // The instance was made but lacks the DioramaUI component, so it is given back here
        // instead of staying in the holder.
        if (handle.instance) engine::Addressables::ReleaseInstance(*handle.instance);
        ++_failedFrames;
        CheckAllDone();
        return;
    }
    // The view starts inactive, and nothing in this class activates it.
    handle.instance->SetActive(false);
    // Views arrive in any order: the list shows them in view order, placeholders after them.
    int sibling = 0;
    // Handles still waiting are skipped and take no index. If the third of three views comes first
    // it gets 0; when the first arrives they become 0 and 1; when the second arrives they are 0, 1
    // and 2.
    for (const auto& held : _dioramaHandles) {
        if (held->instance) held->instance->GetTransform().SetSiblingIndex(sibling++);
    }
    view->Init(frame, _dioramaPage.Get());
    // Counted before the event goes out, because this object's own listener answers that event
    // with CheckAllDone, which reads the count. Without a bus the check is called directly.
    ++_loadedFrames;
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnFrameInstantiatedEvent{{}, engine::Ref<DioramaUI>(view)});
    else
        CheckAllDone();
}

void FrameLoader::OnFrameInstantiated(OnFrameInstantiatedEvent) { CheckAllDone(); }

void FrameLoader::CheckAllDone() {
    // Until the classification is over the target is still 0, and 0 + 0 >= 0 would pass for
    // completion. Afterwards 2 loaded and 1 failed out of 3 are enough.
    if (!_framesCounted || _allDoneTold) return;
    if (_loadedFrames + _failedFrames >= _framesToLoad) OnInstantiateAllFramesDone();
}

void FrameLoader::OnInstantiateAllFramesDone() {
    if (_allDoneTold) return;
    // Set before any work, so that a call coming back in during the event can't make the
    // placeholders twice.
    _allDoneTold = true;
    engine::Transform* holder = _frameHolder.Get();
    for (const auto& frame : _lockedFrameInventories) {
        // If the holder has been destroyed the placeholders are left out, but the completion event
        // is still sent.
        if (!holder) break;
        switch (frame->GetFrameRequirementType()) {
            case FrameRequirementType::Trophies: {
                if (dioramaTrophiesLockedUIPrefab.empty()) break;
                engine::SceneObject& made =
                    engine::Addressables::Instantiate(dioramaTrophiesLockedUIPrefab, holder);
                if (auto* locked = made.GetComponent<DioramaTrophiesLockedUI>()) {
                    locked->Init(frame, frame->GetFrameTrophiesRequirement());
                    _dioramaLockedUIs.emplace_back(locked);
                }
                break;
            }
            case FrameRequirementType::ComingSoon: {
                if (dioramaComingSoonUIPrefab.empty()) break;
                engine::SceneObject& made =
                    engine::Addressables::Instantiate(dioramaComingSoonUIPrefab, holder);
                if (auto* soon = made.GetComponent<DioramaComingSoonUI>()) {
                    soon->Init(frame);
                    _dioramaComingSoonUIs.emplace_back(soon);
                }
                break;
            }
            case FrameRequirementType::Default:
                break;
        }
    }
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnAllFramesInstantiatedEvent{});
}

// Safe to call with nothing loaded, and leaves the object ready for another spawn.
void FrameLoader::UnloadGallery() {
    // A spawn under way stops with the unload, and what it still brings is dropped.
    ++_generation;
    _bannerRoutine.Stop();
    _framesRoutine.Stop();
    // Only finished instantiations are dropped. Those still running are kept, since each has to
    // resume, notice the old generation and release the instance it received.
    std::erase_if(_instantiations, [](const engine::Routine& routine) { return !routine.IsRunning(); });
    // The stopped routines no longer reach the lines that clear these flags; left set, they would
    // block the next spawn.
    _isSettingFrames = false;
    _isSettingGalleryBanner = false;
    // Handles whose view failed or has already been destroyed hold no instance and are passed
    // over.
    if (_galleryBannerHandle && _galleryBannerHandle->IsValid())
        engine::Addressables::ReleaseInstance(*_galleryBannerHandle->instance);
    _galleryBannerHandle.reset();
    _gallery.reset();
    for (const auto& handle : _dioramaHandles) {
        if (handle->IsValid()) engine::Addressables::ReleaseInstance(*handle->instance);
    }
    _dioramaHandles.clear();
    for (const auto& locked : _dioramaLockedUIs) {
        if (DioramaTrophiesLockedUI* ui = locked.Get()) engine::Object::Destroy(&ui->GetSceneObject());
    }
    for (const auto& soon : _dioramaComingSoonUIs) {
        if (DioramaComingSoonUI* ui = soon.Get()) engine::Object::Destroy(&ui->GetSceneObject());
    }
    _dioramaLockedUIs.clear();
    _dioramaComingSoonUIs.clear();
    _hideFrameInventories.clear();
    _lockedFrameInventories.clear();
    _frameInventoriesToLoad.clear();
    Listen(false);
    _framesToLoad = 0;
    _loadedFrames = 0;
    _failedFrames = 0;
    _framesCounted = false;
    _allDoneTold = false;
}

void FrameLoader::OnDestroy() {
    // Unloading also takes this object off the bus, which must happen before it is gone.
    UnloadGallery();
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(FrameLoader, engine::Behaviour) {
    using engine::FieldFlags;
    // The registered name differs from the C++ one, so renaming the class does not change it.
    type.FullName("Game.HallOfFame.FrameLoader");
    // Both addresses may be absent from the data; an empty one means that kind of locked frame
    // gets no placeholder.
    type.Field("dioramaTrophiesLockedUIPrefab", &FrameLoader::dioramaTrophiesLockedUIPrefab,
               FieldFlags::Optional);
    type.Field("dioramaComingSoonUIPrefab", &FrameLoader::dioramaComingSoonUIPrefab,
               FieldFlags::Optional);
}

}  // namespace game

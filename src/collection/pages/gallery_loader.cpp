/*
 * Turns a list of galleries into views through cooperating routines: one issues the requests in
 * view order, and each request then finishes in a routine of its own that fills in its handle.
 * Finished views are announced on the bus, and the loader listens to that same event to find out
 * whether all of them are done. The handle map is the shared record of what was requested and what
 * arrived. A generation number, raised at each unload, tells a routine that wakes up later that
 * its spawn is over.
 */
#include "collection/pages/gallery_loader.h"

#include <algorithm>
#include <chrono>

#include "core/events/game_bus.h"
#include "engine/base/stable_sort.h"

#include "collection/pages/gallery_page.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game {
// Works on its own copy, so the caller's list keeps its order. With A at 2, B at 1 and C at 2 the
// result is B, A, C. The entries must not be null, as the comparison dereferences them.
std::vector<std::shared_ptr<GalleryInventory>> GalleryLoader::OrderGalleries(
    std::vector<std::shared_ptr<GalleryInventory>> galleries) {
    engine::StableSort(galleries, [](const auto& a, const auto& b) {
        return a->ParsedData.ViewOrder < b->ParsedData.ViewOrder;
    });
    return galleries;
}

void GalleryLoader::Listen(bool on) {
    events::EventBus* bus = events::GameBus();
    // Repeated calls with the same value do nothing, so the handler is registered at most once.
    // Without a bus the flag stays as it is, and a later call can try again.
    if (!bus || on == _listening) return;
    if (on)
        bus->AddListener(this, &GalleryLoader::OnGalleryInstantiated);
    else
        bus->RemoveListener(this, &GalleryLoader::OnGalleryInstantiated);
    _listening = on;
}

void GalleryLoader::SpawnGalleries(const std::vector<std::shared_ptr<GalleryInventory>>& galleries,
                                   engine::Transform* holder) {
    _galleriesToLoad = 0;
    _galleryHolder = holder;
    // Comes before the spawn because a reused view is announced from inside the routine, and this
    // loader's own handler must hear it.
    Listen(true);
    // A spawn already under way keeps going and this one does nothing.
    if (_isSettingGalleries) return;
    _spawnRoutine = SpawnGalleriesAsync(galleries, engine::Ref<engine::Transform>(holder));
}

engine::Routine GalleryLoader::SpawnGalleriesAsync(
    std::vector<std::shared_ptr<GalleryInventory>> galleries,
    engine::Ref<engine::Transform> holder) {
    if (_isSettingGalleries) co_return;
    _isSettingGalleries = true;
    _galleryInventoriesToLoad.clear();
    _hideGalleryInventories.clear();
    // Null galleries are dropped. Hidden ones are only remembered in their own list and get no
    // view.
    for (const auto& gallery : galleries) {
        if (!gallery) continue;
        (gallery->IsGalleryVisible() ? _galleryInventoriesToLoad : _hideGalleryInventories)
            .push_back(gallery);
    }
    _galleryInventoriesToLoad = OrderGalleries(_galleryInventoriesToLoad);
    // Set before the first request, as CheckAllDone measures the number of handles against it.
    _galleriesToLoad = static_cast<int32_t>(_galleryInventoriesToLoad.size());
    const int32_t generation = _generation;
    // A copy: an unload meanwhile empties the list.
    const auto toLoad = _galleryInventoriesToLoad;
    for (const auto& gallery : toLoad) {
        if (generation != _generation) break;
        const auto held = _galleryHandles.find(gallery->Key());
        // Only a view that succeeded and still exists is reused. A failed one, or one destroyed
        // since, gets a new handle and a new request.
        if (held != _galleryHandles.end() && held->second->succeeded && held->second->IsValid()) {
            InstantiateGalleryDone(*held->second, gallery);
            continue;
        }
        auto handle = std::make_shared<GalleryHandle>();
        // Stored before the request starts, so the unfinished handle holds back the final
        // announcement.
        _galleryHandles[gallery->Key()] = handle;
        ++_requests;
        _instantiations.push_back(InstantiateGallery(handle, gallery,
                                                     gallery->ParsedData.GalleryRef.address,
                                                     holder, generation));
        // The pause follows the last request as well, so IsSettingGalleries stays true until it
        // has passed.
        if (instantiationDelay > 0)
            co_await engine::WaitSeconds(std::chrono::duration<double>(instantiationDelay));
        else
            co_await engine::NextFrame{};
    }
    _isSettingGalleries = false;
    // With no visible gallery, or views that all failed, the page must still hear the end.
    if (generation == _generation) CheckAllDone();
}

engine::Routine GalleryLoader::InstantiateGallery(std::shared_ptr<GalleryHandle> handle,
                                                  std::shared_ptr<GalleryInventory> gallery,
                                                  std::string address,
                                                  engine::Ref<engine::Transform> holder,
                                                  int32_t generation) {
    engine::Ref<engine::SceneObject> instance;
    try {
        // An empty address or a holder that is gone makes no request. The instance stays empty and
        // is handled below like any other failure, as is an exception.
        if (!address.empty() && holder)
            instance = co_await engine::Addressables::InstantiateAsync(address, holder);
    } catch (const std::exception& error) {
        engine::Log::Error("[InstantiateGallery] the view of " + gallery->Key() + " failed: " +
                               error.what(),
                           LOG_EMITTER);
        instance.Reset();
    }
    // Tested before the handle is touched: the unload has already forgotten it and could not
    // release a view that had not arrived, so that falls to this routine.
    if (generation != _generation) {
        // Unloaded meanwhile: the late view is not wanted any more.
        if (instance) engine::Addressables::ReleaseInstance(*instance);
        co_return;
    }
    handle->done = true;
    // Recorded even if the view turns out to lack its GalleryUI, so that the unload can still find
    // and release it.
    handle->instance = instance;
    handle->succeeded = instance && instance->GetComponent<GalleryUI>();
    if (!handle->succeeded) {
        if (!instance)
            engine::Log::Error("[InstantiateGallery] no view for the gallery " + gallery->Key() +
                                   " at '" + address + "'",
                               LOG_EMITTER);
        else
            engine::Log::Error("[InstantiateGallery] the view of " + gallery->Key() +
                                   " has no GalleryUI",
                               LOG_EMITTER);
        // A failed view counts as done, so the page's loading panel still goes.
        CheckAllDone();
        co_return;
    }
    InstantiateGalleryDone(*handle, gallery);
}

void GalleryLoader::InstantiateGalleryDone(const GalleryHandle& handle,
                                           const std::shared_ptr<GalleryInventory>& gallery) {
    if (!handle.succeeded || !handle.instance) return;
    engine::SceneObject& view = *handle.instance;
    // Hidden while it is placed and initialised; nothing in this loader switches it on again.
    view.SetActive(false);
    GalleryUI* ui = view.GetComponent<GalleryUI>();
    if (!ui) return;
    // Views arrive in any order: the list shows them in view order.
    int sibling = 0;
    // All views present are renumbered at each arrival, and missing ones take no index. For the
    // order A, B, C with only B and C there, they get 0 and 1; once A arrives the indices are A 0,
    // B 1, C 2.
    for (const auto& ordered : _galleryInventoriesToLoad) {
        const auto held = _galleryHandles.find(ordered->Key());
        if (held == _galleryHandles.end() || !held->second->instance) continue;
        held->second->instance->GetTransform().SetSiblingIndex(sibling++);
    }
    ui->Init(gallery);
    // With a bus, the check for the end comes back through OnGalleryInstantiated; without one it
    // has to be called directly.
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnGalleryInstantiatedEvent{{}, engine::Ref<GalleryUI>(ui)});
    else
        CheckAllDone();
}

void GalleryLoader::OnGalleryInstantiated(OnGalleryInstantiatedEvent) { CheckAllDone(); }

void GalleryLoader::CheckAllDone() {
    // Requests are spread over time, so finished handles alone prove nothing: with three galleries
    // and one finished view, 1 is below 3 and the check stops. With no galleries, 0 is not below 0
    // and the empty map counts as all done.
    if (static_cast<int32_t>(_galleryHandles.size()) < _galleriesToLoad) return;
    const bool allDone = std::ranges::all_of(
        _galleryHandles, [](const auto& entry) { return entry.second->done; });
    if (allDone) OnInstantiateAllGalleriesDone();
}

void GalleryLoader::OnInstantiateAllGalleriesDone() {
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnAllGalleriesInstantiatedEvent{});
}

void GalleryLoader::UnloadGalleries() {
    // A spawn under way stops with the unload, and its late views are dropped.
    ++_generation;
    _spawnRoutine.Stop();
    // Views still on their way are left to arrive: the engine makes them whatever becomes of
    // their routine, and the routine, seeing the unload, destroys each as it comes.
    std::erase_if(_instantiations, [](const engine::Routine& routine) { return !routine.IsRunning(); });
    _isSettingGalleries = false;
    // Handles whose view has not arrived hold no instance and are skipped here.
    for (auto& [key, handle] : _galleryHandles) {
        if (engine::SceneObject* instance = handle->instance.Get())
            engine::Addressables::ReleaseInstance(*instance);
    }
    _galleryHandles.clear();
    _hideGalleryInventories.clear();
    _galleryInventoriesToLoad.clear();
    Listen(false);
    _galleriesToLoad = 0;
}

void GalleryLoader::OnDestroy() {
    // Unloading first releases the views and takes the loader off the bus before the base class
    // finishes the teardown.
    UnloadGalleries();
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(GalleryLoader, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.GalleryLoader");
    type.Field("instantiationDelay", &GalleryLoader::instantiationDelay, FieldFlags::Optional);
}

}  // namespace game

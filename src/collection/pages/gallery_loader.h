#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/halloffame/hof_inventories.h"
#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class GalleryUI;

/// A gallery view is on screen and shows its gallery.
struct OnGalleryInstantiatedEvent : events::IEvent {
    engine::Ref<GalleryUI> galleryUI;
};
/// Every view of the last spawn is done, failed ones included.
struct OnAllGalleriesInstantiatedEvent : events::IEvent {};

/// Puts one view per visible gallery under a holder: each the gallery's own asset, made in the
/// background one after another with a short pause between two requests, then initialised with
/// its gallery. Views of an earlier spawn that were not unloaded are reused. Announces each view
/// and the moment all are done on the game's bus, and destroys them at the unload. Main thread
/// only.
class GalleryLoader : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "GalleryLoader";

    /// One requested view: done once its instantiation ended, succeeded when it made the view.
    struct GalleryHandle {
        engine::Ref<engine::SceneObject> instance;
        bool done = false;
        bool succeeded = false;
        bool IsValid() const { return instance.Get() != nullptr; }
    };

    void SpawnGalleries(const std::vector<std::shared_ptr<GalleryInventory>>& galleries,
                        engine::Transform* holder);
    void UnloadGalleries();
    /// The galleries by view order; equal orders keep their places.
    static std::vector<std::shared_ptr<GalleryInventory>> OrderGalleries(
        std::vector<std::shared_ptr<GalleryInventory>> galleries);

    bool IsSettingGalleries() const { return _isSettingGalleries; }
    int32_t GalleriesToLoad() const { return _galleriesToLoad; }
    const std::map<std::string, std::shared_ptr<GalleryHandle>>& GalleryHandles() const {
        return _galleryHandles;
    }
    /// Requests made since the loader was created, reused views not counted.
    int32_t InstantiationRequests() const { return _requests; }

    /// Seconds between two requests; one frame when 0 or below.
    float instantiationDelay = 0.25f;

protected:
    void OnDestroy() override;

private:
    REFLECT(GalleryLoader);

    engine::Routine SpawnGalleriesAsync(std::vector<std::shared_ptr<GalleryInventory>> galleries,
                                        engine::Ref<engine::Transform> holder);
    engine::Routine InstantiateGallery(std::shared_ptr<GalleryHandle> handle,
                                       std::shared_ptr<GalleryInventory> gallery,
                                       std::string address, engine::Ref<engine::Transform> holder,
                                       int32_t generation);
    void InstantiateGalleryDone(const GalleryHandle& handle, const std::shared_ptr<GalleryInventory>& gallery);
    void OnGalleryInstantiated(OnGalleryInstantiatedEvent event);
    void CheckAllDone();
    void OnInstantiateAllGalleriesDone();
    void Listen(bool on);

    std::map<std::string, std::shared_ptr<GalleryHandle>> _galleryHandles;
    std::vector<std::shared_ptr<GalleryInventory>> _hideGalleryInventories;
    std::vector<std::shared_ptr<GalleryInventory>> _galleryInventoriesToLoad;
    bool _isSettingGalleries = false;
    bool _listening = false;
    engine::Ref<engine::Transform> _galleryHolder;
    int32_t _galleriesToLoad = 0;
    int32_t _requests = 0;
    /// Grows at every unload: a completion of an earlier generation is ignored.
    int32_t _generation = 0;
    engine::Routine _spawnRoutine;
    std::vector<engine::Routine> _instantiations;
};

}  // namespace game

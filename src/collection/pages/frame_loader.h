#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collection/halloffame/hof_events.h"
#include "collection/halloffame/hof_inventories.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class DioramaComingSoonUI;
class DioramaPage;
class DioramaTrophiesLockedUI;

/// Puts one gallery on the diorama page: its banner, a view per frame that is neither hidden
/// nor locked, in view order, and after them a placeholder per frame locked behind trophies or
/// coming soon. Views are made in the background and announced on the game's bus, as is the
/// moment all of them are there; a view that fails is logged and counted as done, so the page's
/// loading panel always goes. An unload stops the spawn under way and drops what it still
/// brings. Main thread only.
class FrameLoader : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "FrameLoader";

    /// One requested view: done once its instantiation ended, succeeded when it made the view.
    struct InstanceHandle {
        engine::Ref<engine::SceneObject> instance;
        bool done = false;
        bool succeeded = false;
        bool IsValid() const { return instance.Get() != nullptr; }
    };

    void SpawnGalleryFrames(const std::shared_ptr<GalleryInventory>& gallery,
                            engine::Transform* galleryBannerTransform,
                            engine::Transform* frameHolderTransform);
    void UnloadGallery();
    /// The frames by view order; equal orders keep their places.
    static std::vector<std::shared_ptr<FrameInventory>> OrderFrames(
        std::vector<std::shared_ptr<FrameInventory>> frames);

    bool IsSettingFrames() const { return _isSettingFrames; }
    bool IsSettingGalleryBanner() const { return _isSettingGalleryBanner; }
    int32_t FramesToLoad() const { return _framesToLoad; }
    int32_t LoadedFrames() const { return _loadedFrames; }
    const std::vector<std::shared_ptr<InstanceHandle>>& DioramaHandles() const {
        return _dioramaHandles;
    }
    const std::vector<engine::Ref<DioramaTrophiesLockedUI>>& DioramaLockedUIs() const {
        return _dioramaLockedUIs;
    }
    const std::vector<engine::Ref<DioramaComingSoonUI>>& DioramaComingSoonUIs() const {
        return _dioramaComingSoonUIs;
    }
    const std::vector<std::shared_ptr<FrameInventory>>& HideFrameInventories() const {
        return _hideFrameInventories;
    }
    const std::vector<std::shared_ptr<FrameInventory>>& LockedFrameInventories() const {
        return _lockedFrameInventories;
    }
    const std::vector<std::shared_ptr<FrameInventory>>& FrameInventoriesToLoad() const {
        return _frameInventoriesToLoad;
    }

    /// Address of the placeholder of a frame locked behind a trophy count.
    std::string dioramaTrophiesLockedUIPrefab;
    /// Address of the placeholder of a frame coming soon.
    std::string dioramaComingSoonUIPrefab;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(FrameLoader);

    engine::Routine BannerRoutine(std::shared_ptr<GalleryInventory> gallery,
                                  engine::Ref<engine::Transform> parent, int32_t generation);
    engine::Routine FramesRoutine(std::shared_ptr<GalleryInventory> gallery,
                                  engine::Ref<engine::Transform> parent, int32_t generation);
    /// Makes one view; the banner's when `frame` is null.
    engine::Routine Instantiate(std::shared_ptr<InstanceHandle> handle, std::string address,
                                engine::Ref<engine::Transform> parent, int32_t generation,
                                std::shared_ptr<FrameInventory> frame);
    void InstantiateGalleryBannerDone(const InstanceHandle& handle,
                                      const std::shared_ptr<GalleryInventory>& gallery);
    void InstantiateFrameDone(const InstanceHandle& handle,
                              const std::shared_ptr<FrameInventory>& frame);
    void OnFrameInstantiated(OnFrameInstantiatedEvent event);
    void CheckAllDone();
    void OnInstantiateAllFramesDone();
    void Listen(bool on);

    std::shared_ptr<InstanceHandle> _galleryBannerHandle;
    std::vector<std::shared_ptr<InstanceHandle>> _dioramaHandles;
    std::vector<engine::Ref<DioramaTrophiesLockedUI>> _dioramaLockedUIs;
    std::vector<engine::Ref<DioramaComingSoonUI>> _dioramaComingSoonUIs;
    std::vector<std::shared_ptr<FrameInventory>> _hideFrameInventories;
    std::vector<std::shared_ptr<FrameInventory>> _lockedFrameInventories;
    std::vector<std::shared_ptr<FrameInventory>> _frameInventoriesToLoad;
    bool _isSettingGalleryBanner = false;
    bool _isSettingFrames = false;
    bool _listening = false;
    /// Set once the classification is over and the count of views to wait for is known.
    bool _framesCounted = false;
    bool _allDoneTold = false;
    engine::Ref<engine::Transform> _frameHolder;
    int32_t _framesToLoad = 0;
    int32_t _loadedFrames = 0;
    /// Views that failed: counted as done beside the loaded ones.
    int32_t _failedFrames = 0;
    /// Grows at every unload: what an earlier spawn still brings is dropped.
    int32_t _generation = 0;
    engine::Ref<DioramaPage> _dioramaPage;
    std::shared_ptr<GalleryInventory> _gallery;
    engine::Routine _bannerRoutine;
    engine::Routine _framesRoutine;
    std::vector<engine::Routine> _instantiations;
};

}  // namespace game

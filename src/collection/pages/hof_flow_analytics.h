/*
 * Declares the two components that watch the hall of fame's pages and report to analytics. Each
 * remembers the id last brought into view and whether a shortcut was clicked since the last
 * report. Bus events and button clicks change this state, while the parameter getters only read
 * it.
 */
#pragma once

#include <string>
#include <vector>

#include "collection/halloffame/hof_events.h"
#include "collection/pages/gallery_loader.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine::ui {
class Button;
}

namespace game {

class DioramaPage;
class GalleryPage;

/// The diorama page's analytics: each frame that comes into view, whether a shortcut led there,
/// frames observed and left, and silhouettes revealed.
class FrameUIFlowAnalytics : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_DIORAMA_PAGE_NAME = "DioramaPage";

    uiflow::AnalyticsParams GetCurrentFrameParameter(const uiflow::Payload& payload);
    uiflow::AnalyticsParams GetInfoPopupCustomParameter(const uiflow::Payload& payload);
    // Sends nothing itself; the flag waits for the next instantiation event.
    void ShortCutButtonDetected() { _usedShortcutButton = true; }
    void OnFrameInstantiated(OnFrameInstantiatedEvent event);
    void OnObserveFrame(OnObserveFrameEvent event);
    void OnQuitObserveFrame(OnQuitObserveFrameEvent event);
    void OnSilhouetteRevealed(OnAfterSilhouetteRevealed event);
    const std::string& ViewName() const { return _viewName; }
    const std::string& CurrentFrame() const { return _currentFrame; }

    std::vector<engine::Ref<engine::ui::Button>> shortCutButtons;
    // Asked only whether its information popup was opened before; may be unset.
    engine::Ref<DioramaPage> dioramaPage;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(FrameUIFlowAnalytics);

    // Shared by the observe and quit handlers; a null frame, or one without data, is ignored.
    void ReportObserved(DioramaUI* frame);

    std::string _viewName;
    // Empty until the first frame with data arrives, then kept until another replaces it.
    std::string _currentFrame;
    bool _usedShortcutButton = false;
    // True only between a Start that found the event bus and OnDestroy.
    bool _listening = false;
};

/// The gallery page's analytics: each gallery that comes into view, and whether a shortcut led
/// there.
class GalleryUIFlowAnalytics : public engine::Behaviour {
public:
    static constexpr const char* DEFAULT_GALLERY_PAGE_NAME = "GalleryPage";

    uiflow::AnalyticsParams GetCurrentGalleryParameter(const uiflow::Payload& payload);
    uiflow::AnalyticsParams GetInfoPopupCustomParameter(const uiflow::Payload& payload);
    void ShortCutButtonDetected() { _usedShortcutButton = true; }
    void OnGalleryInstantiated(OnGalleryInstantiatedEvent event);
    const std::string& ViewName() const { return _viewName; }

    std::vector<engine::Ref<engine::ui::Button>> shortCutButtons;
    // Read when the popup's parameters are built, and may be unset.
    engine::Ref<GalleryPage> galleryPage;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(GalleryUIFlowAnalytics);

    std::string _viewName;
    std::string _currentGallery;
    // Kept across events that carry no usable gallery, so the click isn't lost.
    bool _usedShortcutButton = false;
    bool _listening = false;
};

}  // namespace game

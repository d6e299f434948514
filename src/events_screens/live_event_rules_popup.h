#pragma once

#include <memory>
#include <string>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/event_popup_displayer.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUIThemeApplier;
}
namespace game::liveevents {
class ALiveEvent;
}

namespace game::events {

/// The rules of a live event (`PopupLiveEventRules`): its description, its time left and one
/// row per rule, whose pictures pop one after the other. The first time it opens it leads, once
/// closed, to the event's own screen; later it is only read and closed.
class LiveEventRulesPopUpDisplayer : public uiflow::UIFlowComponent {
public:
    static constexpr const char* NO_CONNECTION = "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";
    /// The pause before the first picture pops, and the gap between two, in seconds.
    static constexpr float kFirstPopDelay = 0.5f;
    static constexpr float kPopGap = 0.1f;

    /// Only a live event is shown; another payload leaves the popup as it was.
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    /// Writes the time left.
    void OnUpdate() override { WriteTimeLeft(); }

    bool IsFirstOpening() const { return _isFirstOpening; }
    const std::shared_ptr<liveevents::ALiveEvent>& LiveEvent() const { return _liveEvent; }

    engine::Ref<SubDescriptionUI> subDescriptionUIPrefab;
    engine::Ref<engine::SceneObject> goButton;
    engine::Ref<engine::SceneObject> closeButton;
    engine::Ref<engine::ui::Text> eventDescriptionText;
    engine::Ref<engine::ui::Text> eventTimerText;
    engine::Ref<uiflow::GraphicUIThemeApplier> themeApplier;
    engine::Ref<engine::Transform> subDescriptionHolder;
    engine::Ref<engine::ui::RectTransform> ownRectTransform;

protected:
    void Awake() override;

private:
    REFLECT(LiveEventRulesPopUpDisplayer);

    void Fill();
    void FillRules();
    void WriteTimeLeft();
    engine::Routine RebuildLayoutRoutine();

    std::unique_ptr<pool::ComponentObjectPool<SubDescriptionUI>> _subDescriptionUIPooling;
    std::shared_ptr<liveevents::ALiveEvent> _liveEvent;
    std::string _noConnection;
    bool _isFirstOpening = false;
    engine::animation::Sequence _popSequence;
    engine::Routine _layoutRoutine;
};

}  // namespace game::events

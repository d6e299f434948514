#pragma once

#include <string>

#include "core/managers/manager.h"
#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace game {
class Timer;
}

namespace game::popups::community {

/// A popup without content of its own: it spins a loading indicator while it makes its content
/// from an address, and closes with an error in the log when the address gives nothing.
class ACdnPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    /// The address of the content.
    virtual std::string contentId() const = 0;

    /// The content made for the current opening, if it has landed.
    engine::SceneObject* Content() const { return _handle.Get(); }

    engine::Ref<engine::SceneObject> loadingGameObject;
    engine::Ref<engine::Transform> contentParent;

private:
    REFLECT(ACdnPopup);
    engine::Task<void> LoadContent(std::string address);
    void ReleaseContent();

    engine::animation::Sequence _sequence;
    engine::Ref<engine::SceneObject> _handle;
};

/// Invites the player to the game's community; its content's address is in the balancing.
class CommunityPopup : public ACdnPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupCommunity; }
    std::string contentId() const override;

private:
    REFLECT(CommunityPopup);
};

/// Invites the player to the game's community group; its content's address is in the balancing.
class CommunityGroupPopup : public ACdnPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupCommunityGroup; }
    std::string contentId() const override;

private:
    REFLECT(CommunityGroupPopup);
};

/// Decides, for the home chain, whether the community group invitation shows now. It waits a
/// full timer between two showings and keeps that timer on disk, so a restart does not reset
/// it; the very first check only sets the timer going. Lives in the main scene.
class CommunityManager : public AMonoManager {
public:
    /// True when it opened the popup.
    bool TryOpenCommunityGroupPopUp();
    static CommunityManager* Instance();

    engine::Ref<Timer> timeBetweenPopupDisplay;

protected:
    void OnStart() override;

private:
    REFLECT(CommunityManager);
};

}  // namespace game::popups::community

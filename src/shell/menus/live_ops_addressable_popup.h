#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

namespace game::missions {
class TimerText;
}

namespace game::shell {

/// The root of the content of a live-operations popup: an announcement authored apart from the
/// game's releases and shown inside the generic host popup. Its close buttons close the host.
class ALiveOpsAddressablePopup : public engine::Behaviour,
                                 public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupLiveOpsAddressableLoader; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload&) override {}
    virtual std::vector<engine::Ref<engine::ui::Button>> CloseButtons() const = 0;

private:
    REFLECT(ALiveOpsAddressablePopup);
};

/// Content that only shows itself: pictures and texts, and its close buttons.
class GenericLiveOpsAddressablePopup : public ALiveOpsAddressablePopup {
public:
    std::vector<engine::Ref<engine::ui::Button>> CloseButtons() const override {
        return closeButtons;
    }
    /// Does what the home page's PLAY does: the trophy road's race, then its lobby.
    void Play();

    std::vector<engine::Ref<engine::ui::Button>> closeButtons;

private:
    REFLECT(GenericLiveOpsAddressablePopup);
};

/// Announces the coming season: its rewards lead to their redirection popup, and a button leads
/// to the live event of the navigation bar.
class SeasonAnnouncementLiveOpsAddressablePopup : public ALiveOpsAddressablePopup {
public:
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    std::vector<engine::Ref<engine::ui::Button>> CloseButtons() const override {
        return closeButtons;
    }

    /// Opens the redirection popup over this one for the resource; nothing for an id that
    /// names no resource.
    void OpenRedirectionPopup(const std::string& resourceId);
    /// Presses the navigation bar's live-event button, when the bar has one.
    void ClickOnLiveEventNavBarElementButton();

    engine::Ref<engine::ui::RectTransform> layoutRebuildBody;
    int32_t layoutRebuildCount = 1;
    std::vector<engine::Ref<engine::ui::Button>> closeButtons;
    /// The season's time left, when the content shows it.
    engine::Ref<missions::TimerText> seasonTimerText;

private:
    REFLECT(SeasonAnnouncementLiveOpsAddressablePopup);
};

/// The host popup `PopupLiveOpsAddressableLoader`: opened with the content's address as
/// payload, it makes that content inside itself, wires the content's close buttons to its own
/// close, and destroys the content when it closes, so each opening makes it afresh.
class LiveOpsAddressablePopupLoader
    : public uiflow::UIFlowAddressableLoader<ALiveOpsAddressablePopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupLiveOpsAddressableLoader; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;
    void OnClose(const uiflow::Payload& payload) override;
    /// Closes the host as its own close button would.
    void Close();

    engine::Ref<uiflow::UIFlowElement> uiElement;

private:
    REFLECT(LiveOpsAddressablePopupLoader);
};

}  // namespace game::shell

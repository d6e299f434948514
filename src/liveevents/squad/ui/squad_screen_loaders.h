#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace game::gamedata {
struct LiveEventThemes;
}

namespace game::liveevents {

class ALiveEvent;
class SquadTrainingEvent;
class SocialEventTeasingPage;
class SquadEventPageLocked;
class SquadNewLiveEventPopup;
class SquadInfosRulesPopup;

/// The squad event a screen was opened with: the payload shares a live event that is a squad
/// event. Null otherwise.
std::shared_ptr<SquadTrainingEvent> SquadEventOf(const uiflow::Payload& payload);

/// The template of a squad screen by the event's theme: the theme row's template when the
/// event has a theme row whose template is set, else the loader's `defaultAsset` (the empty key).
std::string ThemedTemplate(const std::string& eventId,
                           std::optional<std::string> gamedata::LiveEventThemes::* field);

/// The squad rules popup `PopUpSquadEventInfosRules`, made by the event's theme.
class SquadInfoRulesLoader : public uiflow::UIFlowAddressableLoader<SquadInfosRulesPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopUpSquadEventInfosRules; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;

private:
    REFLECT(SquadInfoRulesLoader);
};

/// The teasing page `SocialPreHalloweenEvent` before a run, made by its event's theme; the page
/// learns of its screen's element from here.
class SocialEventTeasingLoader : public uiflow::UIFlowAddressableLoader<SocialEventTeasingPage> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SocialPreHalloweenEvent; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;

private:
    REFLECT(SocialEventTeasingLoader);
};

/// The locked page `SquadEventPageLocked`, always its `defaultAsset`.
class SquadEventPageLockedLoader : public uiflow::UIFlowAddressableLoader<SquadEventPageLocked> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPageLocked; }
    std::string GetPrefabKey(const uiflow::Payload&) const override { return {}; }

private:
    REFLECT(SquadEventPageLockedLoader);
};

/// The new-event popup `PopupNewSquadEvent`, made by the event's theme.
class SquadNewLiveEventLoader : public uiflow::UIFlowAddressableLoader<SquadNewLiveEventPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupNewSquadEvent; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;

private:
    REFLECT(SquadNewLiveEventLoader);
};

}  // namespace game::liveevents

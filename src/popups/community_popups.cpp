/*
 * Shows popups whose content is instantiated from an address at opening time, and offers one of
 * them on a timer. OnOpen starts the indicator and the loading task; the task then either swaps
 * the indicator for the content or closes the popup. The handle links loading and closing:
 * LoadContent fills it, and ReleaseContent, run before a load and on closing, empties it. The home
 * chain's offer goes through CommunityManager, which restarts its wait and opens the popup.
 */
#include "popups/community_popups.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/timer.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "services/logging/zem_log.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::popups::community {

namespace {

using engine::animation::Ease;
using engine::animation::Sequence;
using engine::animation::Tweens;
using uiflow::UIFlowManager;

// Null while there is no game data, which the contentId methods below turn into an empty address.
const gamedata::GeneralConfig* General() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->GeneralConfig() : nullptr;
}

/// The popup chain, after its delay: the community group popup when its wait is over.
bool OfferCommunityGroupPopup() {
    // The stamp and the true result go together: when the manager is missing or the wait is still
    // running, the chain's stamp stays as it was.
    CommunityManager* manager = CommunityManager::Instance();
    if (!manager || !manager->TryOpenCommunityGroupPopUp()) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(Last, 200, "community group", &OfferCommunityGroupPopup);

// ---- ACdnPopup ---------------------------------------------------------------------------------

void ACdnPopup::OnOpen(const uiflow::Payload&) {
    if (engine::SceneObject* loading = loadingGameObject.Get()) {
        loading->SetActive(true);
        // Starting from zero scale lets the indicator pop in. A loop left from an earlier opening
        // is stopped first, since it would go on writing to the same transform.
        engine::Transform& spinner = loading->GetTransform();
        spinner.SetLocalScale({0, 0, 0});
        _sequence.Kill();
        _sequence = Sequence::Create(spinner);
        // Scale and rotation run together; with -1 the pair repeats until LoadContent or OnClose
        // kills it.
        _sequence.Append(Tweens::LocalScale(spinner, {1, 1, 1}, 0.2f).SetEase(Ease::OutBack))
            .Join(Tweens::LocalRotate(spinner, {0, 0, 360}, 2.0f))
            .SetLoops(-1);
    }
    pellwick::extensions::TasksExtensions::HandleBackgroundException(LoadContent(contentId()));
}

// The address is taken by value because the coroutine still needs it after OnOpen's temporary
// string is gone.
engine::Task<void> ACdnPopup::LoadContent(std::string address) {
    ReleaseContent();
    engine::Ref<engine::SceneObject> made;
    std::string failure;
    try {
        made = co_await engine::Addressables::InstantiateAsync(address, contentParent);
        // An empty result and an exception end in the same failure path below.
        if (!made) failure = "nothing was made";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        pellwick::logging::ZemLog::Error(
            LogEmitter(), fmt::format("Error while trying to load {}: {}", address, failure));
        UIFlowManager::CloseElement(Id());
        co_return;
    }
    _handle = made;
    // The endless loop has to stop before the shrinking tween starts, or both would set the
    // indicator's scale.
    _sequence.Kill();
    if (engine::SceneObject* loading = loadingGameObject.Get()) {
        engine::Transform& spinner = loading->GetTransform();
        Sequence::Create(spinner).Append(
            Tweens::LocalScale(spinner, {0, 0, 0}, 0.2f).SetEase(Ease::InBack));
    }
    engine::Transform& content = made->GetTransform();
    content.SetLocalScale({0, 0, 0});
    Sequence::Create(content).Append(
        Tweens::LocalScale(content, {1, 1, 1}, 0.2f).SetEase(Ease::OutBack));
}

void ACdnPopup::OnClose(const uiflow::Payload&) {
    _sequence.Kill(true);
    ReleaseContent();
}

// Clearing the handle means that a second call finds nothing to release.
void ACdnPopup::ReleaseContent() {
    if (engine::SceneObject* content = _handle.Get()) engine::Addressables::ReleaseInstance(*content);
    _handle = {};
}

std::string CommunityPopup::contentId() const {
    const gamedata::GeneralConfig* general = General();
    return general ? general->CommunityPopupId() : std::string();
}

std::string CommunityGroupPopup::contentId() const {
    const gamedata::GeneralConfig* general = General();
    return general ? general->CommunityGroupPopupId() : std::string();
}

// ---- CommunityManager --------------------------------------------------------------------------

CommunityManager* CommunityManager::Instance() { return RunningManager<CommunityManager>(); }

void CommunityManager::OnStart() { SetIsStarted(true); }

bool CommunityManager::TryOpenCommunityGroupPopUp() {
    Timer* timer = timeBetweenPopupDisplay.Get();
    if (!timer) return false;
    if (timer->Duration() < 1) {
        // Never started: the first ask starts the wait and shows nothing.
        timer->SetTimer();
        timer->StartTimer(true);
    }
    if (!timer->IsFinished()) return false;
    // The next wait counts from this showing, not from the moment the player closes the popup.
    timer->SetTimer();
    timer->StartTimer(true);
    UIFlowManager::OpenElement(uiflow::UIIds::PopupCommunityGroup, {}, uiflow::OpenType::DEFAULT);
    return true;
}

REGISTER_TYPE(ACdnPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Popups.ACdnPopup");
    type.Field("loadingGameObject", &ACdnPopup::loadingGameObject);
    type.Field("contentParent", &ACdnPopup::contentParent);
}

REGISTER_TYPE(CommunityPopup, ACdnPopup) { type.FullName("Game.Popups.CommunityPopup"); }

REGISTER_TYPE(CommunityGroupPopup, ACdnPopup) { type.FullName("Game.Popups.CommunityGroupPopup"); }

REGISTER_TYPE(CommunityManager, AMonoManager) {
    type.FullName("Game.Popups.CommunityManager");
    type.Field("timeBetweenPopupDisplay", &CommunityManager::timeBetweenPopupDisplay);
}

}  // namespace game::popups::community

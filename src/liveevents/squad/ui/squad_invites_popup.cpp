/*
 * Turns an opening request into a pooled list of labelled rows. Opening checks the payload and
 * starts an asynchronous load, the load asks the event's network handler for two lists, and the
 * fill converts them into elements for the scroller. `_elements` mirrors what the scroller was
 * given, so the two are emptied together and added to together. `_open` and `_squadEvent` tell a
 * load that ends late whether its result is still wanted. The listeners live from opening until
 * closing or destruction, whichever comes first.
 */
#include "liveevents/squad/ui/squad_invites_popup.h"

#include <stdexcept>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "liveevents/squad/ui/squad_screen_loaders.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr const char* kLogEmitter = "SquadInvitesPopup";

// Null while no bus holder is running, so `Listen` tests the result before it adds or removes
// anything.
events::EventBus* Bus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

// A missing id becomes an empty string, which lets callers compare ids without testing the
// optional first.
std::string IdOf(const QuorvaneSocialProfile& profile) { return profile.userId.value_or(""); }

}  // namespace

void SquadInvitesPopup::OnOpen(const uiflow::Payload& payload) {
    std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    // Checked before any state changes: an unsupported payload throws while the fields, the
    // listeners and the rows are still as they were.
    if (!event)
        throw std::invalid_argument(
            fmt::format("Payload of type {} is not supported",
                        payload.HasValue() ? payload.TypeName() : std::string("none")));
    _open = true;
    _squadEvent = event;
    // One object shared by all labels and rows of this opening. It must be set before the load
    // starts, because `Fill` hands it to each element it makes.
    _rowEvent = std::make_shared<SquadRowEvent>(event);
    Listen(true);
    Clear();
    _loadTask = Load(std::move(event));
}

// The task belongs to the popup (its first argument) and ends with it.
engine::Task<void> SquadInvitesPopup::Load(std::shared_ptr<SquadTrainingEvent> event) {
    if (loadingObject) loadingObject->SetActive(true);
    std::vector<QuorvaneSocialProfile> invites;
    SquadCandidates candidates;
    try {
        // The requests run one after the other inside one try. If the first throws, the second is
        // not sent and both lists stay empty; if only the second throws, the invitations already
        // received are still shown.
        invites = co_await event->NetworkHandler()->FetchPendingInvites();
        candidates = co_await event->NetworkHandler()->GetCandidates();
    } catch (const std::exception& error) {
        // What did come back is still worth a list: the free places at least.
        ZemLog::Error(kLogEmitter,
                      fmt::format("Could not fetch the squad's lists: {}", error.what()));
    }
    if (loadingObject) loadingObject->SetActive(false);
    // The popup may have closed, or opened again for another event, while the requests were
    // pending; such a late answer is dropped. Reopening for the same event passes this test, and
    // the `Clear` at the start of `Fill` then keeps the rows from being doubled.
    if (!_open || _squadEvent != event) co_return;
    Fill(invites, candidates);
}

void SquadInvitesPopup::Fill(const std::vector<QuorvaneSocialProfile>& invites,
                             const SquadCandidates& candidates) {
    Clear();
    if (!_squadEvent) return;
    if (!invites.empty()) {
        AddLabel(INVITATIONS_LABEL_KEY);
        for (const QuorvaneSocialProfile& invite : invites) AddRow(&invite, true, true);
    }
    if (!candidates.recommendations.empty()) {
        AddLabel(SUGGESTIONS_LABEL_KEY);
        for (const QuorvaneSocialProfile& player : candidates.recommendations)
            AddRow(&player, false, true);
    }
    // The friends are filtered before the label is added, so that the label appears only if at
    // least one remains. The pointers refer into `candidates`, which outlives this call.
    std::vector<const SquadFriendCandidate*> friends;
    for (const SquadFriendCandidate& candidate : candidates.friends)
        if (!candidate.squadIsFull && !_squadEvent->IsUserInSquad(IdOf(candidate)))
            friends.push_back(&candidate);
    if (!friends.empty()) {
        AddLabel(FRIENDS_LABEL_KEY);
        for (const SquadFriendCandidate* candidate : friends) AddRow(candidate, false, false);
    }
    const std::shared_ptr<SquadStatus>& status = _squadEvent->NetworkHandler()->LastSquadStatus();
    // Without a status the player counts as the only member. With four places, a status of three
    // members gives one free row, no status gives three, and a full squad gives neither label nor
    // rows.
    const int32_t members = status ? int32_t(status->squadMembers.size()) : 1;
    if (members < squadPlaces) {
        AddLabel(FREE_PLACES_LABEL_KEY);
        for (int32_t place = members; place < squadPlaces; ++place) AddRow(nullptr, false, false);
    }
    // Done once after the last row, with the positions recomputed before visibility is updated
    // from the finished list.
    if (scroller) {
        scroller->RecomputeAllItemsPos();
        scroller->UpdateAllItemsVisibility();
    }
}

// A label goes through the same element type as a player's row, told apart by `isLabel` and by its
// own template. Without that template the sections still get their rows, only unlabelled.
void SquadInvitesPopup::AddLabel(const char* term) {
    if (!scroller || !labelTemplate) return;
    social::SquadInitParams params;
    params.friendContainerPrefab = engine::Ref<social::FriendContainer>(labelTemplate.Get());
    params.isLabel = true;
    params.labelName = uiflow::Localize::Translate(term);
    params.squadEvent = _rowEvent;
    auto element = std::make_shared<SquadContainerScrollableElement>(std::move(params));
    scroller->AddItem(element);
    _elements.push_back(std::move(element));
}

// A null `profile` makes a free place.
void SquadInvitesPopup::AddRow(const QuorvaneSocialProfile* profile, bool isInvitation,
                               bool canBeDismissed) {
    if (!scroller || !rowTemplate) return;
    auto* friends = RunningManager<social::FriendListManager>();
    social::SquadInitParams params;
    social::SquadProfileContainer* made =
        isInvitation && invitationTemplate ? invitationTemplate.Get() : rowTemplate.Get();
    params.friendContainerPrefab = engine::Ref<social::FriendContainer>(made);
    // The row gets its own copy, because the lists passed to `Fill` are locals of `Load` and are
    // gone once it ends.
    if (profile) params.friendProfile = std::make_shared<QuorvaneSocialProfile>(*profile);
    // Access is granted for a free place or when no friend manager is running; otherwise the
    // manager decides for this profile.
    params.canAccessFriendList =
        !profile || !friends || friends->CanFriendAccessFriendList(*profile);
    params.squadEvent = _rowEvent;
    params.isInvitation = isInvitation;
    params.canBeDismissed = canBeDismissed;
    auto element = std::make_shared<SquadContainerScrollableElement>(std::move(params));
    // The scroller is given the element first, since the move below leaves the local pointer
    // empty.
    scroller->AddItem(element);
    _elements.push_back(std::move(element));
}

void SquadInvitesPopup::Clear() {
    if (scroller) scroller->ClearAllData();
    _elements.clear();
}

// A recommendation replaced in its row keeps the row: the row's element now names the new one,
// so that the row shows it again when it comes back into view.
void SquadInvitesPopup::OnDismissRecommendation(social::OnDismissRecommendationEvent event) {
    if (!event.oldProfile || !event.newProfile) return;
    const std::string oldId = IdOf(*event.oldProfile);
    for (const auto& element : _elements) {
        const auto& shown = element->SquadParams().friendProfile;
        // Labels and free places have no profile, and invitations are not recommendations, so they
        // are passed over. The search ends at the first match; as suggestions are listed before
        // friends, a player found in both sections is replaced in the suggestions.
        if (!shown || element->SquadParams().isInvitation || IdOf(*shown) != oldId) continue;
        element->SetProfile(event.newProfile);
        return;
    }
}

void SquadInvitesPopup::OnSquadPageClosed(const uiflow::Payload&) {
    if (_open) UIFlowManager::CloseElement(Id());
}

// Repeated calls with the same value do nothing, so `OnClose` followed by `OnDestroy` removes the
// listeners once. Adding and removing name the same object and method, which is how a removal
// finds its listener.
void SquadInvitesPopup::Listen(bool listen) {
    if (listen == _listening) return;
    _listening = listen;
    const uiflow::CallbackDelegate pageClosed(this, &SquadInvitesPopup::OnSquadPageClosed);
    events::EventBus* bus = Bus();
    if (listen) {
        if (bus) bus->AddListener(this, &SquadInvitesPopup::OnDismissRecommendation);
        UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::SquadEventPage, pageClosed);
    } else {
        if (bus) bus->RemoveListener(this, &SquadInvitesPopup::OnDismissRecommendation);
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::SquadEventPage,
                                      pageClosed);
    }
}

void SquadInvitesPopup::OnClose(const uiflow::Payload&) {
    // From here on a pending load discards its result. The rows themselves stay until the next
    // opening clears them.
    _open = false;
    Listen(false);
}

// Covers a popup destroyed without being closed, which would otherwise leave listeners pointing at
// a dead object.
void SquadInvitesPopup::OnDestroy() { Listen(false); }

REGISTER_TYPE(SquadInvitesPopup, engine::Behaviour) {
    using T = SquadInvitesPopup;
    type.Field("scroller", &T::scroller);
    type.Field("rowTemplate", &T::rowTemplate);
    type.Field("labelTemplate", &T::labelTemplate);
    type.Field("invitationTemplate", &T::invitationTemplate, engine::Optional);
    type.Field("loadingObject", &T::loadingObject, engine::Optional);
    type.Field("squadPlaces", &T::squadPlaces);
}

REGISTER_TYPE(SquadInvitesLoader, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents

/*
 * Runs the in-game consent popup from request to stored answer. ShowAndStore awaits ShowPopup,
 * which instantiates the layout for the current orientation, listens for its closing and waits on
 * a completion source. When the popup signals its answer, Close and CloseRoutine take it down and
 * then complete that source, so ShowAndStore resumes and has the provider store the answer and
 * pass the language to the manager. Analytics parameters are built from the stored values, not
 * from the popup's answer.
 */
#include "analytics/partners/consent/pellwick_gdpr_provider.h"

#include "analytics/partners/consent/gdpr_config.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"

namespace pellwick::gdpr::pellwick_popup {

std::string GdprPellwickPopupController::GetNoticeName() {
    return IsPortrait() ? "GDPR_LAYOUT_Portrait" : "GDPR_LAYOUT_Landscape";
}

bool GdprPellwickPopupController::IsPortrait() {
    const auto orientation = engine::ui::Screen::GetOrientation();
    return orientation == engine::ui::Screen::Orientation::Portrait ||
           orientation == engine::ui::Screen::Orientation::PortraitUpsideDown;
}

engine::Task<std::optional<ConsentAnswer>> GdprPellwickPopupController::ShowPopup(std::string) {
    if (_popupDisplayTcs) co_return co_await _popupDisplayTcs->Task();
    const std::string name = GetNoticeName();
    engine::SceneObject* instance = nullptr;
    try {
        instance = &engine::Addressables::Instantiate(std::string(LAYOUT_FOLDER) + name);
    } catch (const std::exception& error) {
        engine::Log::Error("[GDPRManager] " + name +
                           " not found in the Resources folder of the Package.");
        co_return std::nullopt;
    }
    auto* popup = instance->GetComponent<GdprPopupBehaviour>();
    if (!popup) {
        engine::Addressables::ReleaseInstance(*instance);
        engine::Log::Error("[GDPRManager] " + name +
                           " not found in the Resources folder of the Package.");
        co_return std::nullopt;
    }
    // Both failure exits lie above, so a layout that fails to load leaves no pending source behind
    // and the next request tries again.
    _popupDisplayTcs.emplace();
    // The task is kept in this coroutine's own frame because CloseRoutine empties the member
    // before it completes the source.
    const auto pending = _popupDisplayTcs->Task();
    _gdprObject = &engine::SceneObject::Create("GDPR");
    _gdprPopupBehaviour = popup;
    // Subscribed before the popup is displayed, so a close raised during display is still heard.
    popup->OnClosed().Add(this, &GdprPellwickPopupController::Close);
    popup->DisplayPopup(_gdprManager, _provider ? _provider->ConsentStorage : nullptr);
    co_return co_await pending;
}

void GdprPellwickPopupController::Close(const ConsentAnswer& answer) {
    if (_gdprPopupBehaviour)
        _gdprPopupBehaviour->OnClosed().Remove(this, &GdprPellwickPopupController::Close);
    CloseRoutine(answer);
}

// Takes the answer by value: the coroutine goes on after Close has returned, when the caller's
// reference may no longer be valid.
engine::Task<void> GdprPellwickPopupController::CloseRoutine(ConsentAnswer answer) {
    if (_gdprPopupBehaviour)
        engine::Addressables::ReleaseInstance(_gdprPopupBehaviour->GetSceneObject());
    co_await engine::NextFrame{};
    if (GdprConfig* config = GdprConfig::Instance()) config->UnloadAssets();
    _gdprPopupBehaviour = {};
    if (_gdprObject) engine::Object::Destroy(_gdprObject.Get());
    _gdprObject = {};
    // The member is cleared before the result is set, so code resumed by the result can open a new
    // popup instead of joining the finished one.
    auto pending = std::move(_popupDisplayTcs);
    _popupDisplayTcs.reset();
    if (pending) pending->TrySetResult(std::move(answer));
}

engine::Task<void> GdprPellwickPopupController::ShowAndStore(std::string location, bool firstOpen) {
    const std::optional<ConsentAnswer> answer = co_await ShowPopup(location);
    if (firstOpen && _provider) _provider->ConsentStorage->SetFirstDisplay();
    // Without an answer the stored consent stays as it was and nothing is sent.
    if (!answer || !_provider) co_return;
    _provider->SetUserConsent(*answer, PellwickGdprProvider::Language());
}

PellwickGdprProvider::PellwickGdprProvider(
    GDPRManager* manager, consent::ConsentStorage* storage,
    backend::connectivity::OnlineCheckerService* onlineChecker)
    : AGdprProvider(manager, storage, onlineChecker),
      _noticeId(GdprPellwickPopupController::GetNoticeName()),
      _popupController(engine::New<GdprPellwickPopupController>(manager, this)) {
    ApplyConsentMode();
}

PellwickGdprProvider::~PellwickGdprProvider() = default;

engine::Task<void> PellwickGdprProvider::ShowFirstOpenPopup() {
    return _popupController->ShowAndStore("first_open", true);
}

engine::Task<void> PellwickGdprProvider::ShowPopup(std::string location) {
    return _popupController->ShowAndStore(std::move(location), false);
}

// Empty when there is no config or no localisation for the language.
std::string PellwickGdprProvider::Language() {
    const GdprConfig* config = GdprConfig::Instance();
    const LanguageLocalisation* localisation = config ? config->GetLanguageLocalisation() : nullptr;
    return localisation ? localisation->isoCode : std::string();
}

void PellwickGdprProvider::SetUserConsent(const ConsentAnswer& answer,
                                          const std::string& language) {
    ConsentStorage->FromDictionary(answer);
    if (GdprManager) GdprManager->SendUserConsent(language);
}

// One zero makes the whole answer Granular: {a: 1, b: 0} is Granular, while {a: 2, b: 1} and an
// empty map are AcceptAll. Choices confirmed on the purposes page with every toggle on therefore
// count as AcceptAll too.
PellwickCMPUserInteraction PellwickGdprProvider::GetUserInteraction(const ConsentAnswer& answer) {
    for (const auto& [key, value] : answer) {
        if (value == 0) return PellwickCMPUserInteraction::Granular;
    }
    return PellwickCMPUserInteraction::AcceptAll;
}

// Calls yield once per stored purpose and refills the same parameters object each time, so the
// callback has to use or copy the values before it returns. The interaction kind is worked out
// over the whole map and repeated: for {a: 2, b: 0} both calls say Granular, with consent given
// true for a and false for b. An empty map yields nothing.
void PellwickGdprProvider::AppendClosePopupAnalyticsParameters(
    analytics::AnalyticsParameters& parameters,
    const std::function<void(analytics::AnalyticsParameters&)>& yield) {
    const ConsentAnswer stored = ConsentStorage->GetConsentMap();
    const PellwickCMPUserInteraction kind = GetUserInteraction(stored);
    const std::string kindName =
        kind == PellwickCMPUserInteraction::Granular ? "Granular" : "AcceptAll";
    for (const auto& [key, value] : stored) {
        AppendAnalyticsParameters(parameters);
        parameters[GdprAnalytics::PURPOSE_ID] = key;
        parameters[GdprAnalytics::CONSENT_GIVEN] = value != 0;
        parameters[GdprAnalytics::CONSENT_TYPE] = analytics::EnumName{kindName};
        yield(parameters);
    }
}

REGISTER_TYPE(GdprPellwickPopupController, engine::Object) {
    type.FullName("Pellwick.GDPR.PellwickPopup.GdprPellwickPopupController");
}

}  // namespace pellwick::gdpr::pellwick_popup

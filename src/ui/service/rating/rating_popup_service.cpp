/*
 * Asks the player to rate the app and reports the answer as a MESSAGE_STATE. A request passes the
 * service's once-per-session check and the cached flag, then creates a prompt object that holds
 * the pending result, and a separate dialog that shows the texts. The dialog finds the prompt by
 * object name and hands it a button string. The prompt turns that into a state, opens the store
 * page if the answer is to rate, and completes the result, which resumes the waiting service so it
 * can update the cache.
 */
#include "ui/service/rating/rating_popup_service.h"

#include "analytics/navigation/navigation_events_service.h"
#include "data/data_cache_local.h"
#include "engine/app/url_opener.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::services::meta_game::rating {

namespace {

// The application id is appended directly, with no separator, so this has to end where the id
// value begins.
constexpr const char* kStorePagePrefix = "https://quorvane.localhost/store/apps/details?id=";
constexpr const char* kDialogAddress = "ui/service/rate_dialog";

// Checks root objects only and returns the first match, or null. The persistent scene is added to
// the list because the prompt is marked to survive scene loads.
engine::SceneObject* FindNamed(std::string_view name) {
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    scenes.push_back(&engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (engine::SceneObject* object : scene->RootObjects()) {
            if (object->Name() == name) return object;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<services::ServiceClass> RatingPopUpService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<analytics::NavigationEventsService>()};
}

engine::Task<services::ServiceInitializationResponse> RatingPopUpService::AsyncInit() {
    _dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
    _navigationEvents =
        services::ServicesManager::Instance().GetService<analytics::NavigationEventsService>(true);
    co_return services::ServiceInitializationResponse::Success();
}

// The flag also covers a declined prompt, so true means "do not ask again" rather than strictly
// "rated". Without a cache the answer is false.
bool RatingPopUpService::HasAlreadyRated() const {
    return _dataCache && _dataCache->GetBool(ALREADY_RATED_CACHE_KEY, false);
}

engine::Task<MESSAGE_STATE> RatingPopUpService::ShowRatePopUp(std::string location) {
    return ShowRatePopUp(std::move(location), AndroidPopUpOptions());
}

engine::Task<MESSAGE_STATE> RatingPopUpService::ShowRatePopUp(std::string location,
                                                              AndroidPopUpOptions options) {
    if (_alreadyShownThisSession) co_return MESSAGE_STATE::NOT_SHOWN;
    // Set before the await, so a second request made while the dialog is still open gets NOT_SHOWN
    // instead of a second dialog.
    _alreadyShownThisSession = true;
    if (_navigationEvents) _navigationEvents->ShowPopup(ANALYTICS_POPUP_ID, location);
    engine::Log::Info("[RatingPopUpService] rating popup asked at " + location);
    co_return co_await ShowOnAndroid(std::move(options));
}

engine::Task<MESSAGE_STATE> RatingPopUpService::ShowOnAndroid(AndroidPopUpOptions options) {
    if (HasAlreadyRated()) co_return MESSAGE_STATE::NOT_SHOWN;
    const MESSAGE_STATE state = co_await AndroidRateUsPopUp::Create(std::move(options));
    // REMIND leaves the flag unset, so a later session can ask again. For example, button "2"
    // gives DECLINED, which stores true, and the next session stops at the check above.
    if ((state == MESSAGE_STATE::RATED || state == MESSAGE_STATE::DECLINED) && _dataCache)
        _dataCache->SetBool(ALREADY_RATED_CACHE_KEY, true);
    co_return state;
}

std::string AndroidRateUsPopUp::StorePageAddress() {
    return std::string(kStorePagePrefix) + app_id::ApplicationIdStatic::EntityId();
}

engine::Task<MESSAGE_STATE> AndroidRateUsPopUp::Create() { return Create(AndroidPopUpOptions()); }

// Suspends until OnRatePopUpCallBack delivers a button. An empty link is replaced by the store
// page of this application.
engine::Task<MESSAGE_STATE> AndroidRateUsPopUp::Create(AndroidPopUpOptions options) {
    if (options.appLink.empty()) options.appLink = StorePageAddress();
    engine::SceneObject& object = engine::SceneObject::Create(ObjectName);
    engine::SceneObject::DontDestroyOnLoad(object);
    auto& popup = object.AddComponent<AndroidRateUsPopUp>();
    popup._appLink = options.appLink;
    popup._tcs = {};
    // Copies of a completion source share one result. This one lives in the coroutine, so the wait
    // does not depend on the prompt object, which is destroyed when the answer comes.
    engine::CompletionSource<MESSAGE_STATE> answer = popup._tcs;
    AndroidNative::ShowRateUsPopUp(options.title, options.message, options.rate, options.remind,
                                   options.declined);
    co_return co_await answer.Task();
}

// Maps "1" to REMIND and "2" to DECLINED; every other string counts as RATED and opens the store
// page.
void AndroidRateUsPopUp::OnRatePopUpCallBack(std::string buttonIndex) {
    // NOT_SHOWN here means no answer yet. Once a state is stored, further calls are ignored, so
    // the store page opens at most once per prompt.
    if (_previousMessageState != MESSAGE_STATE::NOT_SHOWN) return;
    MESSAGE_STATE state = MESSAGE_STATE::RATED;
    if (buttonIndex == "1") {
        state = MESSAGE_STATE::REMIND;
    } else if (buttonIndex == "2") {
        state = MESSAGE_STATE::DECLINED;
    } else {
        AndroidNative::RedirectToAppStoreRatingPage(_appLink);
    }
    _previousMessageState = state;
    // Copied out first because the object that owns the member is destroyed before the result is
    // set. Setting it last means the waiting code resumes after the prompt has stored its state
    // and requested its own removal.
    engine::CompletionSource<MESSAGE_STATE> answer = _tcs;
    engine::Object::Destroy(&GetSceneObject());
    answer.TrySetResult(state);
}

void AndroidNative::ShowRateUsPopUp(const std::string& title, const std::string& message,
                                    const std::string& rate, const std::string& remind,
                                    const std::string& declined) {
    try {
        engine::SceneObject& dialog = engine::Addressables::Instantiate(kDialogAddress);
        engine::SceneObject::DontDestroyOnLoad(dialog);
        // A dialog without this component on its root keeps the texts it was built with.
        if (auto* standIn = dialog.GetComponent<RateDialogStandIn>())
            standIn->Fill(title, message, rate, remind, declined);
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "AndroidNative.ShowRateUsPopUp");
    }
}

void AndroidNative::RedirectToAppStoreRatingPage(const std::string& appLink) {
    engine::UrlOpener::Open(appLink);
}

// Each path must match the dialog's object hierarchy. A path with no object, or an object with no
// text component, is skipped and the other labels are still filled.
void RateDialogStandIn::Fill(const std::string& title, const std::string& message,
                             const std::string& rate, const std::string& remind,
                             const std::string& declined) {
    const std::pair<const char*, const std::string*> labels[] = {
        {"Frame/Title", &title},
        {"Frame/Message", &message},
        {"Frame/Buttons/Rate/Face/Label", &rate},
        {"Frame/Buttons/Remind/Face/Label", &remind},
        {"Frame/Buttons/Declined/Face/Label", &declined}};
    for (const auto& [path, text] : labels) {
        engine::SceneObject* object = GetSceneObject().Find(path);
        if (auto* label = object ? object->GetComponent<engine::ui::Text>() : nullptr)
            label->SetText(*text);
    }
}

// The dialog holds no reference to the prompt, only its shared object name. It removes itself even
// if no prompt is found.
void RateDialogStandIn::Answer(std::string buttonIndex) {
    if (engine::SceneObject* prompt = FindNamed(AndroidRateUsPopUp::ObjectName)) {
        if (auto* popup = prompt->GetComponent<AndroidRateUsPopUp>())
            popup->OnRatePopUpCallBack(std::move(buttonIndex));
    }
    engine::Object::Destroy(&GetSceneObject());
}

// The prompt itself yields RATED, REMIND or DECLINED, and the service adds NOT_SHOWN when it
// declines to ask.
REGISTER_TYPE(MESSAGE_STATE) {
    type.Value("OK", MESSAGE_STATE::OK);
    type.Value("YES", MESSAGE_STATE::YES);
    type.Value("NO", MESSAGE_STATE::NO);
    type.Value("RATED", MESSAGE_STATE::RATED);
    type.Value("REMIND", MESSAGE_STATE::REMIND);
    type.Value("DECLINED", MESSAGE_STATE::DECLINED);
    type.Value("CLOSED", MESSAGE_STATE::CLOSED);
    type.Value("NOT_SHOWN", MESSAGE_STATE::NOT_SHOWN);
}

REGISTER_TYPE(RatingPopUpService, services::Service) {
    type.FullName("Pellwick.Services.MetaGame.Rating.RatingPopUpService")
        .Interface<services::IServiceWithDependencies>();
}

// The registered name is a string separate from the C++ identifier, so renaming the method does
// not change it.
REGISTER_TYPE(AndroidRateUsPopUp, engine::Behaviour) {
    type.Method("OnRatePopUpCallBack", &AndroidRateUsPopUp::OnRatePopUpCallBack);
}

REGISTER_TYPE(RateDialogStandIn, engine::Behaviour) {
    type.Method("Answer", &RateDialogStandIn::Answer);
}

}  // namespace pellwick::services::meta_game::rating

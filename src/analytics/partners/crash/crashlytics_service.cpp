/*
 * Connects logged exceptions and the player's consent to the platform's crash reporting. Start-up
 * runs in the background: it waits for Firebase, subscribes to consent changes, starts reporting
 * and adds a log sink. Both the consent listener and the sink post their work to the main thread,
 * where the service's handle is checked before use. Unsubscribe removes both and is shared by
 * start-up, reset and destruction.
 */
#include "analytics/partners/crash/crashlytics_service.h"

#include "analytics/partners/bridges/firebase_provider.h"
#include "analytics/partners/crash/crashlytics_bridge_debug.h"
#include "analytics/partners/firebase_readiness.h"

#include "devtools/editor/in_game_editor.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_folder.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/crash_reporting.h"
#include "platform/device_identity.h"
#include "services/app_id/application_id.h"
#include "services/consent/consent_storage.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics::crashlytics_bridge {

using gdpr::consent::ConsentStorage;

CrashlyticsService::~CrashlyticsService() { Unsubscribe(); }

std::vector<services::ServiceClass> CrashlyticsService::GetDependencyClasses() {
    return {&engine::TypeOf<pellwick::firebase::FirebaseInitializerService>(),
            &engine::TypeOf<ConsentStorage>()};
}

engine::Task<services::ServiceInitializationResponse> CrashlyticsService::AsyncInit() {
    // Not awaited, so the service reports success without waiting for Firebase; exceptions from
    // the background work go to the handler.
    extensions::TasksExtensions::HandleBackgroundException(InitCrashlytics());
    // The _debug test keeps a repeated init from creating a second panel.
    if (ingame::editor::InGameEditor::IsAvailable() && !_debug) {
        engine::SceneObject& debug = engine::SceneObject::Create("CrashlyticsBridgeDebug");
        engine::SceneObject::DontDestroyOnLoad(debug);
        _debug = &debug.AddComponent<CrashlyticsBridgeDebug>();
    }
    co_return services::ServiceInitializationResponse::Success();
}

engine::Task<bool> CrashlyticsService::WaitToBeReady() {
    co_return co_await AwaitFirebase("CrashlyticsService");
}

engine::Task<void> CrashlyticsService::InitCrashlytics() {
    _consentStorage = services::ServicesManager::Instance().GetService<ConsentStorage>();
    if (!co_await WaitToBeReady()) co_return;
    // Drops the registrations of an earlier run, so that a second init does not report each
    // exception twice.
    Unsubscribe();
    if (_consentStorage) {
        // The handle is captured beside this because the posted work may run after the service is
        // destroyed; this is used only once the handle proves alive.
        _consentListener = _consentStorage->AddOnUserConsentChanged([handle = Handle(), this] {
            // The notice may come from any thread; the switch is set on the main one.
            engine::MainThread::Post([handle, this] {
                if (engine::ObjectTable::IsAlive(handle)) OnUserConsentChanged();
            });
        });
    }
    platform::CrashReporting::Start({engine::DataFolder::Path() / "crash_reports", REPORTS_URL,
                                     app_id::ApplicationIdStatic::Version(),
                                     platform::DeviceIdentity::DeviceId()});
    platform::CrashReporting::SetUncaughtExceptionsFatal(false);
    _logSink = engine::Log::AddSink([handle = Handle(), this](const engine::LogEntry& entry) {
        if (entry.kind != engine::LogKind::Exception) return;
        // The stack is taken here, on the thread that logged, where it still tells the story.
        std::string text(entry.text);
        // The emitter goes in front of the text: emitter "Shop" and text "no price" give "Shop: no
        // price".
        if (!entry.emitter.empty()) text = std::string(entry.emitter) + ": " + text;
        std::string stack = platform::CrashReporting::CurrentStack();
        engine::MainThread::Post([handle, this, text = std::move(text), stack = std::move(stack)] {
            if (engine::ObjectTable::IsAlive(handle)) HandleException(text, stack, true);
        });
    });
}

void CrashlyticsService::HandleException(const std::string& logText, const std::string& stackTrace,
                                         bool isException) {
    if (!isException) return;
    const CrashlyticsException exception(logText, stackTrace);
    platform::CrashReporting::RecordException(exception.what(), exception.StackTrace());
}

// Collection follows the consent for this one template id, and only in TcfV2 mode. In other modes
// the switch stays as it was.
void CrashlyticsService::OnUserConsentChanged() {
    if (!_consentStorage || _consentStorage->ConsentMode() != gdpr::consent::ConsentModeType::TcfV2)
        return;
    platform::CrashReporting::SetCrashCollectionEnabled(
        _consentStorage->GetConsent(std::optional<std::string>(CONSENT_TEMPLATE_ID)));
}

// Can be called repeatedly or before anything was registered, since each id is tested first and
// cleared afterwards.
void CrashlyticsService::Unsubscribe() {
    if (_consentListener && _consentStorage)
        _consentStorage->RemoveOnUserConsentChanged(*_consentListener);
    _consentListener.reset();
    if (_logSink) engine::Log::RemoveSink(*_logSink);
    _logSink.reset();
}

void CrashlyticsService::ResetService() {
    Unsubscribe();
    // Destroys the whole scene object made in AsyncInit, not just the component. Clearing _debug
    // then lets the next init build the panel again.
    if (_debug) engine::Object::Destroy(&_debug->GetSceneObject());
    _debug = {};
}

REGISTER_TYPE(CrashlyticsService, services::Service) {
    type.FullName("Pellwick.Analytics.CrashlyticsBridge.CrashlyticsService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::crashlytics_bridge

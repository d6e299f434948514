#include "shop/ads/mediation/mediation_ads_provider.h"

#include <chrono>
#include <stdexcept>

#include "analytics/analytics_service.h"
#include "analytics/tracking/analytics_user_id_service.h"
#include "analytics/tracking/device_id_service.h"
#include "analytics/tracking/idfa_manager.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/device_identity.h"
#include "services/app_id/application_id.h"
#include "services/consent/consent_storage.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "shop/ads/analytics/ads_analytics_controller.h"
#include "shop/ads/mediation/ad_mechanisms.h"
#include "shop/ads/mediation/mediation_sdk.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::ads {

namespace {

constexpr const char* kEmitter = "MediationAdsProvider";
// The ads mediation vendor's key in the consent map of the TCF mode.
constexpr const char* kVendorConsentKey = "aXbyEXwD3";

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

const AdsConfig& Ads() { return AdsConfig::OrBlank(); }

}  // namespace

MediationBridgeConfig& MediationBridgeConfig::Instance() {
    return services::ConfigGetter::KeptOrBlank<MediationBridgeConfig>(FOLDER, NAME);
}

void MediationDebugCommand::ShowMediationDebugger() {
    MediationSdk::Instance().ShowMediationDebugger();
}

MediationAdsProvider::MediationAdsProvider() = default;
MediationAdsProvider::~MediationAdsProvider() = default;

std::vector<services::ServiceClass> MediationAdsProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AdsService>(),
            &engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<analytics::tracking::AnalyticsUserIdService>(),
            &engine::TypeOf<gdpr::consent::ConsentStorage>(),
            &engine::TypeOf<analytics::tracking::DeviceIdService>(),
            &engine::TypeOf<analytics::tracking::IdfaManager>(),
            &engine::TypeOf<backend::login::ZemLogin>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

engine::Task<services::ServiceInitializationResponse> MediationAdsProvider::AsyncInit() {
    services::ServicesManager& locator = services::ServicesManager::Instance();
    _ads = locator.GetService<AdsService>(true);
    InitializeFromConfig();
    _sdkAnalytics = engine::MakeOwned<SdkAdsAnalyticsController>(
        locator.GetService<analytics::AnalyticsService>(true), MediationSdk::MediationName);
    const std::vector<std::string> issues = co_await InitializeWithTimeout();
    if (issues.empty()) co_return services::ServiceInitializationResponse::Success();
    co_return services::ServiceInitializationResponse(services::ServiceStatus::SUCCESS,
                                                      Joined(issues, ", "));
}

void MediationAdsProvider::InitializeFromConfig() {
    MediationBridgeConfig& config = MediationBridgeConfig::Instance();
    _configRewardedId = config.androidRewardedVideoId;
    _configInterstitialId = config.androidInterstitialVideoId;
    _configBannerId = config.androidBannerId;
    auto* remote = services::ServicesManager::Instance()
                       .GetService<backend::remote_settings::RemoteSettingsService>(true);
    if (!remote) return;
    try {
        const RemoteAdsFileDTO file = remote->GetConfig<RemoteAdsFileDTO>();
        if (!file.ads) return;
        if (!file.ads->androidRewardedVideoId.empty())
            _configRewardedId = file.ads->androidRewardedVideoId;
        if (!file.ads->androidInterstitialVideoId.empty())
            _configInterstitialId = file.ads->androidInterstitialVideoId;
        if (!file.ads->androidBannerId.empty()) _configBannerId = file.ads->androidBannerId;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("the remote ads section cannot be read: ") + error.what(),
                           kEmitter);
    }
}

engine::Task<std::vector<std::string>> MediationAdsProvider::InitializeWithTimeout() {
    auto issues = std::make_shared<std::vector<std::string>>();
    const float limit = MediationBridgeConfig::Instance().initWaitTimeoutSeconds +
                        Ads().SplashScreenAdsLoadingTimeout();
    try {
        const engine::Task<void> inner = InnerInitialize(issues);
        if (limit <= 0) co_return std::vector<std::string>();
        const engine::Task<void> delay =
            engine::DelayRealtime(std::chrono::milliseconds(int64_t(double(limit) * 1000)));
        const size_t first = co_await engine::WhenAny({inner, delay});
        if (first == 1) {
            issues->push_back("SDK_INIT_TIMEOUT");
        } else if (std::exception_ptr error = inner.Error()) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "MediationAdsProvider.InitializeWithTimeout");
        issues->push_back(std::string("The mediation SDK failed to initialize, no ads will be "
                                      "displayed: ") +
                          error.what());
    }
    co_return *issues;
}

engine::Task<void> MediationAdsProvider::InnerInitialize(
    std::shared_ptr<std::vector<std::string>> issues) {
    SetupConfigurations(*issues);
    SetupUserId(issues.get());
    SetupMechanisms();
    co_await InitializeSdk();
    if (auto* consent =
            services::ServicesManager::Instance().GetService<gdpr::consent::ConsentStorage>(true)) {
        if (_consentSubscription >= 0) consent->RemoveOnUserConsentChanged(_consentSubscription);
        engine::Ref<MediationAdsProvider> self = this;
        _consentSubscription = consent->AddOnUserConsentChanged([self] {
            if (MediationAdsProvider* provider = self.Get()) provider->SetUserConsent();
        });
    }
    SetUserConsent();
    engine::SceneObject& commands = engine::SceneObject::Create("MediationDebugCommand");
    commands.AddComponent<MediationDebugCommand>();
    engine::SceneObject::DontDestroyOnLoad(commands);
    _commands = &commands;
    if (_ads) extensions::TasksExtensions::HandleBackgroundException(_ads->DefineAdProvider(this));
}

void MediationAdsProvider::SetupConfigurations(std::vector<std::string>& issues) {
    _interstitialId = _configInterstitialId;
    _rewardedId = _configRewardedId;
    _bannerId = _configBannerId;
    const AdsConfig& ads = Ads();
    if (ads.HasBanner() && _bannerId.empty()) issues.push_back("Banner Id is missing");
    if (ads.HasInterstitials() && _interstitialId.empty())
        issues.push_back("Interstitial Id is missing");
    if (ads.HasRewarded() && _rewardedId.empty()) issues.push_back("Rewarded Id is missing");
}

void MediationAdsProvider::SetupUserId(std::vector<std::string>* issues) {
    services::ServicesManager& locator = services::ServicesManager::Instance();
    auto* userIds = locator.GetService<analytics::tracking::AnalyticsUserIdService>(true);
    auto* deviceIds = locator.GetService<analytics::tracking::DeviceIdService>(true);
    auto* login = locator.GetService<backend::login::ZemLogin>(true);
    const std::string userId = userIds ? userIds->UserId() : "";
    const std::string deviceId = deviceIds ? deviceIds->DeviceIdentifier().value_or("") : "";
    const std::string authId = login ? login->GetAuthID() : "";
    const std::string socialId =
        login ? login->GetSocialIdThirdParty("GooglePlay").value_or("") : "";
    if (issues) {
        if (userId.empty()) issues->push_back("User Id not found.");
        if (deviceId.empty()) issues->push_back("Pellwick device Id not found.");
        if (authId.empty()) issues->push_back("ZemLogin Auth Id not found.");
        if (socialId.empty()) issues->push_back("Third party Login Id not found.");
    }
    const std::string concat = Joined({userId, deviceId, app_id::ApplicationIdStatic::Version(),
                                       platform::DeviceIdentity::DeviceId(), authId, socialId},
                                      "|");
    if (_userIdConcat && *_userIdConcat == concat) return;
    MediationSdk::Instance().SetUserId(concat);
    _userIdConcat = concat;
}

void MediationAdsProvider::SetupMechanisms() {
    const AdsConfig& ads = Ads();
    _interstitialMechanism =
        engine::MakeOwned<InterstitialMechanism>(_sdkAnalytics.Get(), _interstitialId);
    _rewardedMechanism = engine::MakeOwned<RewardedMechanism>(_sdkAnalytics.Get(), _rewardedId,
                                                              ads.DelayToRewardUser());
    _bannerMechanism =
        engine::MakeOwned<BannerMechanism>(_sdkAnalytics.Get(), _bannerId, ads.GetBannerPosition());
}

engine::Task<void> MediationAdsProvider::InitializeSdk() {
    MediationSdk& sdk = MediationSdk::Instance();
    if (sdk.IsInitialized()) co_return;
    engine::CompletionSource<bool> started;
    _sdkInitTcs = started;
    sdk.OnSdkInitialized().Add(this, &MediationAdsProvider::OnInitCallback);
    sdk.SetVerboseLogging(MediationBridgeConfig::Instance().displayIntegrationHelper);
    sdk.SetSdkKey(MediationBridgeConfig::Instance().sdkKey);
    sdk.InitializeSdk();
    co_await started.Task();
}

void MediationAdsProvider::OnInitCallback() {
    MediationSdk& sdk = MediationSdk::Instance();
    sdk.OnSdkInitialized().Remove(this, &MediationAdsProvider::OnInitCallback);
    if (MediationBridgeConfig::Instance().displayIntegrationHelper) sdk.ShowMediationDebugger();
    sdk.SetDoNotSell(false);
    if (_sdkInitTcs) _sdkInitTcs->TrySetResult(true);
}

void MediationAdsProvider::SetUserConsent() {
    auto* storage =
        services::ServicesManager::Instance().GetService<gdpr::consent::ConsentStorage>(true);
    bool consents = false;
    if (storage) {
        consents = storage->ConsentMode() == gdpr::consent::ConsentModeType::TcfV2
                       ? storage->GetConsent(std::optional<std::string>(kVendorConsentKey))
                       : storage->GetConsent(gdpr::consent::ConsentKeys::InAppMonetisation);
    }
    MediationSdk& sdk = MediationSdk::Instance();
    const ConsentDialogState state = sdk.GetConsentDialogState();
    AudienceNetwork::SetDataProcessingOptions(consents ? std::vector<std::string>()
                                                       : std::vector<std::string>{"LDU"});
    if (state != ConsentDialogState::DOES_NOT_APPLY) sdk.SetHasUserConsent(consents);
}

void MediationAdsProvider::ResetService() {
    if (auto* consent =
            services::ServicesManager::Instance().GetService<gdpr::consent::ConsentStorage>(true)) {
        if (_consentSubscription >= 0) consent->RemoveOnUserConsentChanged(_consentSubscription);
    }
    _consentSubscription = -1;
    if (_interstitialMechanism) _interstitialMechanism->Dispose();
    if (_rewardedMechanism) _rewardedMechanism->Dispose();
    if (_bannerMechanism) _bannerMechanism->Dispose();
    if (engine::SceneObject* commands = _commands.Get()) engine::Object::Destroy(commands);
    _commands.Reset();
}

bool MediationAdsProvider::IsReady() { return MediationSdk::Instance().IsInitialized(); }
bool MediationAdsProvider::IsInterstitialReady() {
    return _interstitialMechanism && _interstitialMechanism->IsReady();
}
bool MediationAdsProvider::IsRewardedReady() {
    return _rewardedMechanism && _rewardedMechanism->IsReady();
}
bool MediationAdsProvider::IsBannerReady() {
    return _bannerMechanism && _bannerMechanism->IsReady();
}
bool MediationAdsProvider::IsInterstitialIdSetup() {
    return _interstitialMechanism && _interstitialMechanism->IsSetup();
}
bool MediationAdsProvider::IsRewardedIdSetup() {
    return _rewardedMechanism && _rewardedMechanism->IsSetup();
}
bool MediationAdsProvider::IsBannerIdSetup() {
    return _bannerMechanism && _bannerMechanism->IsSetup();
}

engine::Task<AdResponse> MediationAdsProvider::LoadInterstitial() {
    return _interstitialMechanism->Load();
}
engine::Task<AdResponse> MediationAdsProvider::LoadRewarded() { return _rewardedMechanism->Load(); }
engine::Task<AdResponse> MediationAdsProvider::LoadBanner() { return _bannerMechanism->Load(); }
engine::Task<AdResponse> MediationAdsProvider::DisplayInterstitial() {
    return _interstitialMechanism->Display();
}
engine::Task<AdResponse> MediationAdsProvider::DisplayRewarded() {
    return _rewardedMechanism->Display();
}
engine::Task<AdResponse> MediationAdsProvider::DisplayBanner() {
    return _bannerMechanism->Display();
}
engine::Task<AdResponse> MediationAdsProvider::HideBanner() { return _bannerMechanism->Hide(); }

AbstractAdMechanism& MediationAdsProvider::GetAdMechanism(AD_TYPE adType) {
    switch (adType) {
        case AD_TYPE::REWARDED:
            return *_rewardedMechanism;
        case AD_TYPE::INTERSTITIAL:
            return *_interstitialMechanism;
        case AD_TYPE::BANNER:
            return *_bannerMechanism;
        default:
            throw std::out_of_range(
                "Specified argument was out of the range of valid values. (Parameter 'adType')");
    }
}

REGISTER_TYPE(MediationBridgeConfig, engine::Object) {
    type.FullName("Pellwick.Ads.MediationBridgeConfig");
    type.Field("androidRewardedVideoId", &MediationBridgeConfig::androidRewardedVideoId);
    type.Field("androidInterstitialVideoId", &MediationBridgeConfig::androidInterstitialVideoId);
    type.Field("androidBannerId", &MediationBridgeConfig::androidBannerId);
    type.Field("iosRewardedVideoId", &MediationBridgeConfig::iosRewardedVideoId);
    type.Field("iosInterstitialVideoId", &MediationBridgeConfig::iosInterstitialVideoId);
    type.Field("iosBannerId", &MediationBridgeConfig::iosBannerId);
    type.Field("displayIntegrationHelper", &MediationBridgeConfig::displayIntegrationHelper);
    type.Field("initWaitTimeoutSeconds", &MediationBridgeConfig::initWaitTimeoutSeconds);
    type.Field("adMobIOSId", &MediationBridgeConfig::adMobIOSId);
    type.Field("adMobAndroidId", &MediationBridgeConfig::adMobAndroidId);
    type.Field("sdkKey", &MediationBridgeConfig::sdkKey);
}

REGISTER_TYPE(MediationDebugCommand, engine::Behaviour) {
    type.FullName("Pellwick.Ads.MediationDebugCommand");
    type.Method("ShowMediationDebugger", &MediationDebugCommand::ShowMediationDebugger);
}

REGISTER_TYPE(MediationAdsProvider, services::Service) {
    type.FullName("Pellwick.Ads.MediationAdsProvider")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::ads

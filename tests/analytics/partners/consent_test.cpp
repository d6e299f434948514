/*
 * Runs the consent flow end to end on simulated frames and checks it from three sides: the start
 * task, the stored consent values and the analytics events. ConsentTest brings up the hub and the
 * storage, and a test then calls StartManager with a remote config, reaches the popup's pages
 * through ShownPage and presses their buttons. Storage can be seeded or reset before StartManager,
 * because the state found at the start decides whether a popup appears. PrivacyTest works apart
 * from that flow: it feeds fixed plugin statuses to the privacy service and checks what is
 * reported.
 */
#include <gtest/gtest.h>

#include "../analytics_hub_fixture.h"
#include "analytics/partners/consent/gdpr_config.h"
#include "analytics/partners/consent/gdpr_manager.h"
#include "analytics/partners/consent/gdpr_popup.h"
#include "analytics/partners/consent/pellwick_gdpr_provider.h"
#include "analytics/partners/consent/user_centrics_provider.h"
#include "analytics/partners/privacy/privacy_service.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_asset.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"
#include "platform/localization.h"
#include "services/consent/consent_storage.h"

namespace pellwick::gdpr {
namespace {

using analytics::testing::AnalyticsHubTest;
using consent::ConsentStorage;
using pellwick_popup::FirstPage;
using pellwick_popup::GdprPopupBehaviour;
using pellwick_popup::MainPage;
using pellwick_popup::PageName;
using pellwick_popup::PartnersPage;
using pellwick_popup::PellwickGdprProvider;

// Every purpose id the popup handles. One answer sends one close event per purpose, so the literal
// 8 in the expectations below is the length of this list and has to change with it.
const char* const kPurposes[] = {"debug_maintain",
                                 "first_party_analytics",
                                 "third_party_analytics",
                                 "in_app_monetisation",
                                 "user_acquisition_performance_opti",
                                 "revenue_attribution",
                                 "install_attribution",
                                 "product_functionality"};

/// A hub, the local store and the consent storage, and the consent manager over them, started
/// as at a launch; the popup is answered through its own buttons.
class ConsentTest : public AnalyticsHubTest {
protected:
    // The storage is started here but the manager is not, so that a test can choose its config,
    // seed the storage or install an SDK before the first start.
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        StartHub();
        storage = &StartService<ConsentStorage>();
    }
    // The kept settings and the SDK in use are set through static calls and would otherwise reach
    // the next test. The SDK matters most, as it is an object local to the test that installed it.
    void TearDown() override {
        remote_config::RemoteSettingsHandler::Keep(std::nullopt);
        user_centrics_popup::ConsentSdk::Use(nullptr);
        AnalyticsHubTest::TearDown();
    }

    /// Registers the manager and starts it; a later call starts the same manager again, as a
    /// reset of the services does.
    GDPRManager& StartManager(remote_config::GdprRemoteConfig config = {}) {
        // The config has to be kept before AsyncInit, since the start chooses its provider from
        // it.
        remote_config::RemoteSettingsHandler::Keep(config);
        // On a repeated call the manager is already registered, so only its start runs again. The
        // new task replaces the old one in `start`, and later checks of IsCompleted speak of the
        // latest start alone.
        if (manager) {
            start = manager->AsyncInit();
            RunFrames(2);
            return *manager;
        }
        GDPRManager& made = engine::New<GDPRManager>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<GDPRManager>(), made);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<GDPRManager>(),
                                                              wrapper);
        // The task may still be pending when this returns: a popup holds it until the player
        // answers, and two frames are only enough for the popup to appear.
        start = made.AsyncInit();
        EndServicesStart();
        RunFrames(2);
        // Set only at the end of the first start. Popup and ShownPage go through this pointer, so
        // they may be called only after StartManager.
        manager = &made;
        return made;
    }
    // Null has two meanings here: the active provider is not the own popup's, or it is but shows
    // nothing at the moment. Tests that expect null therefore also check the provider's name where
    // the difference matters.
    GdprPopupBehaviour* Popup() const {
        auto* own = dynamic_cast<PellwickGdprProvider*>(manager->Provider());
        return own ? own->Controller().Popup() : nullptr;
    }
    // Throws instead of asserting, because a gtest ASSERT can only be used in a function returning
    // void and this one returns a reference. The exception fails the running test with its
    // message.
    template <class Page>
    Page& ShownPage(PageName name) {
        GdprPopupBehaviour* popup = Popup();
        if (!popup) throw std::runtime_error("no popup is shown");
        auto* page = dynamic_cast<Page*>(popup->Page(name));
        // A page can exist while hidden, so finding it is not enough; it must be active together
        // with all its parents.
        if (!page || !page->GetSceneObject().ActiveInHierarchy())
            throw std::runtime_error("the page is not shown");
        return *page;
    }
    // Collects one parameter from every close event since the hub started, in the order sent. The
    // same index under two keys is the same event, so purpose_id[1] and consent_given[1] belong
    // together. A second answer in the same test appends another eight values.
    std::vector<std::string> CloseValues(std::string_view key) const {
        std::vector<std::string> values;
        for (const auto& event : Events("close_cmp_popup"))
            values.push_back(ValueOf(event->Parameters, key));
        return values;
    }

    ConsentStorage* storage = nullptr;
    GDPRManager* manager = nullptr;
    // Empty until StartManager runs, then the task of the most recent start.
    std::optional<engine::Task<services::ServiceInitializationResponse>> start;
};

TEST_F(ConsentTest, TheFirstLaunchHoldsTheStartUntilTheAnswerAndAcceptAllStoresEveryPurpose) {
    StartManager();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(start->IsCompleted()) << "the start waits for the player";
    ASSERT_EQ(Events("display_cmp_popup").size(), 1u);
    const auto& display = Events("display_cmp_popup")[0]->Parameters;
    EXPECT_EQ(ValueOf(display, "location"), "first_open");
    EXPECT_EQ(ValueOf(display, "is_fallback_mode"), "False");
    EXPECT_EQ(ValueOf(display, "cmp_provider"), "Pellwick CMP");
    EXPECT_EQ(ValueOf(display, "cmp_version"), "Internal");
    // Only the length of the id is known in advance. Its value is compared further down, where all
    // eight close events must carry the id of the display they belong to.
    EXPECT_EQ(ValueOf(display, "cmp_display_id").size(), 32u);

    ShownPage<FirstPage>(PageName::FirstPage).AcceptAll();
    RunFrames(3);
    ASSERT_TRUE(start->IsCompleted());
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(storage->NeedsStartPopup());
    for (const char* purpose : kPurposes) {
        // Stored values are 0 for declined, 1 for accepted and 2 for mandatory. Accepting
        // everything therefore gives 1 for the two purposes a player can refuse and 2 for the
        // other six.
        const bool optional = std::string_view(purpose) == "third_party_analytics" ||
                              std::string_view(purpose) == "in_app_monetisation";
        EXPECT_EQ(storage->GetConsentMap()[purpose], optional ? 1 : 2) << purpose;
    }
    EXPECT_EQ(CloseValues("consent_type"), std::vector<std::string>(8, "AcceptAll"));
    EXPECT_EQ(CloseValues("cmp_display_id"),
              std::vector<std::string>(8, ValueOf(display, "cmp_display_id")));
    ASSERT_TRUE(manager->LastUpload());

    // The next start of the service shows nothing.
    manager->ResetService();
    // This takes the restart path of StartManager. The answers are still in the storage, so the
    // start completes unasked and the display count stays at the 1 of the first launch.
    StartManager();
    RunFrames(2);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(start->IsCompleted());
    EXPECT_EQ(Events("display_cmp_popup").size(), 1u);
}

TEST_F(ConsentTest, DecliningOnePurposeMakesEveryCloseEventGranular) {
    StartManager();
    ShownPage<FirstPage>(PageName::FirstPage).CustomizeConsent();
    auto& main = ShownPage<MainPage>(PageName::MainPage);
    // The rows come in two groups, the optional purposes first and then the mandatory ones, each
    // sorted by id. The tests rely on this when they use row 0 for ads and row 1 for analytics.
    std::vector<std::string> order;
    for (const auto& row : main.Purposes()) order.push_back(row->Id());
    EXPECT_EQ(order, (std::vector<std::string>{
                         "in_app_monetisation", "third_party_analytics", "debug_maintain",
                         "first_party_analytics", "install_attribution", "product_functionality",
                         "revenue_attribution", "user_acquisition_performance_opti"}));
    // A purpose not stored yet starts off; the player turns ads on and leaves analytics off.
    EXPECT_FALSE(main.Purposes()[0]->ToggleIsOn());
    main.Purposes()[0]->ClickOnToggle();
    main.ValidateChoices();
    RunFrames(3);
    // Validating stores both optional rows, touched or not: the clicked one becomes 1, and the one
    // left off becomes an explicit 0, which GetConsent reads as false.
    EXPECT_EQ(storage->GetConsentMap()["in_app_monetisation"], 1);
    EXPECT_EQ(storage->GetConsentMap()["third_party_analytics"], 0);
    EXPECT_FALSE(storage->GetConsent(consent::ConsentKeys::ThirdPartyAnalytics));
    EXPECT_EQ(CloseValues("consent_type"), std::vector<std::string>(8, "Granular"));
    // Close events follow the order of the rows, so index 1 is the declined analytics purpose and
    // index 2 is debug_maintain, the first mandatory one.
    EXPECT_EQ(CloseValues("purpose_id")[1], "third_party_analytics");
    EXPECT_EQ(CloseValues("consent_given")[1], "False");
    EXPECT_EQ(CloseValues("consent_given")[2], "True") << "a mandatory purpose counts as given";
}

TEST_F(ConsentTest, TheSettingsReopenTheMainPageWithTheStoredChoicesAndASecondRequestSharesIt) {
    StartManager();
    ShownPage<FirstPage>(PageName::FirstPage).AcceptAll();
    RunFrames(3);
    // Overwrites a single purpose. The others keep the values of the earlier accept, which is why
    // row 0 is expected off and row 1 on below.
    storage->FromDictionary({{"in_app_monetisation", 0}});

    // Both requests are made before a frame runs, so the second arrives while the first is still
    // open. They share one popup, yet each has its own task and both must complete at its close.
    const engine::Task<void> first = manager->ShowPopUp("settings");
    const engine::Task<void> second = manager->ShowPopUp("settings");
    RunFrames(1);
    auto& main = ShownPage<MainPage>(PageName::MainPage);
    EXPECT_FALSE(main.Purposes()[0]->ToggleIsOn()) << "in_app_monetisation was declined";
    EXPECT_TRUE(main.Purposes()[1]->ToggleIsOn());
    main.AcceptAll();
    EXPECT_TRUE(main.Purposes()[0]->ToggleIsOn()) << "accept all turns every switch on at once";
    RunFrames(2);
    EXPECT_FALSE(first.IsCompleted()) << "the popup closes 0.3 s later";
    // Half a second of simulated time is enough to pass the delay, which the two frames before it
    // are not.
    RunSeconds(0.5);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(storage->GetConsentMap()["in_app_monetisation"], 1);
    // One display comes from the first launch and two from the requests here, giving 3. With eight
    // purposes reported per close, that makes 24 close events.
    EXPECT_EQ(Events("display_cmp_popup").size(), 3u) << "one display per request";
    EXPECT_EQ(Events("close_cmp_popup").size(), 8u * 3) << "each request reports its close";
}

TEST_F(ConsentTest, ThePartnersPageListsOnlyPartnersWithAPolicyMatchedIgnoringCase) {
    StartManager();
    ShownPage<FirstPage>(PageName::FirstPage).CustomizeConsent();
    ShownPage<MainPage>(PageName::MainPage).Purposes()[0]->ClickOnPartners();
    auto& partners = ShownPage<PartnersPage>(PageName::Partners);
    std::vector<std::string> urls;
    for (const auto& line : partners.Lines()) urls.push_back(line->PartnerUrl());
    EXPECT_EQ(urls.size(), 15u) << "17 names, of which the engine's network and Yandex have no row";
    // The count alone would not show that the right partners remained, so one known partner's
    // address is looked up in the config and must be among the lines.
    EXPECT_NE(std::find(urls.begin(), urls.end(),
                        GdprConfig::Instance()->staticConfig.GetPartnerUrl("AppLovin")),
              urls.end());
    // Closing empties the list of lines and brings the main page back, so the lines must not be
    // used after this point.
    partners.ClosePage();
    RunFrames(1);
    EXPECT_TRUE(partners.Lines().empty());
    // The returned page is not needed; the call is the check, as it throws when the page is not
    // active.
    ShownPage<MainPage>(PageName::MainPage);
}

TEST_F(ConsentTest, ThePopupsTextsTakeTheFontOfTheirCultureUntilItCloses) {
    // A downloaded table can bring languages that the game's own files lack.
    ASSERT_EQ(engine::Terms::ImportCsv("key,zh-TW,ko,de\nGREETING,a,b,c\n", "LOCALIZATION"), "");
    // Gives a text for each outcome so that a failure explains itself: "no label" when the path
    // matches nothing, "layout font" when no font has been set over the layout's, and otherwise
    // the family name.
    const auto familyOf = [](engine::SceneObject& page, std::string_view path) {
        engine::SceneObject* label = page.Find(path);
        if (!label) return std::string("no label");
        engine::text::FontAsset* font = label->GetComponent<engine::ui::Text>()->Font();
        return font ? font->Family() : std::string("layout font");
    };
    // A null family means that the culture keeps the layout's font. The two cultures without a
    // font come after the two with one, so a font left over from an earlier pass would show up as
    // a mismatch.
    const std::pair<const char*, const char*> cases[] = {{"zh-TW", "Noto Sans CJK TC"},
                                                         {"ko", "Noto Sans CJK KR"},
                                                         {"de", nullptr},
                                                         {"en", nullptr}};
    for (const auto& [culture, family] : cases) {
        ASSERT_TRUE(platform::Localization::SetCurrentLanguageCode(culture)) << culture;
        const std::string expected = family ? family : "layout font";
        std::optional<engine::Task<void>> reopened;
        // Only the first pass goes through the launch and so sees the first page. Later passes ask
        // for the popup as the settings do, which opens the main page directly; both ways meet at
        // the main page below.
        if (!manager) {
            StartManager();
            auto& first = ShownPage<FirstPage>(PageName::FirstPage);
            EXPECT_EQ(familyOf(first.GetSceneObject(), "Body"), expected) << culture;
            EXPECT_EQ(familyOf(first.GetSceneObject(), "Buttons/Accept/Face/Label"), expected);
            first.CustomizeConsent();
        } else {
            reopened = manager->ShowPopUp("settings");
            RunFrames(1);
        }
        auto& main = ShownPage<MainPage>(PageName::MainPage);
        EXPECT_EQ(familyOf(main.GetSceneObject(), "Title"), expected) << culture;
        // These texts are checked one by one through the row itself, where a null font again
        // stands for the layout's.
        for (const auto& text : main.Purposes()[0]->PurposeTexts())
            EXPECT_EQ(text->Font() ? text->Font()->Family() : "layout font", expected) << culture;
        main.Purposes()[0]->ClickOnPartners();
        auto& partners = ShownPage<PartnersPage>(PageName::Partners);
        ASSERT_FALSE(partners.Lines().empty());
        const auto& link = partners.Lines()[0]->LinkLabel();
        EXPECT_EQ(link->Font() ? link->Font()->Family() : "layout font", expected) << culture;
        partners.ClosePage();
        // Validating closes the popup within the three frames, unlike AcceptAll on this page,
        // which waits before closing.
        main.ValidateChoices();
        RunFrames(3);
        EXPECT_EQ(Popup(), nullptr);
        // Goes over every custom font, not just the one of this culture, so a font loaded by an
        // earlier pass and still held would be found too.
        for (const CustomFont& font : GdprConfig::Instance()->staticConfig._customFonts)
            EXPECT_FALSE(font._fontAssets) << font.isoCode << " is let go at the close";
    }
    engine::Terms::ClearImported();
}

TEST_F(ConsentTest, ATestFlowAnswersForThePlayerOnlyWhileNothingIsStored) {
    const std::pair<ConsentTestFlow, bool> cases[] = {
        {ConsentTestFlow::NoPopupWithConsent, true},
        {ConsentTestFlow::NoPopupWithoutConsent, false}};
    for (const auto& [flow, answer] : cases) {
        // The flow answers only while the storage is empty, so each pass starts from a cleared
        // one.
        storage->ResetService();
        remote_config::GdprRemoteConfig config;
        config.consentTestFlow = flow;
        StartManager(config);
        EXPECT_TRUE(start->IsCompleted());
        EXPECT_EQ(Popup(), nullptr);
        for (const char* purpose : kPurposes)
            EXPECT_EQ(storage->GetConsent(std::optional<std::string>(purpose)), answer) << purpose;
        EXPECT_EQ(manager->Provider()->ProviderName(), "OverrideConsent");
        EXPECT_TRUE(Events("display_cmp_popup").empty());
        // Clears the flow's answer, so that the next pass, which expects the opposite, cannot be
        // satisfied by this one.
        storage->testFlowHasConsent.reset();
    }
    // Once something is stored, the flow is ignored and the own popup is the provider again.
    storage->ResetService();
    // Seeds the storage as an earlier answer would have left it, before the start that reads it.
    storage->FromDictionary({{"debug_maintain", 2}});
    storage->SetFirstDisplay();
    remote_config::GdprRemoteConfig config;
    config.consentTestFlow = ConsentTestFlow::NoPopupWithoutConsent;
    StartManager(config);
    EXPECT_EQ(manager->Provider()->ProviderName(), "Pellwick CMP");
    // The flow would answer false here. True can only come from the stored 2, which shows that the
    // storage was asked and not the flow.
    EXPECT_TRUE(storage->GetConsent(std::optional<std::string>("debug_maintain")));
}

/// A consent SDK that never answers its start, as one offline would not.
class SilentSdk : public user_centrics_popup::ConsentSdk {
public:
    // The id and the options are kept as given, so that the test can see what the provider passed
    // on.
    void SetSettingsId(const std::string& id) override { settingsId = id; }
    void SetOptions(const user_centrics_popup::SdkOptions& given) override { options = given; }
    const user_centrics_popup::SdkOptions& Options() const override { return options; }
    // Reports the error before returning and leaves the ready callback unused, so the provider
    // meets the failure inside its own call to Initialize.
    void Initialize(std::function<void(const user_centrics_popup::ReadyStatus&)>,
                    std::function<void(const std::string&)> onError) override {
        onError("the notice could not be fetched");
    }
    // This and the calls below drop their callbacks: the SDK never gets as far as showing a layer.
    void ShowFirstLayer(const user_centrics_popup::BannerSettings&,
                        std::function<void(const user_centrics_popup::ConsentResponse&)>) override {
    }
    void ShowSecondLayer(
        std::function<void(const user_centrics_popup::ConsentResponse&)>) override {}
    void GetTCFData(std::function<void(const user_centrics_popup::TcfData&)>) override {}

    std::string settingsId;
    user_centrics_popup::SdkOptions options;
};

TEST_F(ConsentTest, AVendorThatCannotStartFallsBackToTheOwnPopupUnlessAStringIsStored) {
    SilentSdk sdk;
    // Must be in place before StartManager, as the provider talks to the SDK during the start.
    user_centrics_popup::ConsentSdk::Use(&sdk);
    remote_config::GdprRemoteConfig config;
    config.usePellwickCmp = false;
    int errors = 0;
    // Counts only the provider's own failure line, so other log output does not disturb the
    // number. The returned id is needed to take the sink away again.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("UserCentricsProvider.Init: ") != std::string::npos) ++errors;
    });
    StartManager(config);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(manager->IsFallbackMode());
    EXPECT_EQ(manager->Provider()->ProviderName(), "Pellwick CMP");
    // The fallback also moves the storage to boolean consent, the form in which the own popup
    // gives its answers.
    EXPECT_EQ(storage->ConsentMode(), consent::ConsentModeType::Boolean);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(ValueOf(Events("display_cmp_popup")[0]->Parameters, "is_fallback_mode"), "True");
    // Both values reached the SDK although its start failed, so they were handed over before or
    // during that attempt.
    EXPECT_EQ(sdk.options.timeoutMillis, 5000);
    EXPECT_EQ(sdk.settingsId, config.userCentricsNoticeId);
    ShownPage<FirstPage>(PageName::FirstPage).AcceptAll();
    RunFrames(3);
    EXPECT_EQ(CloseValues("is_fallback_mode"), std::vector<std::string>(8, "True"));

    // With a consent string kept from an earlier answer, the vendor counts as usable: no popup,
    // no error.
    storage->SetTcfV2Consent("CQstored");
    // The same failing SDK is still installed, and the stored string alone changes the outcome.
    // The error count stays at 1, and the provider is the vendor's while the fallback flag remains
    // set.
    StartManager(config);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(manager->IsFallbackMode()) << "the flag stays for the process";
    EXPECT_EQ(manager->Provider()->ProviderName(), "UserCentrics");
    EXPECT_TRUE(start->IsCompleted());
    engine::Log::RemoveSink(sink);
}

/// The platform's privacy plugin answering a fixed status.
class PrivacyTest : public AnalyticsHubTest {
protected:
    // Status and missing flag are shared static state reached by reference, so they are put back
    // for the tests that follow.
    void TearDown() override {
        privacy_service::DesktopPrivacyBridge::PluginStatus() = 0;
        privacy_service::DesktopPrivacyBridge::PluginMissing() = false;
        AnalyticsHubTest::TearDown();
    }
};

TEST_F(PrivacyTest, AnOpenStatusIsAskedAndReportedOnceAndLimitsTrackingUnlessAuthorized) {
    struct Case {
        int plugin;
        bool missing;
        const char* reported;  // "" when nothing is reported
        bool limited;
    };
    // Statuses 0, 1 and the unknown 7 count as undecided and are reported. 2, 3 and -3 report
    // nothing, and of all of them only 3 lifts the limit. The last row pairs 3 with a missing
    // plugin: the missing plugin wins, so tracking is limited after all.
    const Case cases[] = {{0, false, "NotDetermined", true},
                          {1, false, "NotDetermined", true},
                          {7, false, "NotDetermined", true},
                          {2, false, "", true},
                          {3, false, "", false},
                          {-3, false, "", true},
                          {3, true, "", true}};
    for (const Case& c : cases) {
        StartHub();
        // Set before the service starts, since the status is read from then on.
        privacy_service::DesktopPrivacyBridge::PluginStatus() = c.plugin;
        privacy_service::DesktopPrivacyBridge::PluginMissing() = c.missing;
        auto& privacy = StartService<privacy_service::PrivacyService>();
        EndServicesStart();
        RunFrames(2);
        // Looks at the first character: an empty text gives its terminating zero and thus false,
        // while "NotDetermined" gives true.
        const bool asked = *c.reported != 0;
        EXPECT_EQ(Events("privacy_consent_shown").size(), asked ? 1u : 0u) << c.plugin;
        // An ASSERT, because the first event is indexed right after it.
        ASSERT_EQ(Events("privacy_consent_response").size(), asked ? 1u : 0u) << c.plugin;
        if (asked) {
            EXPECT_EQ(ValueOf(Events("privacy_consent_response")[0]->Parameters, "consent"),
                      c.reported);
            EXPECT_EQ(UserProperty("privacy_consent"), c.reported);
        }
        EXPECT_EQ(privacy.IsUserLat(), c.limited) << c.plugin;
        if (c.missing)
            EXPECT_EQ(privacy.GetUserConsent(), privacy_service::PrivacyUserConsent::EngineError);
        // Drops this case's services, so that the next StartHub begins anew and the event counts
        // above hold for one case at a time.
        ClearLocator();
    }
}

}  // namespace
}  // namespace pellwick::gdpr

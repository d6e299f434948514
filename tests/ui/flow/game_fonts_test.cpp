// The game's fonts over the real store, resources and fonts: which font holds a character,
// loading and attaching fallbacks, keeping them for the next start, and the failures.
#include <gtest/gtest.h>

#include <memory>

#include "content/remote/addressable_cdn.h"
#include "content/remote/addressable_cdn_settings.h"
#include "data/data_cache_local.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/log_capture.h"
#include "ui/flow/fonts/fonts_characters_lister.h"
#include "ui/flow/fonts/game_font_manager.h"
#include "ui/service/service_fixture.h"

namespace game::uiflow {
namespace {

using pellwick::data::DataCacheLocal;
using pellwick::services::ServicesManager;
using Resolution = MissingCharacterDetectedResolution;

// Tests the path from a missing character to an attached fallback font. The lister maps a UTF-16
// unit to a font address, the manager loads that font, attaches it to the main font, saves its
// address in the store and answers each caller through a callback. Loads finish on later frames,
// so tests run frames before reading those answers. The fixture supplies a fresh main font,
// cleared store keys and a resource override through which a test can serve its own lister.
engine::Object* ReadAsset(const std::string& yaml, const std::string& name) {
    return engine::Resources::ReadDataAsset(engine::AssetDatabase::ReadYamlText(yaml, name), name,
                                            name);
}

/// Collects what the manager answers.
struct Answers : engine::Object {
    void Answer(Resolution resolution) { got.push_back(resolution); }
    // The callback is bound to this object, so the tests destroy an Answers only after the last
    // request made with it.
    GameFontManager::MissingCharacterCallbackType Callback() {
        return GameFontManager::MissingCharacterCallbackType(this, &Answers::Answer);
    }
    std::vector<Resolution> got;
};

using engine::testing::LogCapture;

class GameFontsTest : public pellwick::ui::testing::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        store = &StartStore();
        // The saved fallbacks and the list of reported characters persist in the store, and either
        // one left over would change what a test sees.
        for (const char* key : {GameFontManager::SAVED_FONTS_DATA_KEY,
                                FontsCharactersLister::ALREADY_MISSING_CHAR_KEY})
            store->DeleteKey(key);
        // Quicksand alone, with no fallbacks, so whatever else turns up in the chain was attached
        // by the manager.
        main = dynamic_cast<engine::text::FontAsset*>(
            ReadAsset("type: Engine.Text.FontAsset\nfamily: Quicksand\n", "Main"));
        Settings()->SetFontAssetByLabel(engine::Ref<engine::text::FontAsset>(main));
        // Test listers are served under "Test/" beside the game's own resources.
        engine::Resources::SetLoadOverride(
            [this](std::string_view path, const engine::TypeInfo& type) -> engine::Object* {
                // Only this one path is redirected; every other request goes to the built-in
                // loader.
                if (path == "Test/Lister") return lister;
                return engine::Resources::LoadBuiltIn(path, type);
            });
    }
    void TearDown() override {
        engine::Resources::SetLoadOverride(nullptr);
        Settings()->SetFontAssetByLabel({});
        // Only the latest manager is remembered here. A test that makes a second one destroys the
        // first itself.
        if (manager) manager->DoDestroy();
        ServiceTest::TearDown();
        // The loaded lister remembers what it read from this test's store (the characters
        // already reported): the next test's store is another device's.
        engine::Resources::Unload();
    }
    static addressables_cdn::AddressableCDNSettings* Settings() {
        return addressables_cdn::AddressableCDN::Settings();
    }
    /// A manager over the game's lister, or over a lister of these entries.
    GameFontManager& Manager(const std::string& listerEntries = "") {
        std::string listerPath = "UIFlow/FontsCharactersLister";
        if (!listerEntries.empty()) {
            // Kept in the fixture because the override hands out this object when the manager's
            // lister path is resolved.
            lister = ReadAsset(
                "type: Game.Uiflow.FontsCharactersLister\nfontAssetToChars:\n" + listerEntries,
                "Lister");
            listerPath = "Test/Lister";
        }
        manager = dynamic_cast<GameFontManager*>(
            ReadAsset("type: Game.Uiflow.GameFontManager\nfontsCharactersLister: " + listerPath +
                          "\neventBusScriptable: Game/EventBusScriptable\n",
                      "GameFontManager"));
        return *manager;
    }
    std::vector<std::string> ChainFamilies() const {
        std::vector<engine::text::FontFile*> chain;
        // The chain begins with the main font's own file, followed by its fallbacks in the order
        // they were attached.
        main->Chain(chain);
        std::vector<std::string> families;
        for (auto* file : chain) families.push_back(file->Family());
        return families;
    }
    std::vector<std::string> Saved() {
        auto saved = store->GetObject<SavedFontAssetReference>(
            GameFontManager::SAVED_FONTS_DATA_KEY, nullptr, false);
        std::vector<std::string> addresses;
        if (saved) {
            // With nothing saved the store gives null, and the result is an empty list.
            for (const auto& reference : saved->fallbackFontReferences)
                addresses.push_back(reference.address);
        }
        return addresses;
    }

    DataCacheLocal* store = nullptr;
    engine::text::FontAsset* main = nullptr;
    engine::Object* lister = nullptr;
    GameFontManager* manager = nullptr;
};

TEST_F(GameFontsTest, TheListerNamesTheFirstFontThatHoldsAUnit) {
    auto* list = engine::Resources::Load<FontsCharactersLister>("UIFlow/FontsCharactersLister");
    ASSERT_NE(list, nullptr);
    // One unit for each script in use. The accented Latin letter is found in the content's bold
    // Quicksand, and Greek and Cyrillic share one font.
    const std::pair<char16_t, std::string_view> cases[] = {{u'é', "fonts/quicksand_bold"},
                                                           {u'Ω', "Fonts/NotoSans"},
                                                           {u'Ж', "Fonts/NotoSans"},
                                                           {u'ب', "Fonts/NotoSansArabic"},
                                                           {u'ש', "Fonts/NotoSansHebrew"}};
    for (const auto& [unit, address] : cases) {
        const auto found = list->GetFontAssetReferenceFromChar(unit);
        ASSERT_TRUE(found) << static_cast<int>(unit);
        EXPECT_EQ(found->address, address) << static_cast<int>(unit);
    }
    // Each listed font really holds what the list says it does.
    for (const FontAssetChars& entry : list->FontAssetToChars()) {
        // The prefix is compared with case, so this skips "fonts/quicksand_bold" but not
        // "Fonts/NotoSans".
        if (entry.fontAsset.address.starts_with("fonts/")) continue;  // the content's font
        auto* font = engine::Resources::Load<engine::text::FontAsset>(entry.fontAsset.address);
        ASSERT_NE(font, nullptr) << entry.fontAsset.address;
        for (uint32_t code : entry.chars)
            ASSERT_TRUE(font->HasCharacter(code, false)) << entry.fontAsset.address << " " << code;
    }
    // The text needs two different fonts; it is enough that each character is held by some listed
    // font.
    EXPECT_FALSE(list->HasAnyMissingChar("Zoë Ωmega"));
    EXPECT_FALSE(list->HasAnyMissingChar(""));
    // The look-up takes one 16-bit unit at a time, so a character beyond that range arrives as two
    // halves, and no listed font has either.
    EXPECT_TRUE(list->HasAnyMissingChar("Ace \xF0\x9F\x8F\x81")) << "an emoji's surrogates";
}

TEST_F(GameFontsTest, AMissingCharacterNoFontHoldsFailsAndIsReportedOncePerDevice) {
    GameFontManager& fonts = Manager();
    Answers& answers = engine::New<Answers>();
    fonts.MissingCharacterDetected(u'☃', answers.Callback());
    fonts.MissingCharacterDetected(u'☃', answers.Callback());
    // No frame has run: when no font is listed for the character there is nothing to load, and the
    // answer comes within the call.
    EXPECT_EQ(answers.got, (std::vector{Resolution::Fail, Resolution::Fail}));
    auto sent =
        store->GetObject<std::vector<int32_t>>(FontsCharactersLister::ALREADY_MISSING_CHAR_KEY);
    ASSERT_TRUE(sent);
    // Two detections leave one entry, the snowman's code.
    EXPECT_EQ(*sent, (std::vector<int32_t>{0x2603}));
    // A later run reads the list back and reports nothing again.
    auto* again = dynamic_cast<FontsCharactersLister*>(
        ReadAsset("type: Game.Uiflow.FontsCharactersLister\nfontAssetToChars: []\n", "Again"));
    // This lister has no fonts at all, so the character is missing again, yet the stored list
    // below keeps its single entry.
    EXPECT_TRUE(again->HasAnyMissingChar("☃"));
    EXPECT_EQ(
        *store->GetObject<std::vector<int32_t>>(FontsCharactersLister::ALREADY_MISSING_CHAR_KEY),
        (std::vector<int32_t>{0x2603}));
    engine::Object::DestroyImmediate(&answers);
}

TEST_F(GameFontsTest, RequestsForOneFontShareItsLoadAndTheFontIsKeptForTheNextStart) {
    GameFontManager& fonts = Manager();
    Answers& first = engine::New<Answers>();
    Answers& second = engine::New<Answers>();
    fonts.MissingCharacterDetected(u'Ω', first.Callback());
    // Omega and Zhe are different characters with the same font address, so the second request
    // joins the load the first one started.
    fonts.MissingCharacterDetected(u'Ж', second.Callback());
    EXPECT_TRUE(first.got.empty()) << "the font loads at the next frame";
    RunFrames(2);
    EXPECT_EQ(first.got, std::vector{Resolution::Success});
    EXPECT_EQ(second.got, std::vector{Resolution::Success});
    // A second attachment would show here as Noto Sans listed twice.
    EXPECT_EQ(ChainFamilies(), (std::vector<std::string>{"Quicksand", "Noto Sans"}))
        << "attached once";
    EXPECT_EQ(Saved(), std::vector<std::string>{"Fonts/NotoSans"});

    // The next start: a fresh main font gets the saved fallbacks before the manager starts.
    main = dynamic_cast<engine::text::FontAsset*>(
        ReadAsset("type: Engine.Text.FontAsset\nfamily: Quicksand\n", "Main2"));
    Settings()->SetFontAssetByLabel(engine::Ref<engine::text::FontAsset>(main));
    // The old manager is destroyed before the fixture's pointer moves to the new one, because the
    // teardown reaches only the latest.
    fonts.DoDestroy();
    GameFontManager& next = Manager();
    next.DoStart();
    // Starting waits for the saved fonts to load, so the manager does not count as started in the
    // same frame.
    EXPECT_FALSE(next.IsStarted());
    RunFrames(2);
    EXPECT_TRUE(next.IsStarted());
    // No character was requested from this manager, so the fallback can only have come from the
    // saved address.
    EXPECT_EQ(ChainFamilies(), (std::vector<std::string>{"Quicksand", "Noto Sans"}));
    engine::Object::DestroyImmediate(&first);
    engine::Object::DestroyImmediate(&second);
}

TEST_F(GameFontsTest, ASavedFontThatNoLongerLoadsIsSkippedAndTheManagerStillStarts) {
    SavedFontAssetReference saved;
    // The broken address comes first, to show that its failure does not stop the one after it.
    saved.fallbackFontReferences = {{"Fonts/Gone"}, {"Fonts/NotoSansArabic"}};
    store->SetObject(GameFontManager::SAVED_FONTS_DATA_KEY,
                     std::make_shared<SavedFontAssetReference>(saved), false);
    // Capturing starts before the manager exists, so the message about the failed load cannot be
    // missed.
    LogCapture log;
    GameFontManager& fonts = Manager();
    fonts.DoStart();
    RunFrames(3);
    EXPECT_TRUE(fonts.IsStarted());
    EXPECT_TRUE(log.Contains("Fonts/Gone"));
    EXPECT_EQ(ChainFamilies(), (std::vector<std::string>{"Quicksand", "Noto Sans Arabic"}));
}

TEST_F(GameFontsTest, FailuresAnswerFailAndAFontThatGaveNothingIsNotLoadedAgain) {
    // The codes are decimal: 937 is Omega and 1046 is Zhe. The first is given a font address that
    // does not load, the second a real font without that letter.
    GameFontManager& fonts = Manager(
        "  - {fontAsset: {address: Fonts/Gone}, chars: [937]}\n"
        "  - {fontAsset: {address: Fonts/NotoSansHebrew}, chars: [1046]}\n");
    Answers& answers = engine::New<Answers>();
    LogCapture log;
    fonts.MissingCharacterDetected(u'Ω', answers.Callback());
    fonts.MissingCharacterDetected(u'Ω', answers.Callback());
    RunFrames(2);
    EXPECT_EQ(answers.got, (std::vector{Resolution::Fail, Resolution::Fail}))
        << "both callers of the load are told";
    EXPECT_TRUE(log.Contains("No fontAsset found from the fontAssetReference Fonts/Gone"));
    answers.got.clear();
    fonts.MissingCharacterDetected(u'Ω', answers.Callback());
    // No frame runs between the request and this check, so the failure was remembered from the
    // earlier load.
    EXPECT_EQ(answers.got, std::vector{Resolution::Fail}) << "at once, without a load";

    // The list says the Hebrew font holds Zhe; it does not, and nothing is attached.
    answers.got.clear();
    fonts.MissingCharacterDetected(u'Ж', answers.Callback());
    RunFrames(2);
    EXPECT_EQ(answers.got, std::vector{Resolution::Fail});
    // The font did load, but it was checked for the character before being attached, so the chain
    // and the saved list both stay as they were.
    EXPECT_EQ(ChainFamilies(), std::vector<std::string>{"Quicksand"});
    EXPECT_TRUE(Saved().empty());

    // Without a main font (a fresh manager, nothing cached) there is nothing to attach to.
    Settings()->SetFontAssetByLabel({});
    fonts.DoDestroy();
    // This manager uses the game's own lister, where Omega has a font that loads. The failure that
    // follows is therefore due to the main font being absent.
    GameFontManager& without = Manager();
    answers.got.clear();
    without.MissingCharacterDetected(u'Ω', answers.Callback());
    RunFrames(2);
    EXPECT_EQ(answers.got, std::vector{Resolution::Fail});
    // The log is the same capture as above, and this message names the language whose main font
    // was looked for.
    EXPECT_TRUE(log.Contains("[MainFont Getter] Font not found for language en"));
    engine::Object::DestroyImmediate(&answers);
}

}  // namespace
}  // namespace game::uiflow

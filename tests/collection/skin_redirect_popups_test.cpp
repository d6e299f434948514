// The popups that tell where a skin not owned is found, over the real skin service, unlock
// conditions, flow and popup prefabs: the skin they show, a payload that is no skin, the icon
// handed back on closing, and what their button says while the place is still closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/pages/skin_redirect_popups.h"
#include "collection/skins/skin_dto.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "skins_fixture.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_flow_element.h"
#include "shell/shell_fixture.h"

namespace game::testing {
namespace {

using pellwick::services::ServiceStatus;

// Collects the messages of the flying texts in the order they arrive, so that a test can read what
// a click told the player. It is an engine object so that it can be a listener on the bus.
class Texts : public engine::Object {
public:
    void OnText(FlyingTextEvent event) { texts.push_back(event.message); }
    std::vector<std::string> texts;
};

// Runs on the shipped catalogue, since it sets none of its own. Popups, conditions and the
// listener are made by the tests and kept here for TearDown to destroy.
class SkinRedirectPopupsTest : public SkinServiceTest, protected FlowScreens {
protected:
    void SetUp() override {
        SkinServiceTest::SetUp();
        ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>()});
        loader->Start(gamedata::testing::ShippedDocument({}));
        FlowScreens::SetUp();
        // Listens before any popup is made, so that no message of a test is missed.
        texts = &engine::New<Texts>();
        Bus().AddListener(texts, &Texts::OnText);
    }
    void TearDown() override {
        // Popups go before the conditions, because they hold references to them; the listener
        // follows, and the services go last.
        for (auto* popup : popups) engine::Object::DestroyImmediate(popup);
        for (auto* condition : conditions) engine::Object::DestroyImmediate(condition);
        engine::Object::DestroyImmediate(texts);
        FlowScreens::TearDown();
        loader.reset();
        SkinServiceTest::TearDown();
    }
    template <class T>
    T& Popup(const std::string& address) {
        // Made from the shipped prefab, so the labels and object lists that the tests read are
        // those wired there.
        engine::SceneObject& made = engine::AssetDatabase::Instantiate(address, &root->GetTransform());
        popups.push_back(&made);
        // Lets the popup start before a test opens it.
        RunFrames(1);
        T* popup = made.GetComponent<T>();
        EXPECT_TRUE(popup) << address;
        return *popup;
    }
    /// The player's best trophies have reached `trophies`.
    gamedata::UnlockCondition& TrophiesReached(int32_t trophies) {
        // Replaces the prefab's condition, so the number in the expected message is the test's
        // own: 30 here gives "Reach 30 trophies" there.
        auto& condition = engine::New<gamedata::UnlockCondition>();
        condition.conditionType = gamedata::ConditionType::CurrencyValueReached;
        condition.currency = engine::Resources::Load<Currency>("Currencies/Trophies");
        condition.value = trophies;
        // Kept for TearDown, since the popup that is given the condition does not destroy it.
        conditions.push_back(&condition);
        return condition;
    }
    // True when every object is there and switched on. An empty list gives false, so a prefab that
    // lost its entries cannot pass as shown.
    static bool Shown(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
        for (const auto& object : objects)
            if (!object || !object->ActiveSelf()) return false;
        return !objects.empty();
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    std::vector<engine::SceneObject*> popups;
    std::vector<gamedata::UnlockCondition*> conditions;
    Texts* texts = nullptr;
};

TEST_F(SkinRedirectPopupsTest, APopupShowsTheSkinItIsOpenedWithAndIgnoresAnyOtherPayload) {
    auto& popup = Popup<UnlockInTrophyRoadPopup>("collection/unlock_in_trophy_road_popup");
    // Set before the first opening, because opening is when the popup chooses which of its object
    // lists to show.
    popup.isAvailableUnlockCondition = &TrophiesReached(30);
    const SkinPtr lagoon = skins->GetSkin("lagoon");
    ASSERT_TRUE(lagoon);
    // The text is the id of a real skin, yet it is not looked up: the payload must hold the skin
    // itself.
    popup.OnOpen(uiflow::Payload::Of(std::string("skin_lagoon")));
    EXPECT_FALSE(popup.CurrentSkin()) << "a payload that is no skin changes nothing";
    popup.OnOpen(uiflow::Payload::Of(lagoon));
    ASSERT_EQ(popup.CurrentSkin(), lagoon);
    EXPECT_EQ(popup.skinName->GetText(), "LAGOON CHAMP");
    // A new player has not reached the trophy road's opening.
    EXPECT_TRUE(Shown(popup.enableOnNotAvailable));
    EXPECT_FALSE(Shown(popup.enableOnAvailable));
    // With the condition unmet, the click explains what is missing, in a single message.
    popup.ClickRedirect();
    ASSERT_EQ(texts->texts.size(), 1u);
    EXPECT_EQ(texts->texts.back(), "Reach 30 trophies to unlock the Trophy Road");

    // 40 is past the 30 asked. The popup is opened again so that it weighs the condition with the
    // new trophies.
    Grant({{"currency_trophies", 40}});
    popup.OnOpen(uiflow::Payload::Of(lagoon));
    EXPECT_TRUE(Shown(popup.enableOnAvailable));
}

TEST_F(SkinRedirectPopupsTest, TheEventsPopupNamesTheTrophiesItsOwnConditionAsks) {
    auto& popup = Popup<UnlockInEventPopup>("collection/unlock_in_event_popup");
    // This popup reads a condition field of its own, and the 200 given here comes back in the
    // message.
    popup.eventUnlock = &TrophiesReached(200);
    // Open takes the skin directly, without wrapping it in a payload.
    popup.Open(skins->GetSkin("royal"));
    EXPECT_EQ(popup._getThisInLabel->GetText(), "Get this skin in special events!");
    popup.ClickRedirect();
    ASSERT_EQ(texts->texts.size(), 1u);
    EXPECT_EQ(texts->texts.back(), "Reach 200 trophies to open the events");
}

TEST_F(SkinRedirectPopupsTest, TheTournamentPopupKeepsTheNameAsItIsTranslated) {
    auto& popup = Popup<UnlockInTournamentPopup>("collection/unlock_in_tournament_popup");
    popup.Open(skins->GetSkin("lagoon"));
    // The trophy road's popup shows this same skin as "LAGOON CHAMP", so the capitals belong to
    // that popup's display and not to the translation.
    EXPECT_EQ(popup.skinName->GetText(), "Lagoon champ");
    EXPECT_TRUE(Shown(popup.enableOnNotAvailable)) << "no tournament runs here";
}

}  // namespace
}  // namespace game::testing

/*
 * Exercises reward cards, chest views, collectible infos, chest sprite lookups and the recap card
 * on real prefabs or on small object trees built by hand. The prefab fixtures instantiate a card
 * in SetUp, let the test drive it through its public setters, and read back the widgets inside it,
 * so the checks see what is drawn and not what was passed in. Several tests reuse one card for a
 * run of different contents, which makes the order of their cases matter: state left by one case
 * has to be cleared by the next. Animated behaviour advances only when a test runs frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "gadgets/equipment.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/user_data_snapshots.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/chests/chest_service.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/infos/reward_infos.h"
#include "rewards/page/recap.h"
#include "rewards/page/reward_cards.h"
#include "rewards_fixture.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

// The counted card from its prefab.
class CountedCard : public testing::RewardsTest {
protected:
    // The ASSERT stops a test whose prefab lacks the component: after a fatal failure in SetUp,
    // gtest skips the test body but still runs TearDown, so the instantiated object is released.
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/reward_item_card");
        card = _object->GetComponent<RewardItemDisplayer>();
        ASSERT_TRUE(card);
    }
    // The card goes before the base fixture is torn down. The null check covers a SetUp that
    // stopped before the prefab was instantiated.
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    // Reads the text widget itself, so a counter that computed the right value but did not write
    // it would still fail.
    std::string CounterText() const { return card->_tokenCounterUi->_currentTokenTxt->GetText(); }
    float CounterFill() const { return card->_tokenCounterUi->_currentTokenSlider->Value(); }

    RewardItemDisplayer* card = nullptr;
    engine::SceneObject* _object = nullptr;
};

// All cases run on one card, so each also shows that nothing of the previous case remains, such as
// the upgrade icon of the first.
TEST_F(CountedCard, TheTokenCounterReadsItsCountFillAndLevelUp) {
    // The expected title goes through the same translation as the card's, which keeps the test
    // independent of the wording.
    const std::string ready = uiflow::Localize::Translate("LEVEL_UP_READY");
    struct Case {
        float value, max;
        bool isMaxLevel;
        const char* text;
        float fill;
        bool upgradable;
    };
    // At max level the text drops the maximum, the gauge stands full whatever the ratio (12 of 20
    // would be 0.6) and no upgrade is offered, even at 5 of 5. Below max level, reaching the
    // maximum is what makes the card upgradable.
    const Case cases[] = {
        {7, 5, false, "7 / 5", 1, true},  // the gauge holds an overfull count at full
        {12, 20, true, "12", 1, false},
        {3.9f, 5, false, "3 / 5", 0.78f, false},  // truncated toward zero, filled by the value
        {5, 5, true, "5", 1, false},
    };
    for (const Case& c : cases) {
        // Puts the plain title back before each case. The first case replaces it with the level-up
        // text, and the second expects "Level 3" again.
        card->_dynamicInfoTitle->SetText("Level 3");
        card->SetTokenCounterUi(c.value, c.max, c.isMaxLevel);
        EXPECT_EQ(CounterText(), c.text) << c.value;
        // A tolerance is needed because 3.9f / 5 is not exactly 0.78 in floating point.
        EXPECT_NEAR(CounterFill(), c.fill, 1e-4) << c.value;
        EXPECT_EQ(card->_tokenCounterUi->IsUpgradable(), c.upgradable) << c.value;
        EXPECT_EQ(card->DynamicInfoTitle(), c.upgradable ? ready : "Level 3") << c.value;
        EXPECT_EQ(card->_tokenCounterIconUpgradable->GetSceneObject().ActiveSelf(), c.upgradable);
    }
}

TEST_F(CountedCard, ACurrencyFillCountsToItsEndAndCompletesOnce) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    ASSERT_TRUE(currencies);
    Currency* gold = currencies->GetCurrencyFromId("currency_softcurrency");
    ASSERT_TRUE(gold);
    auto snapshot = UserDataSnapshot::Create();
    const CurrencyInfo info(*gold, 3, snapshot, false, "");
    // Taken from the info, so the expected end is relative: an initial value of 100 would have to
    // end on 103.
    const int32_t start = info.InitialValue();
    int completions = 0;
    std::vector<int32_t> shown;
    card->PlayCurrencyCounterFill(info, 0.5f, 0.1f, [&] { ++completions; });
    // The loop ends on the first completion, and the bound of 60 frames turns a fill that never
    // completes into a failed check instead of a hang. The text is sampled after each frame,
    // including the completing one, so the last sample is what the counter showed when the
    // callback had fired.
    for (int i = 0; i < 60 && completions == 0; ++i) {
        RunFrames(1);
        // std::stoi stops at the first character that is not a digit and throws when there is no
        // number at all, so this relies on the counter showing plain digits.
        shown.push_back(std::stoi(card->_currencyCounterText->GetText()));
    }
    EXPECT_EQ(completions, 1);
    // Fatal, because calling back() on an empty vector below would be undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), start + 3) << "the counter ends on the final value";
    // Equal neighbours count as sorted, so frames in which the number stands still are accepted.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "it only climbs";
    // Runs well past the end to show that the callback is not called a second time.
    RunFrames(30);
    EXPECT_EQ(completions, 1);

    // No duration: nothing counts, and the fill completes right after its delay.
    completions = 0;
    // 42 is written by the test and does not come from the info, so finding it unchanged
    // afterwards shows that the fill left the text alone.
    card->SetCurrencyCounterUi(42);
    card->PlayCurrencyCounterFill(info, 0, 0, [&] { ++completions; });
    // No frame has run since the call, so the callback must have fired inside it.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(card->_currencyCounterText->GetText(), "42");
}

TEST_F(CountedCard, BumpsWithinTheMinimumDelayPopTheIconOnce) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    Currency* gold = currencies ? currencies->GetCurrencyFromId("currency_softcurrency") : nullptr;
    ASSERT_TRUE(gold);
    // The card must show a currency first, because the bump acts on the currency counter's icon.
    card->ShowCurrency(CurrencyInfo(*gold, 10, UserDataSnapshot::Create(), false, ""));
    engine::Transform& icon = card->_currencyCounterIcon->GetTransform();
    card->BumpCounterAnim();
    // The frame counts lean on the length of a frame: two frames have to fall inside the 0.06 s
    // delay and the five before the third bump have to reach past it, which holds for steps
    // between about 0.012 s and 0.03 s.
    RunFrames(2);
    // A copy of the size, while icon is a live reference that keeps following the animation.
    const float grown = icon.LocalScale().x;
    EXPECT_GT(grown, 1.f);
    // A second bump within 0.06 s starts no new pop: a new one would first pull the icon 40%
    // of the way back to its base size.
    card->BumpCounterAnim();
    // Compared before any frame runs, so a difference could come only from the bump call itself.
    EXPECT_FLOAT_EQ(icon.LocalScale().x, grown);
    // Past the delay a bump completes the running pop and starts a new one from the base.
    RunFrames(3);
    card->BumpCounterAnim();
    RunFrames(2);
    // Two frames after a bump from the base size give the same growth as the first time. A pop
    // that started from the already grown icon would end up larger.
    EXPECT_NEAR(icon.LocalScale().x, grown, 1e-4);
    RunFrames(30);
    EXPECT_NEAR(icon.LocalScale().x, 1.f, 1e-3) << "the pop settles back on the base size";
}

// The same card shows both infos, so the second half proves that the badge is switched off again
// and not merely hidden from the start.
TEST_F(CountedCard, AConvertedGemsCardShowsItsBadgeAndOtherCardsDoNot) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    Currency* gems = currencies ? currencies->GetCurrencyFromId("currency_hardcurrency") : nullptr;
    ASSERT_TRUE(gems);
    card->ShowCurrency(CurrencyInfo(*gems, 20, UserDataSnapshot::Create(), false, "skin_sunny"));
    EXPECT_TRUE(card->_conversionBonus->ActiveSelf());
    EXPECT_EQ(card->Subtitle(), uiflow::Localize::Translate("RESOURCE_CARD"));
    // The title is read back from the card, so this has to follow ShowCurrency, which sets it.
    EXPECT_EQ(card->DynamicInfoTitle(),
              uiflow::Localize::TranslateSingleXParam("CURRENT_CURRENCY", card->Title()));
    card->ShowCurrency(CurrencyInfo(*gems, 20, UserDataSnapshot::Create(), false, ""));
    EXPECT_FALSE(card->_conversionBonus->ActiveSelf());
}

// The chest, vanity chest and card effects, built from their parts.
class ChestViews : public testing::RewardsTest {
protected:
    // The active state is applied after parenting. Children are not added to roots: only the top
    // object of each tree is registered for destruction.
    engine::SceneObject& Child(engine::SceneObject& parent, const char* name, bool active = true) {
        engine::SceneObject& child = engine::SceneObject::Create(name);
        child.GetTransform().SetParent(&parent.GetTransform());
        child.SetActive(active);
        return child;
    }
    void TearDown() override {
        // Destroys the trees before the base fixture goes away, as the base would otherwise be
        // torn down under live components.
        for (engine::SceneObject* root : roots) engine::Object::DestroyImmediate(root);
        RewardsTest::TearDown();
    }
    // Tests add their root right after creating it, so a later fatal check still leaves it to
    // TearDown.
    std::vector<engine::SceneObject*> roots;
};

TEST_F(ChestViews, TheChestCountStopsAtZeroAndABagShowsItsPictureInsteadOfAChest) {
    engine::SceneObject& root = engine::SceneObject::Create("Chest");
    roots.push_back(&root);
    // Filled while inactive, so that it wakes with its references set.
    root.SetActive(false);
    engine::SceneObject& holder = Child(root, "Holder", false);
    engine::SceneObject& wood = Child(holder, "Wood");
    engine::SceneObject& gold = Child(holder, "Gold", false);
    engine::SceneObject& bag = Child(root, "Bag", false);
    engine::SceneObject& count = Child(root, "Count");
    // Entries are matched by theme. The gold entry's spriteIndex of 1 is also gold's place in
    // _chestObjects below, where wood is 0, and gold is the object expected to be shown.
    auto& assets = engine::New<ChestAssetsCenter>();
    auto& goldAsset = engine::New<ChestAsset>();
    goldAsset.theme = "gold";
    goldAsset.spriteIndex = 1;
    auto& bagAsset = engine::New<ChestAsset>();
    bagAsset.theme = "training_pack_common";
    assets._chestAssets = {&goldAsset, &bagAsset};

    auto& chest = root.AddComponent<ChestRewardDisplayer>();
    chest._chestAssetsCenter = &assets;
    chest._cardCountLeftText = &count.AddComponent<engine::ui::Text>();
    chest._chestHolder = &holder;
    chest._trainingBagHolder = &bag;
    chest._bagImage = &bag.AddComponent<engine::ui::Image>();
    chest._templateToReplace = &wood;
    chest._chestObjects = {&wood, &gold};
    // Waking is what renames the chest objects, so it must come after the references are filled
    // in. From here on the variable gold points to an object named "Wood", which is why the checks
    // go by pointer.
    root.SetActive(true);
    EXPECT_EQ(gold.Name(), "Wood") << "the clips find every chest object by the first's name";

    chest.SetChest("chest_gold", "gold");
    EXPECT_TRUE(chest.ChestDisplayed());
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_FALSE(bag.ActiveSelf());
    EXPECT_TRUE(gold.ActiveSelf());
    EXPECT_FALSE(wood.ActiveSelf());
    // Gold was created after wood and so began as the holder's second child. Being shown moves it
    // to the front.
    EXPECT_EQ(gold.GetTransform().SiblingIndex(), 0);
    EXPECT_EQ(chest.CurrentAnimatorControllerForReward(), "gold");

    // 2 minus 3 would be -1. Both the stored count and the text have to stop at 0.
    chest.SetRewardCount(2);
    chest.RemoveRewardCount(3);
    EXPECT_EQ(chest.RewardCount(), 0);
    EXPECT_EQ(chest._cardCountLeftText->GetText(), "0");

    // Follows the gold chest without a Hide in between, so the bag has to replace the chest holder
    // by itself.
    chest.SetChest("trainingpack_run_common", "training_pack_common");
    EXPECT_TRUE(bag.ActiveSelf());
    EXPECT_FALSE(holder.ActiveSelf());
    chest.Hide();
    EXPECT_FALSE(chest.ChestDisplayed());
    EXPECT_FALSE(bag.ActiveSelf());
}

TEST_F(ChestViews, EachTrainingBagShowsTheBagOfItsTerrainAndEachCoachIconItsOwnPicture) {
    // The terrain word in the id picks the picture and the last word does not take part:
    // "trainingpack_run_common" gives the run bag.
    const std::pair<const char*, const char*> bags[] = {
        {"trainingpack_starter", "rewards/chests/chest_training_starter"},
        {"trainingpack_run_common", "rewards/chests/chest_training_run"},
        {"trainingpack_swim_common", "rewards/chests/chest_training_swim"},
        {"trainingpack_climb_rare", "rewards/chests/chest_training_climb"},
        {"trainingpack_fly_rare", "rewards/chests/chest_training_fly"},
    };
    for (const auto& [bag, sprite] : bags)
        EXPECT_EQ(ChestAssetsCenter::GetChestSpriteById(bag), sprite);
    EXPECT_EQ(ChestAssetsCenter::GetChestSpriteById("chest_gold"), "rewards/chests/chest_gold")
        << "a chest keeps the picture of its theme";
    for (const char* icon : {"coachicon_whistle", "coachicon_star", "coachicon_crown"}) {
        const std::string sprite = RewardSpriteName(icon);
        EXPECT_EQ(sprite, std::string("rewards/items/") + icon);
        // A well-formed name is not enough, so the library is also asked whether it really has the
        // picture.
        EXPECT_TRUE(engine::render::SpriteLibrary::Shared().Has(sprite)) << sprite;
    }
}

TEST_F(ChestViews, AVanityChestWithoutAnEntryShowsTheDefaultBackgroundAndEffectsFollowRarity) {
    engine::SceneObject& root = engine::SceneObject::Create("Vanity");
    roots.push_back(&root);
    // The starting states are chosen to make the checks count: the effect starts visible, so
    // Display has to turn it off, and the default background starts hidden, so the later chest has
    // to turn it on.
    engine::SceneObject& fallback = Child(root, "Default", false);
    engine::SceneObject& own = Child(root, "Own");
    engine::SceneObject& fx = Child(root, "Fx");
    auto& vanity = root.AddComponent<VanityChestRewardDisplayer>();
    vanity.canvasGroup = &root.AddComponent<engine::ui::CanvasGroup>();
    vanity._defaultBackground = &fallback;
    vanity.chestImage = &root.AddComponent<engine::ui::Image>();
    // The one entry ties a chest id to its own background and effect. Every other id falls back to
    // _defaultBackground.
    vanity.vanityContentPerId = {{"chest_vanitychest", &own, &fx}};

    VanityChestInfo info{RewardManager::Chest(ChestResult{"chest_vanitychest"}, false), nullptr};
    vanity.Display(info);
    EXPECT_TRUE(own.ActiveSelf());
    EXPECT_FALSE(fallback.ActiveSelf());
    EXPECT_FALSE(fx.ActiveSelf()) << "the effect waits for the opening clip";
    vanity.ShowVanityChestFX();
    EXPECT_TRUE(fx.ActiveSelf());

    // Changes the id inside the same info to one that has no entry. The earlier chest's background
    // is still showing and has to be taken down.
    info.chest.chestResult.SerializedChest.ITEM_ID = "chest_stylebox";
    vanity.Display(info);
    EXPECT_TRUE(fallback.ActiveSelf());
    EXPECT_FALSE(own.ActiveSelf());
    // The effect was turned on for the previous chest, so this also catches one that lingers when
    // the view is reused.
    vanity.ShowVanityChestFX();
    EXPECT_FALSE(fx.ActiveSelf()) << "a chest without an entry has no effect";

    auto& effects = root.AddComponent<CardParticleController>();
    // Both effects start active, so choosing index 1 must hide index 0 as well as show its own.
    effects._rewardFxPerRarities = {&Child(root, "Common"), &Child(root, "Rare")};
    effects.SetRewardFXPerRarity(1);
    EXPECT_FALSE(effects._rewardFxPerRarities[0]->ActiveSelf());
    EXPECT_TRUE(effects._rewardFxPerRarities[1]->ActiveSelf());
    // With two effects the valid indices are 0 and 1. Index 7 has to hide them all and must not
    // read past the list.
    effects.SetRewardFXPerRarity(7);
    EXPECT_FALSE(effects._rewardFxPerRarities[1]->ActiveSelf()) << "an index past the effects";
}

// The reward page's highlighted card from its prefab.
class HighlightedCard : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/highlighted_card");
        card = _object->GetComponent<HighlightedRewardDisplayer>();
        ASSERT_TRUE(card);
        // The face is the rectangle that the blank room is measured against, and the helpers
        // dereference it unchecked, hence the assert.
        face = _object->Find("Face");
        ASSERT_TRUE(face);
    }
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    /// How far above the card face's lower edge its lowest drawn content ends (its own frame
    /// and fill left out): the room the card leaves blank under what it shows.
    float BlankUnderContent() const {
        const float bottom = Bottom(*face);
        // Starting from the top edge means a face with nothing drawn counts as blank over its full
        // height. For a face from 0 to 10, content reaching down to 2 gives 2, and content hanging
        // out to -1 gives -1.
        float lowest = Top(*face);
        for (engine::ui::Graphic* graphic : face->GetComponentsInChildren<engine::ui::Graphic>()) {
            engine::SceneObject& object = graphic->GetSceneObject();
            // The face and its fill reach the lower edge by design and would make every card
            // measure as having no blank room. Inactive objects keep their rectangles, so they
            // need skipping too.
            if (&object == face || object.Name() == "Fill" || !object.ActiveInHierarchy()) continue;
            if (auto* text = dynamic_cast<engine::ui::Text*>(graphic);
                text && text->GetText().empty())
                continue;
            // A fully transparent graphic still has a rectangle but draws nothing.
            if (graphic->GetColor().a == 0) continue;
            lowest = std::min(lowest, Bottom(object));
        }
        return lowest - bottom;
    }
    static std::array<glm::vec3, 4> Corners(const engine::SceneObject& object) {
        // The cast is unchecked, so only objects laid out with a RectTransform may be passed in.
        return static_cast<const engine::ui::RectTransform&>(object.GetTransform()).WorldCorners();
    }
    // Corner 0 lies on the lower edge and corner 1 on the upper, which holds as long as the card
    // is not rotated.
    static float Bottom(const engine::SceneObject& object) { return Corners(object)[0].y; }
    static float Top(const engine::SceneObject& object) { return Corners(object)[1].y; }

    HighlightedRewardDisplayer* card = nullptr;
    engine::SceneObject* face = nullptr;

private:
    engine::SceneObject* _object = nullptr;
};

TEST_F(HighlightedCard, ACoachIconsCardLeavesNoMoreRoomBlankThanAnEmojisWhichHasARarityBesides) {
    const auto make = [](const char* id) {
        return InventoryResourceFactory::ResourceFromResourceId(id, 1);
    };
    card->SetupEmojiData(*EmojiInfo::FromResource(make("emoji_smile")));
    // The emoji card sets the allowance, so the test holds no layout numbers and follows changes
    // to the prefab.
    const float emoji = BlankUnderContent();
    auto icon = CoachIconInfo::FromResource(make("coachicon_star"));
    ASSERT_TRUE(icon);
    card->SetupCoachIconData(*icon);
    EXPECT_LE(BlankUnderContent(), emoji) << "a new coach icon";
    // Setting the card up again with the flag on adds the line for an icon already owned, a
    // different layout that has to meet the same limit.
    icon->isDuplicated = true;
    card->SetupCoachIconData(*icon);
    EXPECT_LE(BlankUnderContent(), emoji) << "a coach icon already owned, with its line";
    // Going back to the emoji shows that whatever the coach icon moved on the shared card is
    // restored.
    card->SetupEmojiData(*EmojiInfo::FromResource(make("emoji_smile")));
    EXPECT_FLOAT_EQ(BlankUnderContent(), emoji) << "the emoji's card is as it was";
}

// The collectibles' infos over the shipped tables, with the perma boosts' generator the game
// data loader registers in the game.
class HighlightedInfos : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // The generator is initialised before it is registered, and the fixture's shared pointer
        // keeps it alive for the length of the test.
        boosts = std::make_shared<deterministic::PermaBoostDataGenerator>();
        boosts->Initialize();
        boosts->Register();
    }
    std::shared_ptr<deterministic::PermaBoostDataGenerator> boosts;
};

TEST_F(HighlightedInfos, UnknownCollectiblesGiveNoInfoAndLogTheirIds) {
    // Collects from here on, so the three known ids must log nothing and the three unknown ones
    // exactly one line each.
    gamedata::testing::LoggedErrors errors;
    const auto make = [](const char* id) {
        return InventoryResourceFactory::ResourceFromResourceId(id, 1);
    };
    EXPECT_TRUE(EmojiInfo::FromResource(make("emoji_smile")));
    EXPECT_TRUE(CoachIconInfo::FromResource(make("coachicon_star")));
    EXPECT_TRUE(PermaBoostInfo::FromResource(make("permaboost_start_run"), false));
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_FALSE(EmojiInfo::FromResource(make("emoji_nothing")));
    EXPECT_FALSE(CoachIconInfo::FromResource(make("coachicon_nothing")));
    EXPECT_FALSE(PermaBoostInfo::FromResource(make("permaboost_nothing"), false));
    EXPECT_EQ(errors.lines.size(), 3u);
    EXPECT_TRUE(errors.Contains("emoji_nothing"));
    EXPECT_TRUE(errors.Contains("coachicon_nothing"));
    EXPECT_TRUE(errors.Contains("permaboost_nothing"));

    // An unknown skin falls back to the base skin, as the skin service answers.
    const auto skin = SkinInfo::FromSkinId("skin_nothing");
    // Unlike the other kinds, an unknown skin still gives an info, so callers cannot detect a
    // wrong id by a null result.
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->SkinId(), "skin_base_white");
    // An id without its prefix is accepted and comes back in full.
    EXPECT_EQ(SkinInfo::FromSkinId("sunny")->SkinId(), "skin_sunny");
}

TEST_F(HighlightedInfos, APermaBoostAtLevelTwoIsAnUpgradeAndAGrantedSkinIsKept) {
    const auto boost = InventoryResourceFactory::ResourceFromResourceId("permaboost_start_run", 1);
    // Each grant adds one: after the first the boost is new, after the second it stands at level
    // two and counts as an upgrade. The info is made afresh after each grant.
    Grant({{"permaboost_start_run", 1}});
    EXPECT_FALSE(PermaBoostInfo::FromResource(boost, false)->IsUpgrade());
    Grant({{"permaboost_start_run", 1}});
    EXPECT_TRUE(PermaBoostInfo::FromResource(boost, true)->IsUpgrade())
        << Held("permaboost_start_run");

    auto skin = SkinInfo::FromSkinId("skin_lagoon");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->DisplayName(), "LAGOON");
    // Receiving the info is what puts the skin in the inventory, as nothing else in this test
    // grants it.
    skin->OnReceive();
    EXPECT_EQ(Held("skin_lagoon"), 1);
}

}  // namespace
}  // namespace game::rewards

namespace game::rewards {
namespace {

TEST(ChestSprites, TheAtlasesNameEveryChestPictureAndAMissingAtlasGivesNone) {
    auto& service = engine::New<ChestService>();
    // The result is read without running a frame, so the lookup has to be complete when GetSprite
    // returns.
    const auto sprite = [&](const char* name, bool is3D) {
        auto task = service.GetSprite(name, is3D);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    };
    // The flag selects the atlas, and each atlas knows only its own names: the 3D name is found
    // with true and not with false. In the 2D atlas the run bag has the general training picture,
    // unlike GetChestSpriteById, which tells terrains apart.
    EXPECT_EQ(sprite("chest_gold_3d", true), "rewards/chests/chest_gold");
    EXPECT_EQ(sprite("trainingpack_run_rare_small", false), "rewards/chests/chest_training");
    EXPECT_EQ(sprite("chest_gold_3d", false), std::nullopt) << "the 3D name is not an icon";
    EXPECT_EQ(sprite("chest_nothing_big", false), std::nullopt);

    // An atlas that cannot be loaded is logged and gives no picture, each time it is asked.
    auto& broken = engine::New<ChestService>();
    // Only the 2D atlas fails. Other paths go on to the built-in loader, so nothing else is
    // disturbed.
    engine::Resources::SetLoadOverride(
        [](std::string_view path, const engine::TypeInfo& type) -> engine::Object* {
            if (path == ChestService::CHEST_SPRITE_ATLAS_2D) return nullptr;
            return engine::Resources::LoadBuiltIn(path, type);
        });
    gamedata::testing::LoggedErrors errors;
    auto task = broken.GetSprite("chest_gold_big", false);
    // The override is shared by the whole process, so it is removed right after the call and ahead
    // of the assert, which could leave the test early.
    engine::Resources::SetLoadOverride(nullptr);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), std::nullopt);
    EXPECT_TRUE(errors.Contains("Could not load sprite atlas: Icon_Chest_Atlas"));
    engine::Object::DestroyImmediate(&service);
    engine::Object::DestroyImmediate(&broken);
}

// The recap's small card from its prefab: a gadget and a skin wear their own frames and marks.
class RecapCard : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/recap_card");
        card = _object->GetComponent<RecapCardUi>();
        ASSERT_TRUE(card);
        // Looks dereferences all four of these parts, so a prefab lacking one has to stop here.
        ASSERT_TRUE(card->equipmentCanvasGroup && card->skinCanvasGroup);
        ASSERT_TRUE(card->newEquipmentNotif && card->newSkinNotif);
    }
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    /// Gadget frame, skin frame, gadget mark, skin mark, as "GSgs" with '-' for hidden.
    std::string Looks() const {
        const auto group = [](const engine::ui::CanvasGroup& frame, char shown) {
            // A hidden frame neither shows nor takes a tap.
            return frame.Alpha() == 1 && frame.Interactable() ? shown : '-';
        };
        // Four characters build the string in a fixed order: a new gadget reads "G-g-" and a skin
        // already owned "-S--".
        return {group(*card->equipmentCanvasGroup, 'G'), group(*card->skinCanvasGroup, 'S'),
                card->newEquipmentNotif->ActiveSelf() ? 'g' : '-',
                card->newSkinNotif->ActiveSelf() ? 's' : '-'};
    }

    RecapCardUi* card = nullptr;
    engine::SceneObject* _object = nullptr;
};

TEST_F(RecapCard, AGadgetOrASkinWearsItsFrameAndItsMarkOnlyWhenNew) {
    // The order of the rows matters, since gadget and skin alternate and each setter must remove
    // the other's frame and mark. The last three kinds wear neither.
    const std::pair<std::function<void(RecapCardUi&)>, const char*> cases[] = {
        {[](RecapCardUi& c) { c.SetEquipment("gadget_wings", 5, true); }, "G-g-"},
        {[](RecapCardUi& c) { c.SetSkin("skin_lagoon", true); }, "-S-s"},
        // Each setter clears what the card showed before, as cards are reused.
        {[](RecapCardUi& c) { c.SetEquipment("gadget_wings", 3, false); }, "G---"},
        {[](RecapCardUi& c) { c.SetSkin("skin_lagoon", false); }, "-S--"},
        {[](RecapCardUi& c) { c.SetCurrency("currency_softcurrency", 150); }, "----"},
        {[](RecapCardUi& c) { c.SetTraining("training_runcommon", 2); }, "----"},
        {[](RecapCardUi& c) { c.SetEmoji("emoji_smile"); }, "----"},
    };
    // Gives the card a frame and a mark before the first row, so the table never starts from a
    // blank card.
    card->SetEquipment("gadget_wings", 1, true);
    for (const auto& [set, looks] : cases) {
        set(*card);
        EXPECT_EQ(Looks(), looks) << card->ShownResourceId();
    }
}

TEST_F(RecapCard, AGadgetsFirstTokensCarryTheNewMarkTheirCardWasPlayedWith) {
    auto gadget =
        std::make_shared<Equipment>(1, "gadget_wings", nullptr, "", "", "", "", "", false, "", "");
    auto snapshot = std::make_shared<UserDataSnapshot>();
    Info info;
    info.gain = Gain::TOKEN;
    // The info is built once and shared by both passes, so the amount and the snapshot stay the
    // same and only the flag changes.
    info.gadgetInfo = std::make_shared<GadgetInfo>(gadget, 5, snapshot, false);
    for (const bool wasNew : {true, false}) {
        // True comes first, so the second pass also shows that the mark is removed from a card
        // that had it.
        info.gadgetInfo->SetWasNew(wasNew);
        RecapUiManager::DisplayCard(info, *card);
        EXPECT_EQ(Looks(), wasNew ? "G-g-" : "G---");
        EXPECT_EQ(card->ShownResourceId(), "gadget_wings");
    }
}

}  // namespace
}  // namespace game::rewards

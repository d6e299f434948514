/*
 * Runs the prize wheel from layout to landing: which tile the drawn reward stops on, which buttons
 * each visit shows, what a respin costs and what the screen draws. Rows from Slot go through Wheel
 * into a RandomWheel, which the layout tests read directly and the screen tests hand to Init. Init
 * draws the reward and sets the buttons, a launch or respin turns the wheel, and frames must then
 * run until the end-of-spin callback delivers the reward. The random source is shared, so tests
 * that draw seed it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "../support/offscreen_gl.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/image.h"

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/tables/reward_tables.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/wheel/random_wheel_ui.h"
#include "rewards/wheel/wheel_strip.h"
#include "rewards_fixture.h"
#include "shop/ads/game/rewarded_ads.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::rewards {
namespace {

// In these rows weight sets the chance of being drawn and displayWeight the number of tiles asked
// for, so (1, 0) is a reward that can win without a tile of its own and (0, 1) a tile that does
// not win. The static counter runs on across tests, which gives each row its own content id even
// when two rows carry the same reward.
gamedata::SerializedWheelContentItem Slot(const std::string& reward, int32_t weight,
                                          int32_t displayWeight = 1) {
    static int slots = 0;
    gamedata::SerializedWheelContentItem row;
    row.WHEEL_CONTENT_ID = "tile_" + std::to_string(++slots);
    row.WHEEL_ID = "wheel_test";
    row.REWARD_ID = reward;
    row.QUANTITY = 10;
    row.WEIGHT = weight;
    row.DISPLAY_WEIGHT = displayWeight;
    return row;
}

// The rows pass through the real generator, which joins them to the wheel by WHEEL_ID, so both
// sides must say wheel_test. The result is shared, so it outlives the local generator. Respin cost
// is in gems and may be negative, which one test below relies on.
std::shared_ptr<RandomWheel> Wheel(std::vector<gamedata::SerializedWheelContentItem> rows,
                                   const char* type = "circle", int32_t respinCost = 10) {
    gamedata::SerializedWheelItem wheel;
    wheel.ITEM_ID = "wheel_test";
    wheel.TYPE = type;
    wheel.GEM_COST_TO_RESPIN = respinCost;
    RandomWheelDataGenerator generator;
    generator.Initialize(gamedata::WheelConfig({wheel}, rows));
    return generator.RandomWheels().at("wheel_test");
}

TEST(WheelLayout, TheRewardAlwaysStopsOnAShownTile) {
    engine::Random::Seed(5);
    // Eight tiles of coins and a chest shown on no tile: the chest takes the last tile.
    std::vector<gamedata::SerializedWheelContentItem> rows;
    for (int i = 0; i < 8; ++i) rows.push_back(Slot("currency_softcurrency", 0, 1));
    rows.push_back(Slot("chest_gold", 1, 0));
    // The chest holds the whole draw weight, 1 against eight zeros, so the expected reward does
    // not hang on the seed.
    WheelLayout layout = CircularWheelHandler::CircularLayout(*Wheel(rows));
    ASSERT_TRUE(layout.reward);
    EXPECT_EQ(layout.reward->resourceId, "chest_gold");
    ASSERT_EQ(layout.tiles.size(), 8u);
    EXPECT_EQ(layout.landingTile, 7);
    EXPECT_EQ(layout.tiles[7], layout.reward);

    // More than eight tiles: only the first eight show, and the reward is among them.
    rows.clear();
    for (int i = 0; i < 12; ++i) rows.push_back(Slot("currency_softcurrency", 0, 1));
    rows.push_back(Slot("currency_hardcurrency", 1, 1));
    // Thirteen tiles are asked for and the one winner comes last, at index 12, so cutting the list
    // at eight would lose it unless the layout puts it back.
    layout = CircularWheelHandler::CircularLayout(*Wheel(rows));
    ASSERT_EQ(layout.tiles.size(), 8u);
    // Must stop the test here on a negative tile: the cast to size_t below would turn -1 into a
    // huge index.
    ASSERT_GE(layout.landingTile, 0);
    EXPECT_EQ(layout.tiles[size_t(layout.landingTile)]->resourceId, "currency_hardcurrency");

    // A reward already on a tile lands on its first tile.
    rows = {Slot("currency_hardcurrency", 1, 2), Slot("currency_softcurrency", 0, 1)};
    // The gems fill tiles 0 and 1, and the circle picks the first of them. The strip, given the
    // same rows in the next test, picks the second.
    layout = CircularWheelHandler::CircularLayout(*Wheel(rows));
    EXPECT_EQ(layout.landingTile, 0);
}

TEST(WheelLayout, TheStripStopsOnTheRewardsLastTileOrGivesItTheLastOne) {
    engine::Random::Seed(5);
    auto shown = Wheel({Slot("currency_hardcurrency", 1, 2), Slot("currency_softcurrency", 0, 1)},
                       "horizontal");
    WheelStripLayout layout = StripLayout(*shown);
    ASSERT_TRUE(layout.reward);
    EXPECT_EQ(layout.selectedTile, 1) << "the last of the reward's two tiles";
    auto hidden =
        Wheel({Slot("currency_softcurrency", 0, 1), Slot("chest_gold", 1, 0)}, "horizontal");
    layout = StripLayout(*hidden);
    ASSERT_TRUE(layout.reward);
    EXPECT_EQ(layout.reward->resourceId, "chest_gold");
    // The strip's tile count is not fixed at eight as the circle's is here, so the last tile is
    // taken from the size.
    EXPECT_EQ(layout.selectedTile, int(layout.tiles.size()) - 1);
    EXPECT_EQ(layout.tiles.back(), layout.reward);
    // A wheel without rows still yields a layout, with a null reward, and callers have to test for
    // that before they use it.
    EXPECT_FALSE(StripLayout(*Wheel({}, "horizontal")).reward);
}

// The wheel screen from its prefab over the real inventory and reward queue.
class WheelScreen : public testing::RewardsTest {
protected:
    // The base goes first so that the game data, inventory and reward queue exist before the
    // prefab wakes. A failed assert here skips the test body but not TearDown, which is why
    // TearDown checks _object.
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/random_wheel");
        screen = _object->GetComponent<RandomWheelUI>();
        ASSERT_TRUE(screen);
    }
    // The screen goes before the base takes down the reward manager and data it works over. A test
    // that destroys the screen through a parent must set _object to null, or it would be destroyed
    // twice.
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    // Hides the fixture's own Shown, which builds visibility parameters. The child named must
    // exist in the prefab.
    bool Shown(const char* child) { return _object->Find(child)->ActiveSelf(); }
    float WheelAngle() {
        return _object->Find("Circle/Wheel")->GetTransform().LocalEulerAngles().z;
    }
    // A component of _object, so it is valid just as long as that object lives.
    RandomWheelUI* screen = nullptr;
    engine::SceneObject* _object = nullptr;
};

TEST_F(WheelScreen, ASpinTurnsToTheDrawnRewardHandsItOnAndOffersOneGemRespin) {
    // Seeded again after SetUp, so draws made while the fixture was being built do not shift this
    // one.
    engine::Random::Seed(9);
    auto wheel = Wheel({Slot("currency_hardcurrency", 1, 1), Slot("currency_softcurrency", 3, 1)});
    // The host popup takes the grant, as the gauge wheels do.
    ResourcePtr granted;
    InventoryAnalyticsParams analytics;
    RandomWheelInitCallbackParams host;
    host.endOfSpinCallback = [&](ResourcePtr item, InventoryAnalyticsParams params) {
        granted = std::move(item);
        analytics = std::move(params);
    };
    int launches = 0;
    host.launchWheelCallback = [&] { ++launches; };
    // The second argument counts the spins already taken this visit: 0 offers the free spin, 1 a
    // respin, 2 nothing more.
    screen->Init(wheel, 0, host);
    ASSERT_TRUE(screen->Item());
    EXPECT_TRUE(Shown("Spin"));
    EXPECT_FALSE(Shown("NoThanks"));
    // Can be read before the launch because Init has already drawn the reward and laid out the
    // tiles; the spin just plays towards it.
    const int landing = screen->Layout().landingTile;
    screen->LaunchWheel();
    EXPECT_FALSE(Shown("Spin"));
    // The bound of 600 frames makes a wheel that does not stop fail at the assert below instead of
    // hanging the run.
    for (int i = 0; i < 60 * 10 && !granted; ++i) RunFrames(1);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->ResourceId(), screen->Item()->ResourceId()) << "the reward drawn before";
    EXPECT_EQ(analytics.costType, "Free");
    EXPECT_EQ(analytics.location, "wheel_test");
    EXPECT_EQ(launches, 1);
    // The wheel turns towards negative z, so the angle is negated, and 3600 keeps the value given
    // to fmod positive. For landing tile 3 an angle of 225 gives 3375, which leaves 135, or three
    // tiles of 45.
    EXPECT_NEAR(std::fmod(-WheelAngle() + 3600, 360), 45.0f * landing, 0.5f)
        << "the wheel stopped with the landing tile under the arrow";
    EXPECT_TRUE(Shown("Reward")) << "the reward shows once the wheel stops";

    // Back on the wheel after the reward page with no video left today: one respin for gems,
    // then none.
    AdsRewardedCountManager::Shared()->SetRemainingRewarded("wheel_test", 0);
    screen->Init(wheel, 1, host);
    EXPECT_FALSE(Shown("SpinAgain"));
    EXPECT_TRUE(Shown("Respin"));
    EXPECT_TRUE(Shown("NoThanks"));
    // Tops the balance up to at least the respin price of 10, so the purchase cannot fail for want
    // of gems.
    if (Held("currency_hardcurrency") < 10) Grant({{"currency_hardcurrency", 10}});
    const int32_t paying = Held("currency_hardcurrency");
    // Cleared because the wait loop below stops on a non-null grant and would otherwise end at
    // once on the first spin's reward.
    granted = nullptr;
    ASSERT_TRUE(screen->BuyRespin());
    EXPECT_EQ(Held("currency_hardcurrency"), paying) << "the gems go with the spin's reward";
    EXPECT_FALSE(screen->BuyRespin()) << "a second respin";
    for (int i = 0; i < 60 * 10 && !granted; ++i) RunFrames(1);
    ASSERT_TRUE(granted);
    // Exactly the price is gone, even if gems were drawn, because the host callback keeps the
    // reward and does not add it to the inventory.
    EXPECT_EQ(Held("currency_hardcurrency"), paying - 10);
    EXPECT_EQ(analytics.costType, "Gems");
}

TEST_F(WheelScreen, AHorizontalWheelSpinsItsStripToTheDrawnReward) {
    engine::Random::Seed(12);
    auto wheel = Wheel({Slot("currency_hardcurrency", 1, 1), Slot("currency_softcurrency", 2, 1)},
                       "horizontal");
    ResourcePtr granted;
    RandomWheelInitCallbackParams host;
    host.endOfSpinCallback = [&](ResourcePtr item, InventoryAnalyticsParams) {
        granted = std::move(item);
    };
    screen->Init(wheel, 0, host);
    EXPECT_TRUE(Shown("Strip"));
    EXPECT_FALSE(Shown("Circle"));
    ASSERT_TRUE(screen->Item());
    screen->LaunchWheel();
    EXPECT_TRUE(screen->IsTurning());
    // The strip gets twice the circle's allowance, 1200 frames.
    for (int i = 0; i < 60 * 20 && !granted; ++i) RunFrames(1);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->ResourceId(), screen->Item()->ResourceId());
}

TEST_F(WheelScreen, TooFewGemsSpendNothingAndAnEmptyWheelOnlyLetsThePlayerLeave) {
    engine::Random::Seed(3);
    AdsRewardedCountManager::Shared()->SetRemainingRewarded("wheel_test", 0);
    // Granting the negative of the whole balance brings it to exactly zero, whatever the fixture
    // started with.
    Grant({{"currency_hardcurrency", -Held("currency_hardcurrency")}});
    screen->Init(Wheel({Slot("currency_softcurrency", 1, 1)}), 1);
    EXPECT_TRUE(Shown("Respin"));
    EXPECT_EQ(screen->priceGem->GetText(), "10");
    EXPECT_EQ(screen->priceGem->GetColor().g, screen->priceTextColor[1].g)
        << "the price reads in its short-of-gems colour";
    EXPECT_FALSE(screen->BuyRespin());
    EXPECT_EQ(Held("currency_hardcurrency"), 0);
    EXPECT_FALSE(screen->IsTurning());

    // A respin priced below nothing would pay the player: it is refused, and spends nothing.
    {
        // With no gems held, a plain balance check would let this through, since 0 is not less
        // than -10; the price itself has to be refused.
        const auto paying = Wheel({Slot("currency_softcurrency", 1, 1)}, "circle", -10);
        screen->Init(paying, 0);
        screen->Init(paying, 1);
        // Capturing starts after both inits, so the message found below comes from BuyRespin.
        gamedata::testing::LoggedErrors refused;
        EXPECT_FALSE(screen->BuyRespin());
        EXPECT_EQ(Held("currency_hardcurrency"), 0);
        EXPECT_FALSE(screen->IsTurning());
        EXPECT_TRUE(refused.Contains("Refused to spend -10 for a respin of wheel_test"));
    }

    gamedata::testing::LoggedErrors errors;
    // With nothing to draw, the way out shows even at spin count 0, where a filled wheel hides it,
    // and a launch has to do nothing.
    screen->Init(Wheel({}), 0);
    EXPECT_FALSE(screen->Item());
    EXPECT_FALSE(Shown("Spin"));
    EXPECT_FALSE(Shown("Respin"));
    EXPECT_TRUE(Shown("NoThanks"));
    screen->LaunchWheel();
    EXPECT_FALSE(screen->IsTurning());
}

TEST_F(WheelScreen, AVideoLeftTodayOffersTheRespinForItAndEitherRespinComesOnce) {
    engine::Random::Seed(4);
    auto wheel = Wheel({Slot("currency_softcurrency", 1, 1)});
    AdsRewardedCountManager::Shared()->SetRemainingRewarded("wheel_test", 2);
    screen->Init(wheel, 1);
    EXPECT_TRUE(Shown("SpinAgain"));
    EXPECT_FALSE(Shown("Respin"));
    EXPECT_FALSE(Shown("Spin"));
    EXPECT_TRUE(Shown("NoThanks"));
    // After a respin the visit's next init offers none.
    screen->Init(wheel, 2);
    EXPECT_FALSE(screen->BuyRespin());
    // The video path must hold the same limit as the gem path: at count 2 neither starts a turn.
    screen->RewardedRespin();
    EXPECT_FALSE(screen->IsTurning());
    EXPECT_FALSE(Shown("SpinAgain"));
    EXPECT_FALSE(Shown("Respin"));

    // The race's result decides the buttons before the wheel is laid out again.
    EndGameOpenParam result;
    result.wheelSpinCount = 0;
    screen->ResetWheel(result);
    EXPECT_TRUE(Shown("Spin"));
    EXPECT_FALSE(Shown("NoThanks"));
    result.wheelSpinCount = 1;
    // Unlike Init, which showed the video offer alone at count 1, this sets the buttons from the
    // result only, so both respins show until the wheel is laid out again.
    screen->ResetWheel(result);
    EXPECT_FALSE(Shown("Spin"));
    EXPECT_TRUE(Shown("SpinAgain"));
    EXPECT_TRUE(Shown("Respin"));
    EXPECT_TRUE(Shown("NoThanks"));
}

TEST_F(WheelScreen, TheTurnBendsTheCurvesToTheLandingTileAndTheArrowTicksOverTheEdges) {
    EXPECT_EQ(CircularWheelHandler::TurnAngle(3, 2), 855.0f) << "720 and three tiles of 45";
    CircularWheelHandler& handler = screen->_circularWheelHandler;
    handler.SetRotationCurve(3);
    // The turn takes one second per full circle: 855 / 360 = 2.375.
    EXPECT_FLOAT_EQ(handler.SavedRotationTime(), 2.375f);
    const auto& z = handler._rotationCurveBehaviour->ZRotationCurve().Keys();
    ASSERT_GE(z.size(), 2u);
    EXPECT_FLOAT_EQ(z[1].time, 2.375f);
    // Negative because the wheel turns towards negative z. The X curve's key has to move to the
    // same time, or the two motions would end apart.
    EXPECT_FLOAT_EQ(z[1].value, -855.0f);
    EXPECT_FLOAT_EQ(handler._rotationCurveBehaviour->XRotationCurve().Keys()[1].time, 2.375f);

    auto* arrow = _object->Find("Circle/Arrow")->GetComponent<WheelArrow>();
    ASSERT_TRUE(arrow);
    arrow->OnOpen();
    EXPECT_FLOAT_EQ(arrow->step, 45);
    EXPECT_FLOAT_EQ(arrow->offset, 22.5f);
    // Mid-tile the arrow eases back; near a tile edge it lifts; past it, it kicks.
    EXPECT_FLOAT_EQ(arrow->PoseAt(0, 20).angle, 10);
    // Pins the tile the arrow counts from. The wheel's angle falls from 360 as it turns, so 336.5
    // is 23.5 degrees along and still tile 0, while 320 is 40 degrees along and counts as tile 1.
    arrow->lastPortion = 0;
    const auto nearEdge = arrow->PoseAt(336.5f, 0);
    EXPECT_EQ(nearEdge.portion, 0);
    EXPECT_FLOAT_EQ(nearEdge.angle, 27);
    const auto next = arrow->PoseAt(360 - 40, 0);
    EXPECT_EQ(next.portion, 1);
    EXPECT_FLOAT_EQ(next.angle, 45);
}

TEST_F(WheelScreen, StripTilesTakeTheThemesGoldOddAndEvenSprites) {
    auto* tile = _object->Find("Strip/Tile")->GetComponent<WheelItemReward>();
    ASSERT_TRUE(tile);
    auto& theme = engine::New<uiflow::GraphicUITheme>();
    theme._spriteList = {"rewards/wheel/tile_even", "rewards/wheel/tile_odd",
                         "rewards/wheel/tile_gold"};
    gamedata::SerializedWheelContentItem row = Slot("currency_softcurrency", 1, 1);
    auto element = std::make_shared<RandomWheelElement>(row);
    randomitemselector::ui::UIRandomItem cell{};
    const struct {
        bool gold;
        int index;
        const char* sprite;
    } cases[] = {{false, 0, "rewards/wheel/tile_even"},
                 {false, 3, "rewards/wheel/tile_odd"},
                 {true, 4, "rewards/wheel/tile_gold"}};
    for (const auto& c : cases) {
        // The numbers 0, 1 and 2 are places in the theme's sprite list for even, odd and gold.
        // Gold wins over parity: index 4 is even yet takes the gold sprite. One tile serves all
        // three cases, so each call has to replace the sprite left by the last.
        RandomWheelInitItem item(element, {}, &theme, 0, 1, 2, c.gold);
        item.OnBecameVisible(cell, *tile, c.index);
        EXPECT_EQ(tile->background->SpriteName(), c.sprite) << c.index;
    }
    // The id joins the reward and its quantity, here the 10 that Slot sets.
    EXPECT_EQ(RandomWheelInitItem(element, {}).Id(), "currency_softcurrencyx10");
    engine::Object::DestroyImmediate(&theme);
}

// The wheel drawn headless at both sizes over a page, as the event popup will hold it.
// QUORVANE_PICTURES=<folder> keeps the pictures for a look.
TEST_F(WheelScreen, TheCircleDrawsItsEightRewardsAtBothSizes) {
    engine::SceneObject& page = engine::AssetDatabase::Instantiate("kit/page");
    _object->GetTransform().SetParent(&page.GetTransform(), false);
    engine::Random::Seed(2);
    // This wheel comes from the shipped balancing the fixture loaded, not from Slot rows.
    screen->Init(RandomWheelManager::GetWheelById("wheel_lucky"), 0);
    ASSERT_TRUE(screen->Item());
    RunFrames(2);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(
            screen->_circularWheelHandler._wheelRewards[size_t(i)]->CurrentResourceDisplayed())
            << i;
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        auto& gl = ::testsupport::OffscreenGl::At(size.x, size.y);
        const engine::render::Image picture =
            engine::render::FramePresenter::Capture(*gl.renderer, size);
        if (const char* dir = std::getenv("QUORVANE_PICTURES"))
            engine::render::WritePngFile(picture, (std::filesystem::path(dir) /
                                                   fmt::format("wheel_{}x{}.png", size.x, size.y))
                                                      .string());
        // The wheel's hub is drawn in the middle of its disc, above the screen's centre.
        const engine::render::Color hub = picture.Pixel(size.x / 2, int(size.y * 0.40625f));
        // The sample sits at row 390 of 960 and 780 of 1920, the same spot in both pictures. A sum
        // above 2.4 means the three channels average over 0.8.
        EXPECT_GT(hub.r + hub.g + hub.b, 2.4f) << "the cream hub at " << size.x;
    }
    engine::Object::DestroyImmediate(&page);
    // The screen was a child of the page and went with it, so TearDown must find nothing left to
    // destroy.
    _object = nullptr;
}

// The strip drawn the same way, gold and alternating tiles under the ticker.
TEST_F(WheelScreen, TheStripDrawsItsThemedTilesAtBothSizes) {
    engine::SceneObject& page = engine::AssetDatabase::Instantiate("kit/page");
    _object->GetTransform().SetParent(&page.GetTransform(), false);
    engine::Random::Seed(2);
    std::vector<gamedata::SerializedWheelContentItem> rows = {Slot("currency_softcurrency", 3, 2),
                                                              Slot("currency_hardcurrency", 1, 1),
                                                              Slot("chest_gold", 1, 1)};
    // Marks the chest row, the last one added, as the gold tile.
    rows.back().GOLD_TILE = true;
    screen->Init(Wheel(rows, "horizontal"), 0);
    ASSERT_TRUE(screen->Item());
    RunFrames(2);
    std::set<std::string> sprites;
    // Tiles without a background are passed over, and the set keeps each sprite name once.
    for (auto* tile : _object->Find("Strip")->GetComponentsInChildren<WheelItemReward>())
        if (tile->background) sprites.insert(tile->background->SpriteName());
    // Without the game's theme register the tiles are tinted; each shown tile has a picture.
    EXPECT_FALSE(sprites.empty());
    // Pixels are not compared for the strip; the loop exercises the drawing at each size and
    // writes the pictures when a folder is given.
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        auto& gl = ::testsupport::OffscreenGl::At(size.x, size.y);
        const engine::render::Image picture =
            engine::render::FramePresenter::Capture(*gl.renderer, size);
        if (const char* dir = std::getenv("QUORVANE_PICTURES"))
            engine::render::WritePngFile(
                picture,
                (std::filesystem::path(dir) / fmt::format("wheel_strip_{}x{}.png", size.x, size.y))
                    .string());
    }
    engine::Object::DestroyImmediate(&page);
    // Destroyed along with the page, as in the circle's test.
    _object = nullptr;
}

}  // namespace
}  // namespace game::rewards

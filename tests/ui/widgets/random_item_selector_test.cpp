/*
 * Spins a reel built from a prefab and checks where it stops, when it reports completion and which
 * cells hold a view. The fixture makes six themed items from one tile template and counts
 * completions in an int that runs on across the spins of a test. A test fills the strip with Init,
 * starts a spin with TryLaunchAnim, then steps frames or clicks skip until that count changes.
 * SelectedItem is the index into Items on which the checks of theme, view and centring rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"
#include "ui/widgets/random_item_selector.h"
#include "ui/widgets/widget_gallery.h"

namespace game::ui {
namespace {

using namespace randomitemselector::ui;
using engine::SceneObject;
using engine::ui::RectTransform;

class RandomItemSelectorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& canvas = SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(), nullptr);
        canvas.AddComponent<engine::ui::Canvas>();
        static_cast<RectTransform&>(canvas.GetTransform()).SetSizeDelta({1080, 1920});
        root = &engine::AssetDatabase::Instantiate("ui/widgets/reel", &canvas.GetTransform());
        reel = root->GetComponent<UIRandomItemSelector>();
        // The tile template hangs under an inactive parent, so it serves as a source for the
        // reel's views without being active in the scene itself.
        auto& templates = SceneObject::Create("Templates");
        templates.SetActive(false);
        tile = &static_cast<RectTransform&>(
            engine::AssetDatabase::Instantiate("ui/widgets/reel_tile", &templates.GetTransform())
                .GetTransform());
        const char* names[] = {"Sun", "Snow", "Jungle", "Lava", "Candy", "Night"};
        // Hues are spread evenly round the colour circle: i = 3, Lava, gets 3 / 6 = 0.5. The index
        // i is also what Theme(i) takes, so the order of the names matters to the tests.
        for (int i = 0; i < 6; ++i)
            themes.push_back(std::make_shared<GalleryTileItem>(
                *tile, std::string("theme_") + names[i], names[i],
                engine::render::Color::FromHsv(i / 6.f, 0.6f, 0.95f, false)));
        completed = 0;
        // The counter writes through a pointer to the fixture's own int, which lets a test read
        // the number of completions without holding the counter.
        auto& counter = engine::New<Counter>();
        counter.count = &completed;
        reel->onLaunchAnimCompleted.Add(&counter, &Counter::Count);
    }
    struct Counter : engine::Object {
        void Count() { ++*count; }
        int* count = nullptr;
    };
    std::shared_ptr<AInitItem> Theme(int i) const { return themes[i]; }
    /// How far the target's centre lies from the viewport's centre.
    float OffCentre() const {
        // A cell's pos.x is measured along the content, so adding the content's offset gives its
        // place in the viewport. Zero means the selected cell sits exactly at half the viewport's
        // width.
        const auto& target = reel->Items()[reel->SelectedItem()];
        return target.pos.x + reel->content->AnchoredPosition().x -
               reel->viewport->GetRect().width / 2;
    }
    // Builds a new vector on each call, because Init takes the list by reference and can empty it;
    // themes itself stays whole.
    std::vector<std::shared_ptr<AInitItem>> List() const { return {themes.begin(), themes.end()}; }

    SceneObject* root = nullptr;
    UIRandomItemSelector* reel = nullptr;
    RectTransform* tile = nullptr;
    std::vector<std::shared_ptr<GalleryTileItem>> themes;
    int completed = 0;
};

TEST_F(RandomItemSelectorTest, ASpinLandsOnTheChosenThemeAndOnlyTilesInSightHoldViews) {
    auto list = List();
    reel->Init(list, 60);
    ASSERT_EQ(reel->Items().size(), 60u);
    // The limit of 48 children is below the 60 cells, so it fails if each cell gets a view of its
    // own.
    EXPECT_LE(reel->content->ChildCount(), 6u * 8u);
    int withViews = 0;
    for (const auto& cell : reel->Items()) withViews += cell.instance ? 1 : 0;
    EXPECT_LE(withViews, 8);

    ASSERT_TRUE(reel->TryLaunchAnim(Theme(3)));
    const int target = reel->SelectedItem();
    EXPECT_EQ(reel->Items()[target].initItem->Id(), "theme_Lava");
    // Counts the Lava cells to the right of the target. Exactly one must remain for the target to
    // be the second-to-last.
    int later = 0;
    for (int i = target + 1; i < 60; ++i) later += reel->Items()[i].initItem->Id() == "theme_Lava";
    EXPECT_EQ(later, 1);  // the second-to-last of its kind
    RunSeconds(1);
    // The content travels to the left during a spin, hence a negative offset.
    EXPECT_LT(reel->content->AnchoredPosition().x, -100);
    EXPECT_EQ(completed, 0);
    // Stops at the first completion. The cap of 1800 frames turns a spin that never ends into a
    // failed expectation instead of an endless loop.
    for (int i = 0; i < 30 * 60 && completed == 0; ++i) RunFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(OffCentre(), 0, 0.5f);
    ASSERT_TRUE(reel->Items()[target].instance);
    // The winning tile ends enlarged, and the ticker has swung back to rest.
    EXPECT_FLOAT_EQ(reel->Items()[target].instance->LocalScale().x, 1.12f);
    EXPECT_FLOAT_EQ(reel->ticker->LocalEulerAngles().z, 0);

    // A second spin on the same strip ends on its target with a view, though visibility
    // updates stay off after the first.
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(0)));
    // The count is not reset between spins, so waiting for the second one means waiting while it
    // is still 1.
    for (int i = 0; i < 30 * 60 && completed == 1; ++i) RunFrames(1);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(reel->Items()[reel->SelectedItem()].instance);
    EXPECT_NEAR(OffCentre(), 0, 0.5f);
}

TEST_F(RandomItemSelectorTest, SkippingShowsTheSameThemeAtOnceAndNeedsStoredData) {
    auto list = List();
    reel->Init(list, 60);
    EXPECT_FALSE(reel->skipButton->GetSceneObject().ActiveSelf()) << "nothing to skip to yet";
    reel->SkipEndWheelAnim();  // nothing stored: ignored
    EXPECT_EQ(completed, 0);

    // Storing the outcome is what brings up the skip button. The same theme is then launched, so
    // the skipped result and the spin agree.
    reel->SetupInitItemsToEnableSkip(Theme(2));
    EXPECT_TRUE(reel->skipButton->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(2)));
    RunSeconds(0.3);
    reel->skipButton->Click();
    // No frame runs between the click and these checks: the skip has to select, centre, give the
    // cell its view and report within the click itself.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(reel->Items()[reel->SelectedItem()].initItem->Id(), "theme_Jungle");
    EXPECT_TRUE(reel->Items()[reel->SelectedItem()].instance);
    EXPECT_NEAR(OffCentre(), 0, 0.5f);
    EXPECT_FALSE(reel->skipButton->GetSceneObject().ActiveSelf());
    RunSeconds(5);
    EXPECT_EQ(completed, 1);  // the stopped spin never completes

    // A further spin on the same strip can be skipped too.
    reel->SetupInitItemsToEnableSkip(Theme(1));
    EXPECT_TRUE(reel->skipButton->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(1)));
    RunSeconds(0.3);
    reel->skipButton->Click();
    EXPECT_EQ(completed, 2);
}

TEST_F(RandomItemSelectorTest, TheTargetCellFollowsTheSelectionType) {
    // A theme on the strip once is the one shown, not a random cell.
    auto list = List();
    // Six items on a strip of six cells give one cell per theme, so there is no second-to-last
    // Candy to find.
    reel->Init(list, 6);
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(4)));
    EXPECT_EQ(reel->Items()[reel->SelectedItem()].initItem->Id(), "theme_Candy");

    reel->config->selectionType = RandomSelectorSelectionType::InsertAtIndex;
    auto again = List();
    reel->Init(again, 60);
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(1)));
    // Insertion adds a cell instead of overwriting one: 60 cells become 61, with Snow at 55. The
    // cell after it must have moved along too: index 56 has its centre at 56 * 240 + 120 = 13560,
    // for cells 240 wide.
    EXPECT_EQ(reel->SelectedItem(), 55);
    EXPECT_EQ(reel->Items().size(), 61u);
    EXPECT_EQ(reel->Items()[55].initItem->Id(), "theme_Snow");
    EXPECT_FLOAT_EQ(reel->Items()[56].pos.x, 56 * 240 + 120);

    reel->config->selectionType = RandomSelectorSelectionType::FindLastItem;
    // Init is not called again, so this spin starts from the strip of 61 cells, whose last index
    // is 60.
    ASSERT_TRUE(reel->TryLaunchAnim(Theme(1)));
    EXPECT_EQ(reel->SelectedItem(), 60);
    reel->config->selectionType = RandomSelectorSelectionType::FindPreLastItem;
}

TEST_F(RandomItemSelectorTest, TheValidatedShuffleKeepsIdenticalTilesApart) {
    auto& config = *reel->config;
    config.shuffleAtEachLoop = false;
    config.maxShuffleAttempts = 20;
    // Strips of one pass over two tiles of each of three themes, over fixed seeds: a plain
    // shuffle often puts twins side by side, the validated one only when the last tile left
    // is forced next to its twin.
    const auto stripsWithTwins = [&](bool validated) {
        config.applyShuffle = validated;
        config.allowSideBySideIdenticalRewards = !validated;
        int strips = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // Seeding before each Init makes a strip repeatable and gives both modes the same
            // twenty seeds.
            engine::Random::Seed(seed);
            // The list is rebuilt for each seed, since Init may consume it. Its order 0, 1, 2, 0,
            // 1, 2 has no equal neighbours, so a twin can only come from reordering.
            std::vector<std::shared_ptr<AInitItem>> list;
            for (int copy = 0; copy < 2; ++copy)
                for (int i = 0; i < 3; ++i) list.push_back(themes[i]);
            reel->Init(list, 6);
            if (validated) EXPECT_TRUE(list.empty());  // the caller's list is consumed
            bool twins = false;
            for (size_t i = 1; i < reel->Items().size(); ++i)
                twins |= reel->Items()[i].initItem->Id() == reel->Items()[i - 1].initItem->Id();
            strips += twins;
        }
        return strips;
    };
    // Of the 90 orders of three pairs, 30 keep all twins apart, so an even shuffle gives twins in
    // about 13 of 20 strips. The limits of 8 and 4 leave room on either side while still telling
    // the modes apart.
    EXPECT_GE(stripsWithTwins(false), 8);
    EXPECT_LE(stripsWithTwins(true), 4);
    config.allowSideBySideIdenticalRewards = true;
    config.applyShuffle = false;
    config.shuffleAtEachLoop = true;
}

}  // namespace
}  // namespace game::ui

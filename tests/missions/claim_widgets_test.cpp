// The widgets of a claim on the mission center: the column of claimed rows, the copies of their
// premium rewards and the vault's strip, on the shipped prefabs and the missions' managers.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "missions_fixture.h"
#include "missions_screens/claim_containers.h"
#include "missions_screens/mission_row.h"
#include "missions_screens/vault_widgets.h"

namespace game::missions::testing {
namespace {

using engine::ui::RectTransform;

class ClaimWidgetsTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        Load();
        canvas = &engine::SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(),
                                              &uiRoot->GetTransform());
        static_cast<RectTransform&>(canvas->GetTransform()).SetSizeDelta({1080, 1920});
        canvas->AddComponent<engine::ui::Canvas>();
    }

    RectTransform& Child(engine::SceneObject& parent, const std::string& name, glm::vec2 size) {
        auto& object = engine::SceneObject::Create(name, engine::TypeOf<RectTransform>(),
                                                   &parent.GetTransform());
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetSizeDelta(size);
        return rect;
    }
    /// A row of the shipped template showing `mission`, `height` tall, in `section`.
    MissionUI& Row(RectTransform& section, const MissionPtr& mission, float height, float y) {
        engine::SceneObject& object = engine::Addressables::Instantiate("missions/mission_row");
        object.GetTransform().SetParent(&section.GetTransform(), false);
        auto* row = object.GetComponent<MissionUI>();
        row->Init(mission, &section, nullptr);
        row->ownRectTransform->SetSizeDelta({984, height});
        row->ownRectTransform->SetAnchoredPosition({0, y});
        return *row;
    }
    glm::vec2 Place(MissionUI& row) const { return row.ownRectTransform->AnchoredPosition(); }

    engine::Ref<engine::SceneObject> canvas;
};

// Three daily rows A, B, C and a season row D line up from the start, each a place below the
// last; C moves first, A last among the daily rows, then D. A shift excluding B moves
// the others up by one place of the first row's height, and a reset puts them back in line.
TEST_F(ClaimWidgetsTest, ClaimedRowsLineUpDailyFirstAndShiftByOnePlace) {
    auto& page = *canvas;
    RectTransform& daily = Child(page, "Daily", {984, 800});
    auto& layout = daily.GetSceneObject().AddComponent<engine::ui::VerticalLayoutGroup>();
    layout.SetSpacing(24);
    RectTransform& start = Child(page, "Start", {984, 216});
    start.SetAnchoredPosition({0, 400});
    RectTransform& holder = Child(page, "Claimed", {0, 0});
    holder.SetAnchors({0, 0}, {1, 1});
    auto& container = holder.GetSceneObject().AddComponent<MissionsCompletedUIContainer>();
    container.dailyLayoutGroup = &layout;
    container.missionMoveProfile = engine::animation::Ease::Linear;

    RectTransform& section = Child(page, "Section", {984, 1200});
    const auto& dailyMissions = Layout("layout_daily")->Missions;
    const auto& seasonMissions = Layout("layout_season")->Missions;
    ASSERT_GE(dailyMissions.size(), 3u);
    ASSERT_GE(seasonMissions.size(), 1u);
    MissionUI& seasonRow = Row(section, seasonMissions[0], 300, -700);
    MissionUI& a = Row(section, dailyMissions[0], 216, -100);
    MissionUI& b = Row(section, dailyMissions[1], 216, -340);
    MissionUI& c = Row(section, dailyMissions[2], 216, -580);
    // The page gives the daily rows first, as it lists them.
    for (MissionUI* row : {&a, &b, &c, &seasonRow}) container.AddMission(*row);
    EXPECT_EQ(container.AllMissionUIs().size(), 4u);
    EXPECT_EQ(&a.ownRectTransform->GetTransform().Parent()->GetSceneObject(), &holder.GetSceneObject())
        << "the row is taken over whole, so a rebuild of the sections keeps it";
    const glm::vec2 aBefore = Place(a);

    container.StartCompleteMissionsAnimation(start);
    const glm::vec2 top = start.AnchoredPosition();
    const float step = 216 + 24;
    RunFrames(21, 1.0 / 60.0);  // 0.35 s: the first move (0.3 s) is done, the second under way
    EXPECT_NEAR(Place(c).y, top.y - 2 * step, 0.5f) << "the last daily row moves first";
    EXPECT_NEAR(Place(a).y, aBefore.y, 0.5f) << "the first daily row waits its turn";
    ASSERT_TRUE(RunUntil([&] { return std::abs(Place(seasonRow).y - (top.y - 3 * step)) < 0.5f; }));
    EXPECT_NEAR(Place(a).y, top.y, 0.5f);
    EXPECT_NEAR(Place(b).y, top.y - step, 0.5f);
    EXPECT_NEAR(container.TargetOf(seasonRow).y, top.y - 3 * step, 0.5f);

    container.StartShiftMissionUp({engine::Ref<MissionUI>(&b)});
    RunFrames(30, 1.0 / 60.0);
    EXPECT_NEAR(Place(a).y, top.y + step, 0.5f);
    EXPECT_NEAR(Place(b).y, top.y - step, 0.5f) << "an excluded row keeps its place";
    EXPECT_NEAR(Place(c).y, top.y - step, 0.5f);
    EXPECT_NEAR(Place(seasonRow).y, top.y - 2 * step, 0.5f);

    container.ResetMissionsPositions();
    for (size_t i = 0; i < container.AllMissionUIs().size(); ++i)
        EXPECT_NEAR(Place(*container.AllMissionUIs()[i]).y, top.y - step * float(i), 0.5f);

    container.ClearMissions();
    RunFrames(1);
    EXPECT_TRUE(container.AllMissionUIs().empty());
    EXPECT_EQ(holder.Children().size(), 0u) << "the rows are destroyed";

    // With nothing held, a shift moves nothing and ends at once.
    container.StartShiftMissionUp();
    RunFrames(1);
}

// The premium copies lie over the rows' premium rewards, which turn transparent, and go with a
// skip; the vault's strip lists the vault and then the rewards to come, or, for a VIP player,
// what was obtained, ticked, and then the rest in full.
TEST_F(ClaimWidgetsTest, PremiumCopiesAndTheVaultStripFollowTheVipState) {
    for (size_t i = 0; i < 2; ++i)
        Layout("layout_daily")->Missions[i]->AddCurrent(Layout("layout_daily")->Missions[i]->TotalCount());
    ASSERT_TRUE(missions->ReceiveMissionRewards());
    ASSERT_EQ(vault->Rewards.size(), 2u);

    engine::SceneObject& strip = engine::SceneObject::Create("VaultStrip", engine::TypeOf<RectTransform>(),
                                                             &canvas->GetTransform());
    strip.SetActive(false);  // wakes once its parts are given, as a prefab's object does
    auto& stripCanvas = strip.AddComponent<engine::ui::Canvas>();
    stripCanvas.SetSortingOrder(1);
    RectTransform& content = Child(strip, "Content", {0, 200});
    engine::SceneObject& card = engine::Addressables::Instantiate("missions/reward_card");
    card.GetTransform().SetParent(&strip.GetTransform(), false);
    card.SetActive(false);
    auto& vaultUI = strip.AddComponent<VaultUI>();
    vaultUI.canvas = &stripCanvas;
    vaultUI.scrollContent = &content;
    vaultUI.cardTemplate = card.GetComponent<VaultPopupReward>();
    ASSERT_TRUE(vaultUI.cardTemplate);
    strip.SetActive(true);

    // Equal rewards of the vault share one card.
    const size_t kept = missions->GetAllVaultRewardSorted().size();
    ASSERT_GE(kept, 1u);
    const size_t obtainable = missions->GetAllVipObtainableRewardSorted(false).size();
    auto cards = [&] {
        std::vector<VaultPopupReward*> shown;
        for (engine::Transform* child : content.Children())
            if (child->GetSceneObject().ActiveSelf())
                shown.push_back(child->GetSceneObject().GetComponent<VaultPopupReward>());
        return shown;
    };
    vaultUI.RefreshUI();
    auto shown = cards();
    ASSERT_EQ(shown.size(), kept + obtainable);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_FLOAT_EQ(shown[i]->tickCanvasGroup->Alpha(), 0.f) << i;
        EXPECT_FLOAT_EQ(shown[i]->PictureGroup()->Alpha(), i < kept ? 1.f : 0.4f) << i;
    }
    vaultUI.PutOverFadeBackground();
    EXPECT_EQ(stripCanvas.SortingOrder(), 4);
    vaultUI.PutBehindFadeBackground();
    EXPECT_EQ(stripCanvas.SortingOrder(), 1) << "back to the order it had at its creation";
    EXPECT_FALSE(stripCanvas.OverrideSorting()) << "and to drawing with its screen";

    vip->OnVipPassBought("com.quorvane.game.vip_pass", "vip_pass", "funnel", "attempt");
    vaultUI.RefreshUI();
    shown = cards();
    ASSERT_EQ(shown.size(), missions->GetAllVipObtainedRewardSorted().size() + obtainable);
    EXPECT_FLOAT_EQ(shown.front()->tickCanvasGroup->Alpha(), 1.f);
    EXPECT_FLOAT_EQ(shown.front()->PictureGroup()->Alpha(), 0.4f);
    EXPECT_FLOAT_EQ(shown.back()->tickCanvasGroup->Alpha(), 0.f);
    EXPECT_FLOAT_EQ(shown.back()->PictureGroup()->Alpha(), 1.f);

    // The copies of two rows' premium rewards.
    RectTransform& section = Child(*canvas, "Section", {984, 1200});
    RectTransform& copies = Child(*canvas, "Premium", {0, 0});
    auto& premium = copies.GetSceneObject().AddComponent<PremiumRewardsUIContainer>();
    engine::SceneObject& copyTemplate = engine::Addressables::Instantiate("missions/mission_reward");
    copyTemplate.GetTransform().SetParent(&canvas->GetTransform(), false);
    copyTemplate.SetActive(false);
    premium.missionRewardTemplate = copyTemplate.GetComponent<battlepass::ui::MissionReward>();
    premium.container = &copies;
    std::vector<MissionUI*> rows;
    for (size_t i = 0; i < 2; ++i) {
        engine::SceneObject& object = engine::Addressables::Instantiate("missions/mission_row");
        object.GetTransform().SetParent(&section.GetTransform(), false);
        rows.push_back(object.GetComponent<MissionUI>());
        rows.back()->Init(Layout("layout_season")->Missions[i], &section, nullptr);
        rows.back()->InitMissionState();
        premium.AddMission(*rows.back());
    }
    EXPECT_EQ(premium.CopyCount(), 2u);
    EXPECT_FLOAT_EQ(rows[0]->PremiumReward()->OwnCanvasGroup()->Alpha(), 0.f);
    premium.DoSkip();
    RunFrames(1);
    EXPECT_EQ(premium.CopyCount(), 0u);
    EXPECT_EQ(copies.Children().size(), 0u);
}

}  // namespace
}  // namespace game::missions::testing

// A mission row and the mission center page that holds them, on the shipped prefabs and the
// missions' managers: what a row shows of its mission and of the player's pass, its bumps, the
// VIP offer behind its padlocks, and the page's rows kept from one opening to the next.
#include <gtest/gtest.h>

#include "core/resources/resource_asset_center.h"
#include "engine/assets/addressables.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "missions/mission.h"
#include "missions/mission_screens.h"
#include "missions_fixture.h"
#include "missions_screens/mission_center_page.h"
#include "missions_screens/mission_row.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"

namespace game::missions::testing {
namespace {

using engine::ui::RectTransform;

class MissionRowTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        // The tags' icons are filed with the resource asset centre as the missions start.
        beforeMissions = [this] {
            if (center) return;
            center = &engine::New<ResourceAssetCenter>();
            gameManager->RegisterManager(*center);
        };
        Load();
        canvas = &engine::SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(),
                                              &uiRoot->GetTransform());
        static_cast<RectTransform&>(canvas->GetTransform()).SetSizeDelta({1080, 1920});
        canvas->AddComponent<engine::ui::Canvas>();
        screen = &engine::SceneObject::Create("Screen", engine::TypeOf<RectTransform>(),
                                              &canvas->GetTransform());
        Screen().SetSizeDelta({1080, 1200});
    }

    RectTransform& Screen() { return static_cast<RectTransform&>(screen->GetTransform()); }

    MissionUI& Row(const MissionPtr& mission) {
        engine::SceneObject& object = engine::Addressables::Instantiate("missions/mission_row");
        object.GetTransform().SetParent(&canvas->GetTransform(), false);
        auto* row = object.GetComponent<MissionUI>();
        row->Init(mission, &Screen(), nullptr);
        return *row;
    }
    MissionPtr First(bool vip) const {
        for (const auto& mission : AllMissions())
            if (mission->IsVipOnly() == vip && mission->TotalCount() >= 2) return mission;
        return nullptr;
    }
    static float Alpha(const engine::Ref<engine::ui::CanvasGroup>& group) { return group->Alpha(); }

    ResourceAssetCenter* center = nullptr;
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::SceneObject> screen;
};

// A mission at 2 of its target shows "2/target" and the bar's share, the icon of its tag, and,
// for a player without the pass, a padlocked premium reward that takes touches; a VIP-only
// mission is padlocked whole and taller. With the pass, the padlocks give way.
TEST_F(MissionRowTest, ShowsProgressAndTagAndLocksWhatThePassOpens) {
    const MissionPtr mission = First(false);
    const MissionPtr vipMission = First(true);
    ASSERT_TRUE(mission && vipMission);
    mission->SetCurrent(2);
    MissionUI& row = Row(mission);
    EXPECT_EQ(row.sliderText->GetText(), "2/" + std::to_string(mission->TotalCount()));
    EXPECT_FLOAT_EQ(row.slider->Value(), 2.f / float(mission->TotalCount()));
    ASSERT_TRUE(mission->TagSprite());
    EXPECT_EQ(row.missionTag->SpriteName(), mission->TagSprite()->name);
    EXPECT_EQ(row.missionTag->SpriteName().rfind("missions/tags/", 0), 0u) << mission->TagId();
    const auto* premiumLock = row.PremiumReward()->locked.Get();
    EXPECT_EQ(premiumLock->Alpha(), 1.f);
    EXPECT_TRUE(premiumLock->BlocksRaycasts());
    EXPECT_EQ(Alpha(row.lockedVipMission), 0.f);

    MissionUI& vipRow = Row(vipMission);
    EXPECT_EQ(Alpha(vipRow.lockedVipMission), 1.f);
    EXPECT_TRUE(vipRow.lockedVipMission->BlocksRaycasts());
    EXPECT_EQ(Alpha(vipRow.unlockedVipMission), 0.f);
    EXPECT_EQ(vipRow.ownRectTransform->SizeDelta().y, vipRow.vipLockedHeight);

    vip->OnVipPassCompensated();
    ASSERT_TRUE(vip->IsVip());
    row.Init(mission, &Screen(), nullptr);
    vipRow.Init(vipMission, &Screen(), nullptr);
    EXPECT_EQ(premiumLock->Alpha(), 0.f);
    EXPECT_FALSE(premiumLock->BlocksRaycasts());
    EXPECT_EQ(Alpha(vipRow.lockedVipMission), 0.f);
    EXPECT_FALSE(vipRow.lockedVipMission->BlocksRaycasts());
    EXPECT_EQ(Alpha(vipRow.unlockedVipMission), 1.f);
    EXPECT_EQ(vipRow.ownRectTransform->SizeDelta().y, vipRow.defaultHeight);
}

// The row's clips: a new mission's tag shows at rest, the complete clip raises the banner of
// done, and a collected reward keeps its tick.
TEST_F(MissionRowTest, ClipsShowNewDoneAndCollected) {
    const MissionPtr mission = First(false);
    ASSERT_TRUE(mission);
    MissionUI& row = Row(mission);
    auto* body = row.MissionUIAnimator();
    auto* newTag = body->GetSceneObject()
                       .GetTransform()
                       .Find("New")
                       ->GetSceneObject()
                       .GetComponent<engine::ui::CanvasGroup>();
    auto* done = body->GetSceneObject()
                     .GetTransform()
                     .Find("Done")
                     ->GetSceneObject()
                     .GetComponent<engine::ui::CanvasGroup>();
    auto* tick = row.freeReward->GetSceneObject()
                     .GetTransform()
                     .Find("Collected")
                     ->GetSceneObject()
                     .GetComponent<engine::ui::CanvasGroup>();
    body->IdleIsNew();
    EXPECT_EQ(newTag->Alpha(), 1.f);
    body->Idle();
    EXPECT_EQ(newTag->Alpha(), 0.f);
    EXPECT_EQ(done->Alpha(), 0.f);
    body->StartCompleteMission();
    RunFrames(40, 1.0 / 60.0);
    EXPECT_EQ(done->Alpha(), 1.f);
    EXPECT_EQ(tick->Alpha(), 0.f);
    row.CollectFreeReward();
    RunFrames(40, 1.0 / 60.0);
    EXPECT_EQ(tick->Alpha(), 1.f);
    row.freeReward->IdleCollected();
    EXPECT_EQ(tick->Alpha(), 1.f);
}

// After a drag, a row that scrolls out of the view does not bump; coming back, it bumps once.
TEST_F(MissionRowTest, ARowBumpsOnceOnItsWayBackIntoView) {
    const MissionPtr mission = First(false);
    ASSERT_TRUE(mission);
    MissionUI& row = Row(mission);
    auto& rect = *row.ownRectTransform;
    // The bump swells the row's animated part.
    auto& body = *row.MissionUIAnimator()->RectTransform();
    const auto scale = [&body] { return body.LocalScale().x; };
    rect.SetAnchoredPosition({0, -5000});
    row.SpawnBump();
    RunFrames(3, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(scale(), 1.f);
    rect.SetAnchoredPosition({0, 0});
    row.SpawnBump();
    RunFrames(3, 1.0 / 60.0);
    EXPECT_GT(scale(), 1.f);
    RunFrames(30, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(scale(), 1.f);
    row.SpawnBump();
    RunFrames(3, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(scale(), 1.f);
}

// A padlock's tap bumps it, and the VIP offer opens only once the bump has ended.
TEST_F(MissionRowTest, TheVipOfferOpensWhenThePadlockHasBumped) {
    const MissionPtr mission = First(true);
    ASSERT_TRUE(mission);
    MissionUI& row = Row(mission);
    row.LaunchVipOffer();
    EXPECT_FALSE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::VipPassOfferPopUp));
    EXPECT_TRUE(
        RunUntil([] { return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::VipPassOfferPopUp); }));
}

class MissionCenterPageTest : public MissionRowTest {
protected:
    MissionCenterPage& Page() {
        if (!page) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate("missions/mission_center_page");
            object.GetTransform().SetParent(&uiRoot->GetTransform(), false);
            page = object.GetComponent<MissionCenterPage>();
        }
        return *page;
    }
    std::vector<MissionUI*> Rows() {
        std::vector<MissionUI*> rows;
        for (const auto* section :
             {&Page().DailySectionMissions(), &Page().SeasonSectionMissions()})
            for (const auto& row : *section) rows.push_back(row.Get());
        return rows;
    }
    engine::Ref<MissionCenterPage> page;
};

// Each opening shows the managers' missions; the rows of the last opening are filled again
// rather than made anew, unless a claim has taken a row's animated part away.
TEST_F(MissionCenterPageTest, AnOpeningRefillsTheRowsOfTheLastOne) {
    Page().OnOpen(uiflow::Payload::Of(MissionCenterOpenParams{false}));
    const std::vector<MissionUI*> first = Rows();
    ASSERT_GE(first.size(), 3u);
    size_t shown = 0;
    for (const auto& layout : missions->CurrentLayout)
        shown += layout->GetInProgressMissions().size();
    EXPECT_EQ(first.size(), shown);
    // A claim took the first row's animated part into its column.
    const engine::Ref<MissionUI> claimed(first.front());
    const engine::Ref<MissionUI> kept(first[1]);
    claimed->MissionUIAnimator()->GetSceneObject().GetTransform().SetParent(
        &uiRoot->GetTransform());
    Page().OnOpen(uiflow::Payload::Of(MissionCenterOpenParams{false}));
    RunFrames(1);
    const std::vector<MissionUI*> second = Rows();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_FALSE(claimed) << "the row without its animated part is destroyed";
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i]->Mission()->MissionDescription(), second[i]->description->GetText())
            << i;
    ASSERT_TRUE(kept);
    EXPECT_TRUE(std::find(second.begin(), second.end(), kept.Get()) != second.end());

    // Filled again with the same missions, the rows keep their rewards' widgets; each row shows
    // its own mission's rewards whether its widgets were kept or made anew.
    using Widget = engine::Ref<rewards::AResourceDisplayed>;
    const auto widgets = [&] {
        std::vector<Widget> all;
        for (MissionUI* row : Rows())
            for (auto* reward : {row->freeReward.Get(), row->premiumReward.Get()})
                all.emplace_back(reward->resourceDisplayer->CurrentResourceDisplayed());
        return all;
    };
    const std::vector<Widget> before = widgets();
    Page().OnOpen(uiflow::Payload::Of(MissionCenterOpenParams{false}));
    RunFrames(1);
    EXPECT_EQ(widgets(), before) << "an opening that changes nothing makes no reward widgets";
    for (MissionUI* row : Rows()) {
        const auto* mission = row->Mission().get();
        const std::pair<battlepass::ui::MissionReward*, ResourcePtr> rewards[] = {
            {row->freeReward.Get(), mission->FreeReward()},
            {row->premiumReward.Get(), mission->PremiumReward()}};
        for (const auto& [reward, resource] : rewards) {
            if (!resource) {
                EXPECT_FALSE(reward->resourceDisplayer->CurrentResourceDisplayed());
                continue;
            }
            EXPECT_EQ(reward->resourceDisplayer->InventoryResource(), resource)
                << mission->MissionDescription();
            EXPECT_TRUE(reward->resourceDisplayer->CurrentResourceDisplayed());
        }
    }
}

// The screen of the visibility test is the scaler's reference resolution, its top and right
// bounds excluded.
TEST_F(MissionCenterPageTest, FullyVisibleStopsShortOfTheReferenceBounds) {
    auto& probe = engine::SceneObject::Create("Probe", engine::TypeOf<RectTransform>(),
                                              &canvas->GetTransform());
    auto& rect = static_cast<RectTransform&>(probe.GetTransform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 100});
    const std::pair<glm::vec2, bool> cases[] = {{{0, 0}, true},
                                                {{979, 1819}, true},
                                                {{980, 0}, false},
                                                {{0, 1820}, false},
                                                {{-1, 10}, false}};
    for (const auto& [at, visible] : cases) {
        // The probe's lower-left corner moved onto `at` in world units.
        const glm::vec3 corner = rect.WorldCorners()[0];
        rect.SetAnchoredPosition(rect.AnchoredPosition() + at - glm::vec2(corner.x, corner.y));
        EXPECT_EQ(Page().IsFullyVisible(&rect), visible) << at.x << "," << at.y;
    }
    EXPECT_FALSE(Page().IsFullyVisible(nullptr));
}

}  // namespace
}  // namespace game::missions::testing

namespace game::missions::testing {
namespace {

// The sections' timer rows: the season section counts what its layouts deliver at the earliest
// end, the daily one shows its row while it holds fewer missions than its deliveries, and no row
// is shown for a delivery after the season's end.
class MissionSectionTest : public MissionCenterPageTest {
protected:
    MissionLayoutPtr Timed(MissionLayoutUICategory category, int32_t amount, int32_t initial,
                           bool initialized, MissionTimer timer) {
        auto row = std::make_shared<MissionLayoutItemData>();
        row->Row.LAYOUT_ID = "timed_" + std::to_string(++_made);
        row->Row.DELIVERY_AMOUNT = amount;
        row->Row.INITIAL_ITEMS = initial;
        row->Row.DELIVERY_INTERVAL = 24;
        row->UICategory = category;
        return std::make_shared<MissionLayout>(
            row, initialized, timer, std::vector<MissionReward>{}, std::vector<MissionReward>{},
            std::vector<MissionPtr>{});
    }
    /// The timer rows a section builds from `layouts`.
    size_t TimerRows(MissionLayoutUICategory category, const std::vector<MissionLayoutPtr>& layouts,
                     MissionSectionInitializer** kept = nullptr) {
        std::vector<engine::Ref<MissionUI>> rows;
        auto* holder = category == MissionLayoutUICategory::season
                           ? Page().seasonSectionLayout.Get()
                           : Page().dailySectionLayout.Get();
        _section = std::make_unique<MissionSectionInitializer>(rows, holder, Page().bottom.Get(),
                                                               nullptr, category);
        for (const auto& layout : layouts) _section->ProcessMissionLayout(*layout);
        _section->InitSection(*Page().missionUiTemplate, *Page().missionTimerUiTemplate, Page());
        if (kept) *kept = _section.get();
        // The last build's rows leave at the end of the frame.
        RunFrames(1);
        size_t count = 0;
        for (engine::Transform* child : holder->Children())
            if (child && child->GetSceneObject().GetComponent<MissionTimerUI>()) ++count;
        return count;
    }
    std::unique_ptr<MissionSectionInitializer> _section;
    int _made = 0;
};

TEST_F(MissionSectionTest, TimerRowsCountTheEarliestDeliveriesBeforeTheSeasonEnds) {
    ASSERT_TRUE(seasons->SeasonTimer());
    const int64_t now = NowSeconds();
    const MissionTimer soon(now - 3600, 3600 + 2 * 3600);
    const MissionTimer later(now - 3600, 3600 + 5 * 3600);
    const MissionTimer still(now, 0);
    const MissionTimer afterSeason(now, int32_t(seasons->SeasonTimer()->EndDate() - now + DAY));
    using C = MissionLayoutUICategory;

    MissionSectionInitializer* section = nullptr;
    EXPECT_EQ(TimerRows(C::season,
                        {Timed(C::season, 2, 4, true, soon), Timed(C::season, 1, 3, false, soon),
                         Timed(C::season, 1, 1, true, later), Timed(C::season, 7, 7, true, still)},
                        &section),
              1u);
    ASSERT_TRUE(section->Timer());
    EXPECT_EQ(section->Timer()->EndDate(), soon.EndDate());
    EXPECT_EQ(section->DeliveriesAt(soon.EndDate()), 5)
        << "2 delivered by the first, 3 first items of the second";
    EXPECT_EQ(section->DeliveriesAt(still.EndDate()), 7) << "a timer without length still counts";

    EXPECT_EQ(TimerRows(C::season, {Timed(C::season, 2, 2, true, afterSeason)}), 0u);
    EXPECT_EQ(TimerRows(C::season, {Timed(C::season, 2, 2, true, still)}), 0u);
    // An empty daily section waits for its deliveries; one whose amount is 0 has nothing coming.
    EXPECT_EQ(TimerRows(C::daily, {Timed(C::daily, 3, 3, true, soon)}), 1u);
    EXPECT_EQ(TimerRows(C::daily, {Timed(C::daily, 0, 3, true, soon)}), 0u);
}

}  // namespace
}  // namespace game::missions::testing

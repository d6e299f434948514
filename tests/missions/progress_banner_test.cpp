// The banner that plays a mission's progress over any screen: the count it fills through, the
// flourish of a mission that can be claimed, a second notice while it plays, and its theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "missions_fixture.h"
#include "missions_screens/fill_mission.h"

namespace game::missions::testing {
namespace {

class MissionBannerTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        // The day's missions are drawn at random, and some draws hold no daily mission long
        // enough to fill through several counts: this seed draws one.
        engine::Random::Seed(20261230);
    }
    FillMission* Banner() {
        for (engine::Transform* child : gameManager->GetSceneObject().GetTransform().Children())
            if (auto* banner = child->GetSceneObject().GetComponent<FillMission>()) return banner;
        return nullptr;
    }
    /// A daily mission shown at `previous` and now at `current`.
    MissionPtr MissionAt(int32_t previous, int32_t current) {
        for (const MissionPtr& mission : AllMissions()) {
            if (mission->TotalCount() < 6 || mission->IsVipOnly()) continue;
            mission->InitCurrent(previous);
            mission->OnNotificationShown();
            mission->InitCurrent(current);
            return mission;
        }
        return nullptr;
    }
    /// The counts the banner showed, each once, until it ended.
    std::vector<std::string> PlayToTheEnd(FillMission& banner, std::vector<std::string>* clips = nullptr) {
        std::vector<std::string> counts;
        for (int frame = 0; frame < 600 && banner.IsPlaying(); ++frame) {
            const std::string shown(banner.sliderText->GetText());
            if (counts.empty() || counts.back() != shown) counts.push_back(shown);
            const std::string clip = banner.animation->CurrentClip();
            if (clips && (clips->empty() || clips->back() != clip)) clips->push_back(clip);
            RunFrames(1);
        }
        return counts;
    }
};

TEST_F(MissionBannerTest, FillsFromTheShownCountToTheCurrentOneAndEndsItsNotice) {
    Load();
    FillMission* banner = Banner();
    ASSERT_TRUE(banner);
    const MissionPtr mission = MissionAt(2, 5);
    ASSERT_TRUE(mission);
    const std::string total = "/" + std::to_string(mission->TotalCount());
    auto notice = std::make_shared<MissionNotification>(mission);
    missions->OpenFillMission(notice);
    banner->OnOpen(notice);
    ASSERT_TRUE(banner->IsPlaying());
    EXPECT_EQ(banner->canvas->Alpha(), 1.f);
    EXPECT_EQ(std::string(banner->description->GetText()), mission->MissionDescription());
    std::vector<std::string> clips;
    const std::vector<std::string> counts = PlayToTheEnd(*banner, &clips);
    EXPECT_EQ(counts, (std::vector<std::string>{"2" + total, "3" + total, "4" + total, "5" + total}));
    EXPECT_FALSE(banner->IsPlaying());
    EXPECT_EQ(banner->canvas->Alpha(), 0.f);
    // Not claimable: it rests instead of the flourish, and its notice ended, so the mission
    // counts what was shown.
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "missions/clips/MissionComplete"), 0);
    EXPECT_EQ(mission->PreviousCount(), 5);
}

TEST_F(MissionBannerTest, AMissionThatCanBeClaimedFlourishesAndASecondNoticeWaits) {
    Load();
    FillMission* banner = Banner();
    ASSERT_TRUE(banner);
    const MissionPtr mission = MissionAt(0, 0);
    ASSERT_TRUE(mission);
    mission->InitCurrent(mission->TotalCount());
    banner->OnOpen(std::make_shared<MissionNotification>(mission));
    // A notice while the banner plays leaves it on the first mission.
    const MissionPtr other = AllMissions().back();
    banner->OnOpen(std::make_shared<MissionNotification>(other));
    EXPECT_EQ(std::string(banner->description->GetText()), mission->MissionDescription());
    std::vector<std::string> clips;
    PlayToTheEnd(*banner, &clips);
    EXPECT_EQ(clips, (std::vector<std::string>{"missions/clips/MissionOpen", "missions/clips/MissionComplete",
                                               "missions/clips/MissionClose"}));
}

}  // namespace
}  // namespace game::missions::testing

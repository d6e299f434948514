// The in-race page over a race played back on a track generated from the shipped meadow theme,
// drawn at 540 x 960 as the game draws it: what the page shows once the race has started costs
// the game's thread no allocation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/managers/test_game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/opponents/character_data.h"
#include "race/race_fixture.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/hud/in_game_ui.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "support/allocation_counter.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_flow_element.h"

namespace game {
namespace {

using engine::testing::AllocationCounter;

class RaceHudTest : public uiflow::testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::ui::Screen::SetSize({540, 960});
        engine::SceneObject& main = engine::SceneObject::Create("Main");
        game = &main.AddComponent<TestGameManager>();
        races = &engine::SceneObject::Create("Race").AddComponent<RaceManager>();
        game->RegisterManager(*races);
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        theme = engine::Resources::Load<RaceTheme>("RaceThemes/Meadow");
        ASSERT_NE(theme, nullptr);
    }

    /// A race of `count` racers on `sequence`, the first the player, resolved and ready to start.
    RaceBehavior* Race(const std::string& sequence, int count) {
        RuntimeRaceGenerator generator;
        RaceBehavior* track = testing::GenerateRace(generator, sequence, theme, count);
        if (!track) return nullptr;
        std::vector<std::shared_ptr<CharacterData>> data;
        for (int i = 0; i < count; ++i) {
            data.push_back(testing::Speeds(6 + 0.3f * float(i), 5, 4, 6));
            racers.emplace_back(&testing::MakeRacer(i, data.back()));
        }
        track->SetRace(racers);
        track->SetDeterministicResolution(races->GetRaceOutput(sequence, data));
        auto race = std::make_shared<RuntimeRace>("hud", sequence, "", nullptr);
        race->SetResult(track);
        races->lastRace = race;
        return track;
    }

    void Present() { engine::render::FramePresenter::Present(renderer, {540, 960}); }
    /// The in-race page, opened and drawn for the frames before the race starts.
    uiflow::UIFlowElement* OpenPage() {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::InGamePage);
        for (int i = 0; i < 3; ++i) {
            RunFrames(1);
            Present();
        }
        return Config(uiflow::UIIds::InGamePage).InstantiatedElement();
    }

    TestGameManager* game = nullptr;
    RaceManager* races = nullptr;
    RaceTheme* theme = nullptr;
    std::vector<engine::Ref<Character>> racers;
    engine::render::NullRenderer renderer;
};

// The player goes through every rank of the field in the race's first frames: each shows its
// translated rank, laid out and drawn from glyphs and texts the race's start made.
TEST_F(RaceHudTest, TheRanksOfARaceShowWithoutAllocatingFromItsStart) {
    ASSERT_NE(Race("RSCFR", 4), nullptr);
    uiflow::UIFlowElement* page = OpenPage();
    ASSERT_NE(page, nullptr);
    InGameUI* hud = page->GetSceneObject().GetComponentInChildren<InGameUI>(true);
    ASSERT_NE(hud, nullptr);
    engine::Transform* label = page->GetSceneObject().GetTransform().Find("Rank/Text");
    ASSERT_NE(label, nullptr);
    const engine::ui::Text& rank = *label->GetSceneObject().GetComponent<engine::ui::Text>();

    races->StartRace();
    ASSERT_TRUE(races->IsRacing());
    RunFrames(1);
    Present();
    EXPECT_EQ(rank.GetText(), "1st");

    Character& player = *racers[0];
    const std::pair<int32_t, std::string> ranks[] = {
        {4, "4th"}, {2, "2nd"}, {3, "3rd"}, {1, "1st"}};
    size_t allocations = 0;
    for (const auto& [position, text] : ranks) {
        player.currentPosition = position;
        {
            const AllocationCounter counter;
            hud->OnPositionUpdated(player);
            Present();
            allocations += counter.Count();
        }
        EXPECT_EQ(rank.GetText(), text);
    }
    if (AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

// "Finish!" pops up over the line at the player's finish, fitted to its box: the countdown made
// its sizes and glyphs, so the frame that shows it allocates nothing.
TEST_F(RaceHudTest, TheFinishBannerShowsFromWhatTheCountdownMade) {
    ASSERT_NE(Race("RSCFR", 4), nullptr);
    uiflow::UIFlowElement* page = OpenPage();
    ASSERT_NE(page, nullptr);
    engine::Transform* banner = page->GetSceneObject().GetTransform().Find("Finish");
    ASSERT_NE(banner, nullptr);
    ASSERT_FALSE(banner->GetSceneObject().ActiveSelf());
    races->OnCountdownStart.Invoke();
    EXPECT_FALSE(banner->GetSceneObject().ActiveSelf()) << "the banner waits for the finish";
    RunFrames(1);
    Present();
    size_t allocations = 0;
    {
        const AllocationCounter counter;
        banner->GetSceneObject().SetActive(true);
        Present();
        allocations = counter.Count();
    }
    EXPECT_EQ(banner->GetSceneObject().GetComponent<engine::ui::Text>()->GetText(), "Finish!");
    if (AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace game

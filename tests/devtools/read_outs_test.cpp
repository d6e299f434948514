/*
 * Checks the frame-time and memory read-outs of the in-game editor. Timings are recorded by hand
 * or by running frames, and the counter then picks up the newest one when told to; the memory
 * component builds its text while frames run. The frame timings are static, so they are reset
 * before use.
 */
#include <gtest/gtest.h>

#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/utility/utility_functions.h"
#include "engine/app/frame_timing.h"
#include "engine/base/log.h"
#include "engine/base/memory_counter.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace pellwick::ingame::editor::utility {
namespace {

class ReadOutsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InGameEditor::SetEnabledForRun(true);
        engine::FrameTimingManager::Reset();
    }
    void TearDown() override {
        InGameEditor::SetEnabledForRun(false);
        EngineTest::TearDown();
    }
};

TEST_F(ReadOutsTest, FrameTimesComeFromTheNewestTimingAfterTwoWarmUps) {
    auto& counter = engine::SceneObject::Create("Rate").AddComponent<FPSCounter>();
    std::vector<std::string> lines;
    // Keeping only lines that start with "Skipping" stops unrelated messages from upsetting the
    // exact comparison below.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.starts_with("Skipping")) lines.emplace_back(entry.text);
    });
    engine::FrameTimingManager::Reset();
    engine::FrameTimingManager::Record(4, 2);
    // The first two calls are warm-ups and read nothing, even though a timing of 4 and 2 is
    // already recorded.
    counter.DetermineResolution();
    counter.DetermineResolution();
    EXPECT_EQ(counter.GpuFrameTime(), 0);
    // One frame recorded is not enough: the figures stay and the skip is logged.
    counter.DetermineResolution();
    EXPECT_EQ(counter.CpuFrameTime(), 0);
    engine::FrameTimingManager::Record(5.5, 3.25);
    counter.DetermineResolution();
    engine::Log::RemoveSink(sink);
    // The number 3 counts calls, warm-ups included. The fourth call finds two timings and logs
    // nothing.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Skipping frame 3, didn't get enough frame timings."}));
    // The figures are those of the newest timing, not a mean with the earlier 4 and 2.
    EXPECT_DOUBLE_EQ(counter.CpuFrameTime(), 5.5);
    EXPECT_DOUBLE_EQ(counter.GpuFrameTime(), 3.25);

    // The loop records each frame it runs, newest first.
    engine::FrameTimingManager::Reset();
    RunFrames(3);
    engine::FrameTimingManager::CaptureFrameTimings();
    engine::FrameTiming timings[3];
    ASSERT_EQ(engine::FrameTimingManager::GetLatestTimings(3, timings), 3);
    // Numbering restarts at 1 after the reset, so three frames read back as 3, 2, 1.
    EXPECT_EQ(timings[0].frameNumber, 3u);
    EXPECT_EQ(timings[2].frameNumber, 1u);
    EXPECT_GE(timings[0].cpuFrameTime, 0);
}

TEST_F(ReadOutsTest, TheMemoryReadOutShowsEachFigureTheMachineGives) {
    engine::SceneObject& object = engine::SceneObject::Create("Memory");
    // The object stays inactive until its text is linked, so the component does not start up
    // without one.
    object.SetActive(false);
    auto& memory = object.AddComponent<MemoryConsumption>();
    memory._text = &engine::SceneObject::Create("Text").AddComponent<engine::ui::Text>();
    object.SetActive(true);
    RunFrames(2);
    const std::string& shown = memory.StatsText();
    EXPECT_TRUE(shown.starts_with("TotRM ")) << shown;
    EXPECT_NE(shown.find("\nGCRM "), std::string::npos) << shown;
    EXPECT_NE(shown.find("MB\nSysUM "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("MB\n")) << shown;
    EXPECT_EQ(memory._text->GetText(), shown);

    // A counter with no figure behind it can still be started, but it is not valid and holds no
    // value.
    EXPECT_FALSE(engine::MemoryCounter::Start("Video Memory").Valid());
    EXPECT_FALSE(engine::MemoryCounter::Start("Video Memory").LastValue());
    EXPECT_EQ(MemoryConsumption::ToSize(0, MemoryConsumption::SizeUnits::MB), "0.00MB");
    // A megabyte is 1024 * 1024 bytes here: 1572864 / 1048576 = 1.5.
    EXPECT_EQ(MemoryConsumption::ToSize(1572864, MemoryConsumption::SizeUnits::MB), "1.50MB");
}

}  // namespace
}  // namespace pellwick::ingame::editor::utility

// Slots of a screen that features fill from entries in their own assets folders: an empty slot
// takes no room, entries go into their slot in order, and an entry that names a slot the screen
// lacks, or that doubles another, is an error naming it while the rest are still placed.

#include "ui/flow/slots/layout_slot.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "support/temp_assets.h"

namespace game::uiflow {
namespace {

/// A column with a fixed row above and below a slot, each row 100 high, 10 apart.
constexpr const char* HOST = R"(name: Host
RectTransform: {sizeDelta: [400, 800]}
Game.Uiflow.SlotHost: {host: TestHost}
children:
  Column:
    RectTransform: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 0]}
    VerticalLayoutGroup: {spacing: 10}
    ContentSizeFitter: {verticalFit: PreferredSize}
    children:
      Above: {RectTransform: {}, LayoutElement: {minHeight: 100, preferredHeight: 100}}
      Middle:
        active: false
        RectTransform: {}
        VerticalLayoutGroup: {}
        Game.Uiflow.LayoutSlot: {slot: Middle}
      Below: {RectTransform: {}, LayoutElement: {minHeight: 100, preferredHeight: 100}}
)";

class LayoutSlotTest : public engine::testing::TempAssetsTest {
protected:
    void SetUp() override {
        TempAssetsTest::SetUp();
        Write("test/host", HOST);
        Write("test/tile_a",
              "name: TileA\nRectTransform: {}\n"
              "LayoutElement: {minHeight: 40, preferredHeight: 40}\n");
        Write("test/tile_b",
              "name: TileB\nRectTransform: {}\n"
              "LayoutElement: {minHeight: 30, preferredHeight: 30}\n");
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(_sink);
        TempAssetsTest::TearDown();
    }
    void Entry(const std::string& name, const std::string& slot, const std::string& prefab,
               int order) {
        Write("test/resources/UIFlow/Slots/" + name,
              "type: Game.Uiflow.SlotEntry\nhost: TestHost\nslot: " + slot + "\nprefab: " + prefab +
                  "\norder: " + std::to_string(order) + "\n");
    }
    /// The host made as a screen is, laid out.
    engine::SceneObject& Screen() {
        engine::SceneObject& host = engine::AssetDatabase::Instantiate("test/host");
        engine::ui::LayoutPass::Run(static_cast<engine::ui::RectTransform&>(host.GetTransform()));
        return host;
    }
    /// How far below the column's top an object's top edge lies.
    static float Inset(engine::SceneObject& host, std::string_view path) {
        const auto top = [](engine::SceneObject& object) {
            const auto corners =
                static_cast<engine::ui::RectTransform&>(object.GetTransform()).WorldCorners();
            float y = corners[0].y;
            for (const auto& corner : corners) y = std::max(y, corner.y);
            return y;
        };
        return top(*host.Find("Column")) - top(*host.Find(path));
    }
    static std::vector<std::string> Children(engine::SceneObject& object) {
        std::vector<std::string> names;
        const engine::Transform& transform = object.GetTransform();
        for (size_t i = 0; i < transform.ChildCount(); ++i)
            names.push_back(transform.Child(i)->GetSceneObject().Name());
        return names;
    }

    std::vector<std::string> errors;

private:
    int _sink = 0;
};

// The entries' prefabs read ahead, filling a host parses none of them on the game's thread; an
// entry whose prefab is missing is still reported by the fill.
TEST_F(LayoutSlotTest, EntriesReadAheadFillTheirHostWithoutParsingTheirPrefabs) {
    Entry("First", "Middle", "test/tile_a", 10);
    Entry("Lost", "Middle", "test/no_such_tile", 20);
    const engine::Task<void> read = SlotHost::ReadAheadAsync();
    while (!read.IsCompleted() && engine::Workers::InFlight() > 0) RunFrames(1, 0);
    ASSERT_TRUE(read.IsSucceeded());
    const uint64_t parses = engine::ParsedFiles::ParsesOnThisThread();
    engine::SceneObject& host = Screen();
    EXPECT_EQ(engine::ParsedFiles::ParsesOnThisThread() - parses, 1u) << "the host's own file";
    EXPECT_EQ(Children(*host.Find("Column/Middle")), (std::vector<std::string>{"First"}));
    EXPECT_FALSE(errors.empty()) << "the missing prefab is reported by the fill";
}

TEST_F(LayoutSlotTest, AnEmptySlotStaysHiddenAndTakesNoRoom) {
    engine::SceneObject& host = Screen();
    EXPECT_FALSE(host.Find("Column/Middle")->ActiveSelf());
    EXPECT_FLOAT_EQ(Inset(host, "Column/Below"), 110);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LayoutSlotTest, EntriesFillTheirSlotInOrderAndPushWhatFollows) {
    Entry("Second", "Middle", "test/tile_a", 20);
    Entry("First", "Middle", "test/tile_b", 10);
    engine::SceneObject& host = Screen();
    engine::SceneObject& slot = *host.Find("Column/Middle");
    EXPECT_TRUE(slot.ActiveSelf());
    EXPECT_EQ(Children(slot), (std::vector<std::string>{"First", "Second"}));
    // 100 above, 10 apart, the slot's 30 and 40, 10 apart.
    EXPECT_FLOAT_EQ(Inset(host, "Column/Below"), 190);

    // Filling again adds nothing that is there already.
    host.GetComponent<SlotHost>()->Fill();
    EXPECT_EQ(Children(slot).size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LayoutSlotTest, AnUnknownSlotOrADoubledEntryIsAnErrorNamingItAndTheRestArePlaced) {
    Entry("Lost", "Nowhere", "test/tile_a", 10);
    Entry("First", "Middle", "test/tile_a", 10);
    Entry("SamePlace", "Middle", "test/tile_b", 10);
    Entry("SamePrefab", "Middle", "test/tile_a", 30);
    engine::SceneObject& host = Screen();
    EXPECT_EQ(Children(*host.Find("Column/Middle")),
              (std::vector<std::string>{"First", "SamePlace"}));
    const auto logged = [this](std::string_view a, std::string_view b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& text) {
            return text.find(a) != std::string::npos && text.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("UIFlow/Slots/Lost", "\"Nowhere\""));
    EXPECT_TRUE(logged("UIFlow/Slots/First", "UIFlow/Slots/SamePlace"));
    EXPECT_TRUE(logged("UIFlow/Slots/SamePrefab", "test/tile_a"));
    EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
}  // namespace game::uiflow

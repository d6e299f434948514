// Snapping a scroll view of the kit to one of its rows: glide lengths, the look-up by name,
// immediate and eased snaps with their completion, glides asked for before the rows are laid
// out or the screen shows, and a close in the middle of a glide.

#include "ui/flow/components/ui_flow_scrollable_element.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "support/engine_test.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

class ScrollableElementTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ui::Screen::SetSize({1080, 1920});
        SceneObject& root = SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(), nullptr);
        root.AddComponent<engine::ui::CanvasScaler>();
        root.AddComponent<engine::ui::Canvas>();
        SceneObject& list = engine::AssetDatabase::Instantiate("kit/scroll_list", &root.GetTransform());
        RectTransform& content = *list.GetComponent<engine::ui::ScrollView>()->content;
        for (const char* name : {"Top", "Gadgets", "Gadget Offers", "Chests", "Coins", "Gems",
                                 "Skins", "Emojis", "Bottom"}) {
            SceneObject& row = SceneObject::Create(name, engine::TypeOf<RectTransform>(), &content.GetTransform());
            row.AddComponent<engine::ui::LayoutElement>().SetMinHeight(400);
            rows.push_back(static_cast<RectTransform*>(&row.GetTransform()));
        }
        snap = &list.AddComponent<UIFlowScrollableElement>();
        for (RectTransform* row : rows) snap->destinationRects.emplace_back(row);
        snap->onSnapToComplete.Add(snap, "heard", [this](RectTransform* at) {
            ++completions;
            heard = at;
        });
        engine::ui::CanvasSystem::UpdateLayout();
    }

    /// How far the row's pivot lies below the view's top edge: the kit list's content hangs
    /// from that edge, so a snap brings the row's pivot onto it.
    float Below(const RectTransform& row) const {
        const auto& view = static_cast<const RectTransform&>(snap->_scrollRect->GetTransform());
        return view.WorldCorners()[1].y - row.Position().y;
    }

    /// Two rows above the others, as a screen makes them when it opens.
    void AddRowsOnTop() {
        RectTransform& content = *snap->_scrollRect->content;
        for (const char* name : {"Offer one", "Offer two"}) {
            SceneObject& row = SceneObject::Create(name, engine::TypeOf<RectTransform>(),
                                                   &content.GetTransform());
            row.AddComponent<engine::ui::LayoutElement>().SetMinHeight(400);
            row.GetTransform().SetSiblingIndex(0);
        }
    }

    std::vector<RectTransform*> rows;
    UIFlowScrollableElement* snap = nullptr;
    int completions = 0;
    RectTransform* heard = nullptr;
};

TEST_F(ScrollableElementTest, AGlideLastsByItsDistanceWithinItsBounds) {
    struct Case {
        float distance;
        float seconds;
    } cases[] = {{2000, 0.54f}, {-2000, 0.54f}, {500, 0.33f}, {10000, 1.0f}, {0, 0.33f}};
    for (const Case& c : cases) EXPECT_NEAR(snap->GlideSeconds(c.distance), c.seconds, 1e-5) << c.distance;
    snap->_minimumScrollTime = 2;
    EXPECT_FLOAT_EQ(snap->GlideSeconds(2000), 2) << "the minimum wins over the maximum";
}

TEST_F(ScrollableElementTest, NamesMatchEqualFirstThenContainingThenContained) {
    EXPECT_EQ(snap->GetDestinationByName("  GADGETS "), rows[1]) << "equal beats an earlier holder";
    EXPECT_EQ(snap->GetDestinationByName("offers"), rows[2]);
    EXPECT_EQ(snap->GetDestinationByName("Coins and more"), rows[4]);
    EXPECT_EQ(snap->GetDestinationByName("nothing"), nullptr);
    snap->SnapToElement("nothing");
    EXPECT_EQ(completions, 0);
}

TEST_F(ScrollableElementTest, AnImmediateSnapIsHeardBeforeItReturnsAndAGlideArrivesByFixedSteps) {
    snap->SnapToElement(rows[3], false);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(heard, rows[3]);
    engine::ui::CanvasSystem::UpdateLayout();
    EXPECT_NEAR(Below(*rows[3]), 0, 0.5);

    snap->SnapToElement(rows[1], true);
    EXPECT_TRUE(snap->IsSnapping());
    RunSeconds(1.5);
    EXPECT_FALSE(snap->IsSnapping());
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(heard, rows[1]);
    engine::ui::CanvasSystem::UpdateLayout();
    EXPECT_NEAR(Below(*rows[1]), 0, 0.5);
}

TEST_F(ScrollableElementTest, AGlideStartedBeforeTheLayoutArrivesAtTheRowsLaidOutPlace) {
    // Rows made by the screen as it opens, before any layout: the first row is pushed down.
    AddRowsOnTop();
    snap->SnapToElement(rows[5], true);
    RunSeconds(1.5);
    EXPECT_EQ(heard, rows[5]);
    engine::ui::CanvasSystem::UpdateLayout();
    EXPECT_NEAR(Below(*rows[5]), 0, 0.5);
}

TEST_F(ScrollableElementTest, AGlideAskedForBeforeTheScreenShowsWaitsForItToShow) {
    // A screen's open listeners run while it is still hidden, and nothing lays it out then:
    // here the rows it made as it opened push the others down.
    SceneObject& list = snap->GetSceneObject();
    list.SetActive(false);
    AddRowsOnTop();
    snap->SnapToElement(rows[4], true);
    RunFrames(2);
    EXPECT_TRUE(snap->IsSnapping());
    EXPECT_EQ(completions, 0);
    list.SetActive(true);
    RunSeconds(1.5);
    EXPECT_FALSE(snap->IsSnapping());
    EXPECT_EQ(heard, rows[4]);
    engine::ui::CanvasSystem::UpdateLayout();
    EXPECT_NEAR(Below(*rows[4]), 0, 0.5);
}

TEST_F(ScrollableElementTest, ClosingInTheMiddleOfAGlideEndsItUnheardAndResets) {
    snap->SnapToElement(rows[6], true);
    RunFrames(3);
    ASSERT_TRUE(snap->IsSnapping());
    snap->OnClose();
    RunSeconds(1.5);
    EXPECT_FALSE(snap->IsSnapping());
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(snap->_scrollRect->VerticalNormalizedPosition(), 0, 1e-4) << "the reset value";
}

}  // namespace
}  // namespace game::uiflow

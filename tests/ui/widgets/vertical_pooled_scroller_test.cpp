/*
 * Tests a scrolling list that keeps instances for the rows in view and reuses them from pools. A
 * test adds row descriptions (Element), for which the list keeps a Row with an index, a position
 * and, while shown, an instance; moving the content then decides which rows show. SetUp builds
 * root, viewport and content by hand and gives the list its scroll view before registering it for
 * scroll events. A counter in Element tells how many instances were really made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "support/engine_test.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

// Element and Row name each other in their base classes, so one must be declared ahead.
struct Row;

/// A row description of a fixed height that counts the times it showed.
struct Element : GenericIVerticalScrollableElement<Row> {
    Element(RectTransform& rowTemplate, float height) : rowTemplate(&rowTemplate), height(height) {}
    RectTransform& Template() const override { return *rowTemplate; }
    int ItemsPerPool() const override { return 4; }
    glm::vec2 Size() const override { return {600, height}; }
    RectTransform& Instantiate(RectTransform& parent) override {
        ++made;
        auto& copy = SceneObject::Instantiate(rowTemplate->GetSceneObject(), &parent);
        return static_cast<RectTransform&>(copy.GetTransform());
    }
    void OnBecameVisible(Row&, int) override { ++shown; }
    void OnBecameNotVisible(Row&, int) override { ++hidden; }

    RectTransform* rowTemplate;
    float height;
    // Shared by all elements and kept between tests in one run, which is why SetUp sets it back to
    // 0.
    static inline int made = 0;
    int shown = 0, hidden = 0;
};
struct Row : ScrollerItem<Element> {};

class List : public VerticalPooledScroller<Element, Row> {
    REFLECT(List);
};
REGISTER_TYPE(List, VerticalPooledScrollerBase) { type.FullName("Game.Ui.Tests.PooledList"); }

class VerticalPooledScrollerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Element::made = 0;
        auto& root = SceneObject::Create("List", engine::TypeOf<RectTransform>(), nullptr);
        static_cast<RectTransform&>(root.GetTransform()).SetSizeDelta({600, 800});
        auto& viewport = UI("Viewport", root);
        // Stretched over its parent without a margin, the viewport has the root's height of 800,
        // and resizing the root resizes it too.
        viewport.SetAnchorMin({0, 0});
        viewport.SetAnchorMax({1, 1});
        viewport.SetSizeDelta({0, 0});
        content = &UI("Content", viewport.GetSceneObject());
        // Pinned by anchors and pivot to the top edge, the content grows downwards: rows lie at
        // negative y, and a positive anchored y means scrolled down.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        view = &root.AddComponent<engine::ui::ScrollView>();
        view->content = content;
        view->viewport = &viewport;
        view->movementType = engine::ui::ScrollView::Movement::Unrestricted;
        list = &root.AddComponent<List>();
        list->_scrollRect = view;
        list->RegisterScroll();
        auto& templates = SceneObject::Create("Templates");
        templates.SetActive(false);
        rowTemplate = &static_cast<RectTransform&>(
            engine::AssetDatabase::Instantiate("ui/widgets/pooled_row", &templates.GetTransform())
                .GetTransform());
    }
    static RectTransform& UI(std::string name, SceneObject& parent) {
        return static_cast<RectTransform&>(SceneObject::Create(std::move(name),
                                                               engine::TypeOf<RectTransform>(),
                                                               &parent.GetTransform())
                                               .GetTransform());
    }
    std::shared_ptr<Element> Make(float height) {
        return std::make_shared<Element>(*rowTemplate, height);
    }
    void Fill(int count, float height = 100) {
        for (int i = 0; i < count; ++i) list->AddItem(Make(height));
    }
    std::vector<int> Visible() const {
        std::vector<int> indices;
        for (const ScrollerItemBase* row : list->VisibleItems()) indices.push_back(row->index);
        return indices;
    }

    RectTransform* content = nullptr;
    RectTransform* rowTemplate = nullptr;
    engine::ui::ScrollView* view = nullptr;
    List* list = nullptr;
};

TEST_F(VerticalPooledScrollerTest, RowsStackDownOrUpByTheirHeights) {
    for (const bool reverse : {false, true}) {
        list->ClearAllData();
        list->_reverse = reverse;
        for (const float height : {100.f, 50.f, 200.f}) list->AddItem(Make(height));
        list->RecomputeAllItemsPos();
        // With heights 100, 50 and 200, rows going down start where the last one ended: 0, -100,
        // -150. In reverse each position includes the row's own height: 100, 150, 350, and the
        // content's height turns negative.
        const std::vector<float> expected =
            reverse ? std::vector<float>{100, 150, 350} : std::vector<float>{0, -100, -150};
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(list->Item(i).pos.y, expected[i]) << i;
        EXPECT_FLOAT_EQ(content->SizeDelta().y, reverse ? -350 : 350);
    }
}

TEST_F(VerticalPooledScrollerTest, OnlyTheTopEdgeDecidesWhetherARowShows) {
    Fill(1);
    Row& row = list->Item(0);
    static_cast<RectTransform&>(list->GetTransform()).SetSizeDelta({600, 500});
    ASSERT_FLOAT_EQ(list->ViewportHeight(), 500);
    // The row is 100 high and the viewport 500. The lower limit is -(500 + 100) = -600, still
    // included; above, 50 shows and 101 does not.
    const std::pair<float, bool> cases[] = {{-600, true}, {-601, false}, {50, true}, {101, false}};
    for (const auto& [pos, visible] : cases) {
        row.pos.y = pos;
        EXPECT_EQ(list->IsVisible(row), visible) << pos;
    }
}

TEST_F(VerticalPooledScrollerTest, JumpsCentreTheRowWithinTheContent) {
    for (int i = 0; i < 25; ++i) list->AddItem(Make(200));
    // Row 5 has its centre at 5 * 200 + 100 = 1100; less half the viewport, 400, that gives 700.
    // Row 0 would give -300 and is held at 0; row 24 would give 4500 and is held at 5000 - 800 =
    // 4200.
    list->GoToItem(5, 0.5f, 0.5f, false);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 700);
    list->GoToItem(0, 0.5f, 0.5f, false);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);
    list->GoToItem(24, 0.5f, 0.5f, false);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 5000 - 800);

    // The velocity is a mark: a jump to an index outside 0 to 24 must return before it touches the
    // view.
    view->SetVelocity({0, 300});
    list->GoToItem(-1, 0.5f, 0.5f, false);
    list->GoToItem(25, 0.5f, 0.5f, false);
    EXPECT_EQ(view->Velocity(), glm::vec2(0, 300));  // not even the inertia stops
}

TEST_F(VerticalPooledScrollerTest, ScrollingKeepsOnlyTheVisibleRowsAliveAndReusesThem) {
    Fill(300);
    list->UpdateAllItemsVisibility();
    // Tops from 0 to -900 show, the last being the viewport's 800 plus a margin of 100, which
    // makes ten rows.
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const size_t startCount = list->InstanceCount();
    for (int step = 0; step < 120; ++step) {
        // 137 is no multiple of the row height, so the viewport's edges cut the rows at a
        // different place from one step to the next.
        content->SetAnchoredPosition({0, content->AnchoredPosition().y + 137});
        RunFrames(1);
        const std::vector<int> visible = Visible();
        EXPECT_EQ(std::set<int>(visible.begin(), visible.end()).size(), visible.size());
        ASSERT_FALSE(visible.empty());
        EXPECT_LE(list->Item(visible.front()).pos.y, -(content->AnchoredPosition().y - 100));
    }
    for (int step = 0; step < 60; ++step) {
        content->SetAnchoredPosition({0, content->AnchoredPosition().y - 230});
        RunFrames(1);
    }
    // ItemsPerPool is 4, so this allows for one more pool's worth of instances after 180 steps of
    // scrolling.
    EXPECT_LE(list->InstanceCount(), startCount + 4);
    EXPECT_EQ(content->GetTransform().ChildCount(), list->InstanceCount());

    // Shown instances carry their row's index in their name.
    for (const ScrollerItemBase* row : list->VisibleItems())
        EXPECT_EQ(row->instance->GetSceneObject().Name(),
                  "pooled_row(" + std::to_string(row->index) + ")");

    // Cleared and filled again, the list borrows from its pools.
    const int made = Element::made;
    list->ClearAllData();
    Fill(300);
    list->GoToItem(0, 0, 0, false);
    EXPECT_EQ(Element::made, made);
}

TEST_F(VerticalPooledScrollerTest, InsertingAndRemovingKeepsIndicesInListOrder) {
    Fill(10);
    list->InsertItem(Make(100), 2);
    for (size_t i = 0; i < list->ItemCount(); ++i) EXPECT_EQ(list->Item(i).index, int(i));
    // An insert outside the list throws and leaves it at 11 rows, while RemoveRange below takes a
    // bad start or an empty length as nothing to do.
    EXPECT_THROW(list->InsertItem(Make(100), 40), std::out_of_range);
    EXPECT_THROW(list->InsertItem(Make(100), -2), std::out_of_range);
    EXPECT_FLOAT_EQ(content->SizeDelta().y, 1100);
    EXPECT_EQ(list->ItemCount(), 11u);

    const std::pair<int, int> nothing[] = {{5, 0}, {-1, 3}, {11, 1}};
    for (const auto& [from, length] : nothing) {
        list->RemoveRange(from, length);
        EXPECT_EQ(list->ItemCount(), 11u) << from << "," << length;
    }
    list->UpdateAllItemsVisibility();
    // The length is cut to what is there: nine of the eleven rows go, and two of 100 leave a
    // height of 200.
    list->RemoveRange(2, 100);
    EXPECT_EQ(list->ItemCount(), 2u);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(content->SizeDelta().y, 200);
}

TEST_F(VerticalPooledScrollerTest, AGlideRunsWithScrollingOffAndEndsOnItsTarget) {
    Fill(300);
    list->UpdateAllItemsVisibility();
    VerticalPooledScrollerBase::AnimatedScrollParam glide;
    glide.speed = 20000;
    glide.lerpToStepCurve = engine::animation::AnimationCurve::Constant(0, 1, 0.5f);
    int completed = 0;
    glide.onCompleteScroll = [&completed] { ++completed; };
    list->GoToItem(200, 0, 0, true, &glide);
    EXPECT_TRUE(list->IsAutoScrolling());
    // Vertical scrolling is off during the glide to row 200, at 200 * 100 = 20000, and must come
    // back at its end, or the player could not scroll any more.
    EXPECT_FALSE(view->vertical);
    RunFrames(5);
    EXPECT_GT(content->AnchoredPosition().y, 0);
    EXPECT_LT(content->AnchoredPosition().y, 20000);
    RunSeconds(3);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 20000);
    EXPECT_TRUE(view->vertical);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Visible().front(), 199);  // the margin keeps the row above

    // A glide within one unit ends at once, in its first step.
    list->StartLerpToItem({0, 20000.5f}, &glide);
    // No frame has run since the call, so the second completion came from within StartLerpToItem
    // itself.
    EXPECT_EQ(completed, 2);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 20000.5f);
}

TEST_F(VerticalPooledScrollerTest, DisablingDuringAGlideLetsThePlayerScrollAgain) {
    Fill(300);
    list->GoToItem(250, 0, 0, true);
    list->_defaultAnimatedScrollParam.lerpToStepCurve =
        engine::animation::AnimationCurve::Constant(0, 1, 1);
    RunFrames(2);
    // Disabling cuts the glide short of its normal end, so the disabling itself has to turn
    // vertical scrolling back on.
    list->SetEnabled(false);
    EXPECT_FALSE(list->IsAutoScrolling());
    EXPECT_TRUE(view->vertical);
}

TEST_F(VerticalPooledScrollerTest, RegisteringTwiceStillHearsEachScrollOnce) {
    Fill(50);
    // SetUp has registered once already, so with these two calls a handler added anew each time
    // would raise the event three times.
    list->RegisterScroll();
    list->RegisterScroll();
    int events = 0;
    struct Counter : engine::Object {
        void Count() { ++*events; }
        int* events = nullptr;
    };
    auto& counter = engine::New<Counter>();
    counter.events = &events;
    list->scrollEvent.Add(&counter, &Counter::Count);
    content->SetAnchoredPosition({0, 300});
    RunFrames(1);
    EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace game::ui

// The shared frame of the collection screens: the header bar, the selection overlay and the
// input blocker with its hole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/screens/collection_navbar.h"
#include "collection/screens/selected_item_ui.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"
#include "ui/flow/ui_config.h"

namespace game {
namespace {

// Tests the parts that the collection screens share by building them in code below one root canvas
// and calling them directly. Make creates that root on first use and gives each object a
// RectTransform, which the unchecked cast in Rect relies on. The header bar and the blocker are
// tested alone. For the selection overlay, a derived fixture adds a grid, a header and a journal
// of the overlay's events, and its tests compare the journal's lines to check their order.
engine::ui::RectTransform& Rect(engine::SceneObject& object) {
    return static_cast<engine::ui::RectTransform&>(object.GetTransform());
}

class CollectionFrameTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // Everything made here hangs below the root and goes with it. A test that made nothing has
        // no root.
        if (_root) engine::Object::DestroyImmediate(_root.Get());
        EngineTest::TearDown();
    }
    /// A child of a 1080 x 1920 root canvas, at `position` (its centre), of `size`.
    engine::SceneObject& Make(const char* name, glm::vec2 position = {0, 0},
                              glm::vec2 size = {100, 100}, engine::Transform* parent = nullptr) {
        // The root is made on first use. Without a parent given, objects are placed from its
        // centre, so x runs from -540 to 540 and y from -960 to 960.
        if (!_root) {
            _root = &engine::SceneObject::Create(
                "Root", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
            _root->AddComponent<engine::ui::Canvas>();
            Rect(*_root).SetSizeDelta({1080, 1920});
        }
        engine::SceneObject& made =
            engine::SceneObject::Create(name, engine::TypeOf<engine::ui::RectTransform>(),
                                        parent ? parent : &_root->GetTransform());
        Rect(made).SetSizeDelta(size);
        Rect(made).SetAnchoredPosition(position);
        return made;
    }
    engine::Ref<engine::SceneObject> _root;
};

TEST_F(CollectionFrameTest, TheSortTextTakesTheArrowColourAndNavigationShowsTheTabsWithAScreen) {
    engine::SceneObject& bar = Make("Navbar");
    bar.SetActive(false);
    auto& navbar = bar.AddComponent<CollectionNavbar>();
    navbar.title = &Make("Title", {}, {}, &bar.GetTransform()).AddComponent<engine::ui::Text>();
    navbar.itemCount = &Make("Count", {}, {}, &bar.GetTransform()).AddComponent<engine::ui::Text>();
    navbar.sortButtonText =
        &Make("Sort", {}, {}, &bar.GetTransform()).AddComponent<engine::ui::Text>();
    navbar.arrowColor = engine::render::Color::Rgb(0xFF0000);
    engine::SceneObject& gadgets = Make("Gadgets", {}, {}, &bar.GetTransform());
    engine::SceneObject& skins = Make("Skins", {}, {}, &bar.GetTransform());
    navbar.gadgetButton = &gadgets.AddComponent<CollectionNavbarButton>();
    navbar.skinButton = &skins.AddComponent<CollectionNavbarButton>();
    // Only the gadget screen is set. The skin screen stays empty until later, which is the case in
    // which no tab may show.
    navbar.gadgetConfig = &engine::New<uiflow::UIConfig>();
    bar.SetActive(true);

    // Every ":c:" in the text becomes the arrow colour as "#RRGGBB", also when two stand side by
    // side. A text without the mark is shown as it is.
    const std::pair<std::string, std::string> texts[] = {
        {"<color=:c:>v</color> All", "<color=#FF0000>v</color> All"},
        {"Owned", "Owned"},
        {":c::c:", "#FF0000#FF0000"}};
    for (const auto& [text, shown] : texts) {
        navbar.SetSortButtonText(text);
        EXPECT_EQ(navbar.sortButtonText->GetText(), shown) << text;
    }

    int sorts = 0;
    // The callbacks read this variable by reference, so changing it later changes what the next
    // sort answers.
    std::string next = "Owned";
    navbar.Init(
        "Gadgets", "2/8", "All",
        [&] {
            ++sorts;
            return next;
        },
        CollectionNavbar::CollectionPage::Skins, false);
    EXPECT_EQ(navbar.title->GetText(), "Gadgets");
    EXPECT_EQ(navbar.itemCount->GetText(), "2/8");
    // The call passes Skins with navigation off, and the bar still reports Gadgets as the opened
    // page.
    EXPECT_EQ(navbar.OpenedPage(), CollectionNavbar::CollectionPage::Gadgets);
    EXPECT_FALSE(gadgets.ActiveSelf());
    EXPECT_FALSE(skins.ActiveSelf());

    navbar.Init(
        "Gadgets", "2/8", "All",
        [&] {
            ++sorts;
            return next;
        },
        CollectionNavbar::CollectionPage::Gadgets, true);
    EXPECT_FALSE(gadgets.ActiveSelf()) << "a lone tab leads nowhere";
    EXPECT_FALSE(skins.ActiveSelf()) << "the skin collection has no screen to open";
    // With the second screen set, the same call now shows both tabs.
    navbar.skinConfig = &engine::New<uiflow::UIConfig>();
    navbar.Init(
        "Gadgets", "2/8", "All",
        [&] {
            ++sorts;
            return next;
        },
        CollectionNavbar::CollectionPage::Gadgets, true);
    EXPECT_TRUE(gadgets.ActiveSelf());
    EXPECT_TRUE(skins.ActiveSelf());
    // The configs are made outside the scene, so destroying the root would not remove them.
    engine::Object::DestroyImmediate(navbar.skinConfig.Get());

    navbar.OnSortButton();
    EXPECT_EQ(navbar.sortButtonText->GetText(), "Owned");
    next.clear();  // a sort already running answers nothing
    navbar.OnSortButton();
    // The second press did call the sort. Its empty answer is taken as no change, so the label
    // keeps the last text.
    EXPECT_EQ(sorts, 2);
    EXPECT_EQ(navbar.sortButtonText->GetText(), "Owned");
    engine::Object::DestroyImmediate(navbar.gadgetConfig.Get());
}

TEST_F(CollectionFrameTest, TheBlockerLetsTapsThroughItsZoneOnlyFromTheLeftAndBottomEdges) {
    auto& blocker = Make("Blocker", {}, {1080, 1920}).AddComponent<RaycastBlockerExceptZone>();
    // The root's centre is the world origin: the zone spans x 100..300 and y -50..50.
    engine::SceneObject& zone = Make("Zone", {200, 0}, {200, 100});
    // A point on the left or bottom edge belongs to the zone and one on the right or top edge does
    // not: x = 100 passes and x = 300 is blocked, y = -50 passes and y = 50 is blocked.
    const struct {
        glm::vec2 point;
        bool blocked;
    } cases[] = {{{200, 0}, false},   {{100, 0}, false}, {{300, 0}, true},
                 {{200, -50}, false}, {{200, 50}, true}, {{0, 0}, true}};
    // This point lies inside the zone, but the blocker does not know the zone yet.
    EXPECT_TRUE(blocker.HitTest({200, 0})) << "without a zone every point is blocked";
    blocker.priorityZone = &Rect(zone);
    for (const auto& c : cases)
        EXPECT_EQ(blocker.HitTest(c.point), c.blocked) << c.point.x << ", " << c.point.y;
}

class SelectionTest : public CollectionFrameTest {
protected:
    void SetUp() override {
        CollectionFrameTest::SetUp();
        // The grid spans y -600 to 600 and the header y 760 to 960, up to the top edge of the
        // root. An item at the centre is therefore clear of the header, and one at y 860 is right
        // under it.
        engine::SceneObject& grid = Make("Grid", {0, 0}, {1080, 1200});
        engine::SceneObject& buffer = Make("Buffer");
        engine::SceneObject& header = Make("Header", {0, 860}, {1080, 200});
        engine::SceneObject& object = Make("Overlay", {}, {}, &buffer.GetTransform());
        // The overlay is filled while inactive, so it is first enabled with its areas and buttons
        // set.
        object.SetActive(false);
        overlay = &object.AddComponent<SelectedItemUI>();
        overlay->bufferTransform = &buffer.GetTransform();
        overlay->maskRectTransform = &Rect(grid);
        overlay->borderAreas = {&Rect(header)};
        overlay->itemParentTransform = &Rect(Make("Lift", {}, {}, &object.GetTransform()));
        // Each pair holds the addresses of two overlay fields, so one loop body can make both
        // buttons. Each button has its own canvas group, which lets one be hidden without the
        // other.
        for (auto [button, group] : {std::pair{&overlay->infoButton, &overlay->infoCanvas},
                                     std::pair{&overlay->equipButton, &overlay->equipCanvas}}) {
            engine::SceneObject& made = Make("Button", {}, {}, &object.GetTransform());
            *button = &made.AddComponent<engine::ui::Button>();
            *group = &made.AddComponent<engine::ui::CanvasGroup>();
        }
        object.SetActive(true);
        overlay->OnSnapItemEvent.Add(&journal, &Journal::Snap);
        overlay->OnUnSnapItemEvent.Add(&journal, &Journal::Unsnap);
        overlay->OnSnapItemNotVisibleEvent.Add(&journal, &Journal::Hidden);
    }
    void TearDown() override {
        // The journal is not part of the scene, so it is destroyed here by hand.
        engine::Object::DestroyImmediate(&journal);
        CollectionFrameTest::TearDown();
    }
    // An item is a cell with a visual inside it. The overlay lifts only the visual, the item's
    // holder, and the cell stays in place to take it back.
    CollectionItemUI& Item(const char* name, glm::vec2 position) {
        engine::SceneObject& cell = Make(name, position, {200, 200}, &Rect(*_root));
        engine::SceneObject& visual = Make("Visual", {}, {200, 200}, &cell.GetTransform());
        visual.AddComponent<engine::ui::Image>();
        auto& item = cell.AddComponent<CollectionItemUI>();
        item.holder = &Rect(visual);
        item.canvasRenderers = {visual.GetComponent<engine::ui::Image>()};
        return item;
    }

    struct Journal : engine::Object {
        std::vector<std::string> lines;
        void Snap(CollectionItemUI* item) {
            lines.push_back("snap " + item->GetSceneObject().Name());
        }
        void Unsnap(CollectionItemUI* item) {
            lines.push_back("unsnap " + item->GetSceneObject().Name());
        }
        void Hidden(CollectionItemUI* item) {
            lines.push_back("hidden " + item->GetSceneObject().Name());
        }
    };
    Journal& journal = engine::New<Journal>();
    SelectedItemUI* overlay = nullptr;
};

TEST_F(SelectionTest, ATapLiftsTheItemAnotherSwapsItAndTheSameOneLetsItGo) {
    CollectionItemUI& first = Item("First", {0, 0});
    CollectionItemUI& second = Item("Second", {300, 0});
    int infos = 0;
    // No equip callback is given, so that button is hidden by its group. Alpha 0 alone would leave
    // an invisible button that still takes taps, hence the two checks after it.
    overlay->SnapToItem(&first, [&] { ++infos; }, nullptr);
    EXPECT_EQ(overlay->SnappedItem(), &first);
    EXPECT_EQ(first.Holder()->Parent(), overlay->itemParentTransform.Get());
    EXPECT_EQ(overlay->equipCanvas->Alpha(), 0);
    EXPECT_FALSE(overlay->equipCanvas->Interactable());
    EXPECT_FALSE(overlay->equipCanvas->BlocksRaycasts());
    EXPECT_EQ(overlay->infoCanvas->Alpha(), 1);
    ASSERT_TRUE(first.canvasRenderers[0]->RectClipping());
    // A lifted visual is no longer below the grid, so it is clipped to the mask's rectangle
    // instead, here the grid with its height of 1200.
    EXPECT_EQ(first.canvasRenderers[0]->RectClipping()->height, 1200);
    overlay->infoButton->Click();
    EXPECT_EQ(infos, 1);

    // Choosing another item lets the first one go before the second is lifted: its visual returns
    // to its cell and loses the clipping. The journal at the end shows the order.
    overlay->SnapToItem(&second, [&] { ++infos; }, [] {});
    EXPECT_EQ(overlay->equipCanvas->Alpha(), 1);
    EXPECT_EQ(first.Holder()->Parent(), &first.GetSceneObject().GetTransform());
    EXPECT_FALSE(first.canvasRenderers[0]->RectClipping());
    // Choosing the item already lifted lets it go, whatever callbacks are passed. The overlay then
    // returns to its buffer object.
    overlay->SnapToItem(&second, nullptr, nullptr);
    EXPECT_EQ(overlay->SnappedItem(), nullptr);
    EXPECT_EQ(&overlay->GetSceneObject().GetTransform().Parent()->GetSceneObject(),
              &overlay->bufferTransform->GetSceneObject());
    overlay->infoButton->Click();
    EXPECT_EQ(infos, 1) << "a let-go item's buttons call nothing";
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"snap First", "unsnap First", "snap Second",
                                                       "unsnap Second"}));
}

TEST_F(SelectionTest, AnItemUnderTheHeaderIsToldOnceAndALetGoItemNever) {
    CollectionItemUI& under = Item("Under", {0, 860});
    overlay->SnapToItem(&under, [] {}, nullptr);
    // The check for a covered item does not report at once: nothing is told after 6 frames, and
    // the event has come after 18, or 0.3 s.
    RunFrames(6);  // 0.1 s
    EXPECT_EQ(journal.lines, std::vector<std::string>{"snap Under"});
    RunFrames(12);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"snap Under", "hidden Under"}));
    // The item stays under the header for these frames, and the event is not repeated.
    RunFrames(30);
    EXPECT_EQ(journal.lines.size(), 2u);

    overlay->UnsnapItem();
    journal.lines.clear();
    overlay->SnapToItem(&under, [] {}, nullptr);
    // Let go before the report is due. The 30 frames after it are well past that time, so a check
    // left running would show up in the journal.
    overlay->UnsnapItem();
    RunFrames(30);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"snap Under", "unsnap Under"}));
}

TEST_F(SelectionTest, AReleaseAnywhereLetsTheItemGoAfterItsFrame) {
    CollectionItemUI& item = Item("Item", {0, 0});
    overlay->SnapToItem(&item, [] {}, nullptr);
    RunFrames(2);
    EXPECT_EQ(overlay->SnappedItem(), &item);
    // The press alone must keep the item, and only the release lets it go. A frame runs after each
    // event, because the overlay acts on the release in its frame and not during the dispatch.
    for (const auto kind :
         {engine::ui::InputEvent::Kind::PointerDown, engine::ui::InputEvent::Kind::PointerUp}) {
        engine::ui::InputEvent event;
        event.kind = kind;
        event.position = {10, 10};
        engine::ui::EventSystem::Dispatch(event);
        RunFrames(1);
        EXPECT_EQ(overlay->SnappedItem() != nullptr,
                  kind == engine::ui::InputEvent::Kind::PointerDown);
    }
    RunFrames(1);
    EXPECT_EQ(overlay->SnappedItem(), nullptr);
}

}  // namespace
}  // namespace game

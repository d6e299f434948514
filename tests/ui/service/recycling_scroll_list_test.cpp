/*
 * Scrolls long lists and grids through a small, fixed set of cells and checks that the right items
 * show in the right places. The fixture builds a canvas, a view, its content and a prototype cell,
 * and a data source writes each item's number into the name of the cell it fills. Tests set the
 * item count and layout, call Initialize, drag by pointer events with a frame after each step, and
 * read the shown items back from the cell names. Changes to the count take effect only when the
 * list is initialised or repainted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/service/lists/recycling_scroll_list.h"

namespace pellwick::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

/// Items by number; remembers which item each cell shows.
class Items : public engine::Object, public IScrollListDataSource {
public:
    // Tests change the count directly, then call Initialize or RepaintItems so that the list takes
    // it up.
    int GetItemCount() override { return count; }
    // The name is the only record of what a cell shows. ItemOf and ShownItems parse it, so its
    // prefix of five characters must stay as they expect.
    void SetCell(RectTransform& cell, int index) override {
        cell.GetSceneObject().SetName("Item " + std::to_string(index));
        ++fills;
    }
    int count = 0;
    // Counts every fill, so an unchanged value proves that no cell was recycled.
    int fills = 0;
};

// The cast holds only for objects created with a RectTransform, as Make does.
RectTransform& Rect(SceneObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

SceneObject& Make(std::string name, RectTransform* parent, glm::vec2 size) {
    SceneObject& object =
        SceneObject::Create(std::move(name), engine::TypeOf<RectTransform>(), parent);
    Rect(object).SetSizeDelta(size);
    return object;
}

class RecyclingScrollListTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ui::Screen::SetSize({500, 500});
        SceneObject& canvas = Make("Canvas", nullptr, {500, 500});
        canvas.AddComponent<engine::ui::Canvas>();
        SceneObject& view = Make("List", &Rect(canvas), {500, 500});
        list = &view.AddComponent<RecyclingScrollList>();
        SceneObject& content = Make("Content", &Rect(view), {500, 500});
        // Cells 100 high in a view 500 high: five fill the view, and the list makes ten.
        SceneObject& prototype = Make("Prototype", &Rect(content), {cellWidth, 100});
        list->content = &Rect(content);
        list->PrototypeCell = &Rect(prototype);
        // Lets a drag carry the content as far as the pointer goes, so the recycling alone decides
        // where the list ends.
        list->movementType = engine::ui::ScrollView::Movement::Unrestricted;
        items = &engine::New<Items>();
        // The list only refers to its items; the screen that shows them owns them.
        items->SetOwner(&canvas);
        // One frame for the canvas to lay out the view before the list measures it.
        RunFrames(1);
    }

    /// Drags the content up (towards later items) by `pixels` in steps, a frame each.
    void Drag(float pixels, float step = 40) {
        engine::ui::PointerEvent event;
        event.position = {250, 400};
        list->OnBeginDrag(event);
        // The direction comes from the sign of step alone; pixels gives only the distance. A drag
        // back to earlier items therefore passes both as negative, as in Drag(-12000, -40), which
        // takes 300 frames.
        for (float moved = 0; std::abs(moved) < std::abs(pixels); moved += step) {
            event.position.y -= step;
            list->OnDrag(event);
            RunFrames(1);
        }
        list->OnEndDrag(event);
        // Ends any motion left from the drag, so that later frames do not scroll further.
        list->StopMovement();
    }

    /// The items the cells show, in pool order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (const auto& cell : list->System()->CellPool())
            names.push_back(cell->GetSceneObject().Name());
        return names;
    }

    // Skips the five characters of the prefix: "Item 42" gives 42. Two cells showing the same item
    // would merge, so a full set of ten also proves that no item is shown twice.
    std::set<int> ShownItems() const {
        std::set<int> shown;
        for (const std::string& name : Shown()) shown.insert(std::stoi(name.substr(5)));
        return shown;
    }

    float cellWidth = 500;
    RecyclingScrollList* list = nullptr;
    Items* items = nullptr;
};

// Checks by identity that scrolling reuses cells: the pool must hold the same ten objects, in the
// same order, at the end.
TEST_F(RecyclingScrollListTest, AHundredItemsScrollToTheEndInTheSameTenCells) {
    items->count = 100;
    list->Initialize(*items);
    const auto& pool = list->System()->CellPool();
    ASSERT_EQ(pool.size(), 10u);
    // The content is sized for the ten cells, 10 * 100, not for the hundred items.
    EXPECT_FLOAT_EQ(list->content->SizeDelta().y, 1000);
    // A copy, because pool is a reference to the live list and would otherwise be compared with
    // itself.
    const std::vector<engine::Ref<RectTransform>> firstCells(pool.begin(), pool.end());

    Drag(4000, 40);
    // The content was kept near its origin however far it went.
    EXPECT_LT(std::abs(list->content->AnchoredPosition().y), 1000);
    // 4000 + 8000 = 12000 pixels, more than the 10000 that a hundred items take up, so the end is
    // surely reached.
    Drag(8000, 40);
    EXPECT_EQ(std::vector<engine::Ref<RectTransform>>(pool.begin(), pool.end()), firstCells);
    std::set<int> expected;
    for (int i = 90; i < 100; ++i) expected.insert(i);
    EXPECT_EQ(ShownItems(), expected);
    // Counts one past the last item shown: cells showing 90 to 99 give 100.
    EXPECT_EQ(list->System()->CurrentItemCount(), 100);

    Drag(-12000, -40);
    std::set<int> start;
    for (int i = 0; i < 10; ++i) start.insert(i);
    EXPECT_EQ(ShownItems(), start);
}

TEST_F(RecyclingScrollListTest, AFewItemsMakeAsManyCellsAndNeverRecycle) {
    items->count = 3;
    list->Initialize(*items);
    EXPECT_EQ(list->System()->CellPool().size(), 3u);
    const int fills = items->fills;
    // Far enough to recycle in a longer list; here every item already has its cell, so nothing is
    // filled again.
    Drag(600);
    EXPECT_EQ(items->fills, fills);
}

TEST_F(RecyclingScrollListTest, InitialisingAgainWithFewerItemsLeavesNoOldCellOnScreen) {
    items->count = 5;
    list->Initialize(*items);
    items->count = 1;
    list->Initialize(*items);
    // Lets the removal of the five old cells take effect before the children are counted.
    RunFrames(1);
    std::vector<std::string> cells;
    for (engine::Transform* child : list->content->Children()) {
        const SceneObject& cell = child->GetSceneObject();
        // The prototype lives under the same content and is not a cell, so it is left out.
        if (cell.Name() != "Prototype") cells.push_back(cell.Name());
    }
    EXPECT_EQ(cells, Shown());
    EXPECT_EQ(cells.size(), 1u);
}

TEST_F(RecyclingScrollListTest, AGridFillsRowsAndKeepsTheColumnOfTheLastCell) {
    items->count = 10;
    list->IsGrid = true;
    list->SetSegments(3);
    list->Initialize(*items);
    const ScrollListRecyclingSystem& system = *list->System();
    EXPECT_EQ(system.CellPool().size(), 10u);
    EXPECT_EQ(system.Lines(), 3);
    // The tenth cell has index 9, and 9 % 3 = 0 puts it in the first column.
    EXPECT_EQ(system.LowestCellLine(), 0);
    // Four rows: the tenth cell starts the fourth.
    EXPECT_FLOAT_EQ(system.CellPool()[9]->AnchoredPosition().x, 0);
    // 9 / 3 = 3 rows lie above it, hence three cell heights down.
    EXPECT_FLOAT_EQ(system.CellPool()[9]->AnchoredPosition().y, -3 * system.CellHeight());
    list->SetSegments(1);
    // A grid has at least two segments, so 1 is raised to 2.
    EXPECT_EQ(list->Segments(), 2);
}

TEST_F(RecyclingScrollListTest, RepaintRebuildsWhenItemsFallBelowTheCellsAndReachesAppends) {
    items->count = 100;
    list->Initialize(*items);
    items->count = 4;
    // Four items cannot fill ten cells, so repainting builds the pool anew with four.
    list->RepaintItems();
    EXPECT_EQ(list->System()->CellPool().size(), 4u);
    EXPECT_EQ(ShownItems(), (std::set<int>{0, 1, 2, 3}));

    items->count = 12;
    list->Initialize(*items);
    items->count = 30;
    // Still at least as many items as cells, so the ten cells stay and still show items 0 to 9,
    // which gives a current count of 10.
    list->RepaintItems();
    EXPECT_EQ(list->System()->CurrentItemCount(), 10);
    Drag(5000);
    // Item 29 did not exist when the list was initialised; reaching it shows that the repaint took
    // up the new count. Thirty items span 3000 pixels, well within the drag of 5000.
    EXPECT_EQ(*ShownItems().rbegin(), 29);
}

/// The item a cell shows, read back from the name its data source gave it.
int ItemOf(const RectTransform& cell) { return std::stoi(cell.GetSceneObject().Name().substr(5)); }

// Item i stands at line i % lines of row (or column) i / lines; whichever cells the ring moved,
// each must stand where its item belongs, relative to the first item it shows, and the shown
// items must be one unbroken run.
TEST_F(RecyclingScrollListTest, EveryCellStandsAtItsItemsPlaceWhileAListOrAGridScrollsBothWays) {
    struct Case {
        EDirectionType direction;
        bool grid;
        int segments;
        glm::vec2 prototype;
    };
    const Case cases[] = {
        {EDirectionType::Vertical, false, 1, {500, 100}},
        {EDirectionType::Vertical, true, 3, {100, 100}},
        // Ten cells and a last row that is not full: the ends of the ring stand on other lines.
        {EDirectionType::Vertical, true, 3, {100, 200}},
        {EDirectionType::Horizontal, false, 1, {100, 500}},
        {EDirectionType::Horizontal, true, 2, {100, 100}},
        {EDirectionType::Horizontal, true, 3, {200, 100}},
    };
    // One list serves all the cases in turn, so each case sets every property it depends on before
    // initialising again.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "horizontal " << (c.direction == EDirectionType::Horizontal) << ", grid "
                     << c.grid);
        const bool horizontal = c.direction == EDirectionType::Horizontal;
        list->Direction = c.direction;
        list->IsGrid = c.grid;
        list->SetSegments(c.segments);
        list->PrototypeCell->SetSizeDelta(c.prototype);
        // The last Initialize resized the content to fit its cells, so the starting size is put
        // back.
        list->content->SetSizeDelta({500, 500});
        items->count = 100;
        list->Initialize(*items);
        const ScrollListRecyclingSystem& system = *list->System();
        // A plain list has one line whatever its segment count says.
        const int lines = c.grid ? c.segments : 1;
        const int pool = static_cast<int>(system.CellPool().size());
        ASSERT_GE(pool, 10);

        // Safe to call at any scroll position, since it compares cells only with each other. A
        // failed assertion leaves just this lambda, so callers must check for it.
        const auto expectLaidOut = [&] {
            std::vector<std::pair<int, glm::vec2>> cells;
            for (const auto& cell : system.CellPool()) {
                const auto corners = cell->WorldCorners();
                cells.emplace_back(ItemOf(*cell), glm::vec2(corners[1].x, corners[1].y));
            }
            // After recycling, pool order no longer matches item order.
            std::sort(cells.begin(), cells.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            const int first = cells.front().first;
            // Consecutive numbers rule out both a gap and an item shown twice.
            for (int k = 0; k < pool; ++k) ASSERT_EQ(cells[k].first, first + k);
            const auto slot = [&](int item) {
                // The integer division comes before the cast on purpose, to give whole rows. In a
                // vertical grid of 3, item 10 has along 3 and across 1: one cell width right,
                // three cell heights down.
                const float along = static_cast<float>(item / lines);
                const float across = static_cast<float>(item % lines);
                return horizontal
                           ? glm::vec2(along * system.CellWidth(), -across * system.CellHeight())
                           : glm::vec2(across * system.CellWidth(), -along * system.CellHeight());
            };
            // Where item 0 would stand, worked out from the first shown cell. This cancels the
            // content's own movement, so only the spacing between cells is tested.
            const glm::vec2 origin = cells.front().second - slot(first);
            for (const auto& [item, corner] : cells) {
                const glm::vec2 expected = origin + slot(item);
                ASSERT_NEAR(corner.x, expected.x, 0.01f) << "item " << item;
                ASSERT_NEAR(corner.y, expected.y, 0.01f) << "item " << item;
            }
        };
        const auto drag = [&](float pixels) {
            engine::ui::PointerEvent event;
            event.position = {250, 250};
            list->OnBeginDrag(event);
            const float step = pixels < 0 ? -40.0f : 40.0f;
            for (float moved = 0; std::abs(moved) < std::abs(pixels); moved += step) {
                (horizontal ? event.position.x : event.position.y) -= step;
                list->OnDrag(event);
                RunFrames(1);
                // Checked after each frame, because a cell misplaced for a moment could be put
                // right by the end of the drag.
                expectLaidOut();
                // Stops at the first bad frame instead of repeating the failure for the rest of a
                // long drag.
                if (HasFatalFailure()) break;
            }
            list->OnEndDrag(event);
            list->StopMovement();
        };

        expectLaidOut();
        drag(3000);
        const int firstAhead = *ShownItems().begin();
        EXPECT_GT(firstAhead, 0);
        drag(-1000);
        EXPECT_LT(*ShownItems().begin(), firstAhead);
        // Longer than any case needs: the vertical list, 100 cells of 100, is 10000 long.
        drag(40000);
        EXPECT_EQ(*ShownItems().rbegin(), 99);
        // The drags so far add up to 3000 - 1000 + 40000 = 42000, so 45000 back passes the start.
        drag(-45000);
        EXPECT_EQ(*ShownItems().begin(), 0);
    }
}

TEST_F(RecyclingScrollListTest, AHorizontalListRecyclesAlongX) {
    list->Direction = EDirectionType::Horizontal;
    list->PrototypeCell->SetSizeDelta({100, 500});
    items->count = 50;
    list->Initialize(*items);
    // The test sets only Direction; the list derives both scroll flags from it.
    EXPECT_TRUE(list->horizontal);
    EXPECT_FALSE(list->vertical);
    ASSERT_EQ(list->System()->CellPool().size(), 10u);
    // Drag moves the pointer along y only, so the movement along x is written out here.
    engine::ui::PointerEvent event;
    event.position = {400, 250};
    list->OnBeginDrag(event);
    // 200 steps of 40 make 8000 pixels, past the 5000 that fifty items of width 100 take up.
    for (int i = 0; i < 200; ++i) {
        event.position.x -= 40;
        list->OnDrag(event);
        RunFrames(1);
    }
    list->OnEndDrag(event);
    EXPECT_EQ(*ShownItems().rbegin(), 49);
}

}  // namespace
}  // namespace pellwick::ui

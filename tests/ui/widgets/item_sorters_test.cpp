/*
 * Sorts small sets of cards and compares the sorter's list with the order and visibility of the
 * card objects under a grid. The fixture keeps an item list and a map from item to card transform,
 * and Add fills both. A sorter takes the two through Init and then sorts either at once with
 * InstantSort or over several frames with the routine from Sort. Small test sorters supply the
 * comparison, while the base classes bring the split, sub-sort, filter and animation steps under
 * test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "gadgets/equipment.h"
#include "inventory/rarity/rarity.h"
#include "support/engine_test.h"
#include "ui/widgets/item_sorters.h"

namespace game::ui {

/// A collection record with a rarity, a level and an owned flag.
struct Card : IRarityItem {
    Card(std::string id, const Rarity* rarity, int order, int level, bool owned = true)
        : id(std::move(id)), rarity(rarity), order(order), level(level), owned(owned) {}
    const Rarity* RarityLink() const override { return rarity; }
    // Ranks a card inside its rarity group; the group's own place comes from the sortOrder of the
    // linked Rarity.
    int32_t RaritySortOrder() const override { return order; }
    std::string id;
    const Rarity* rarity;
    int order, level;
    bool owned;
};

// Must stand before the first use that instantiates this template for Card, and in this namespace,
// not the unnamed one below, because it specializes a template declared here.
template <>
std::string SorterItemName<Card>(const std::shared_ptr<Card>& item) {
    return item->id;
}

namespace {

using engine::SceneObject;
using Item = std::shared_ptr<Card>;

/// Cards in the order of their levels, the sorter the split and sub-sort rules are tried on.
class LevelSorter : public ItemUISorter<Card> {
public:
    // An absent rule list means the step is not wanted, so a plain level sort needs just the
    // container and the order.
    LevelSorter(engine::Transform& container, SortOrder order,
                std::optional<std::vector<Predicate>> split = {},
                std::optional<std::vector<Comparison>> sub = {},
                std::optional<std::vector<Predicate>> filter = {})
        : ItemUISorter<Card>(container, order, std::move(split), std::move(sub),
                             std::move(filter)) {}

protected:
    // The order of the steps matters: the split comes last, so it groups a list that is already
    // sorted by level and rid of the filtered cards. Levels here are small, so the subtraction
    // cannot overflow.
    void SortList() override {
        SortWith(_currentList, [](const Item& a, const Item& b) { return a->level - b->level; });
        TryFilterList(_currentList);
        TrySplitList(_currentList);
    }
};

// Puts owned cards before missing ones, on top of the category behaviour of its base.
class CategorySorter : public ACollectionCategorySorter<Card> {
public:
    CategorySorter(bool ownedFilter, std::string key, CollectionCategoryHeader header,
                   SortOrder order, std::optional<std::vector<Predicate>> split = {},
                   std::optional<std::vector<Comparison>> sub = {},
                   std::optional<std::vector<Predicate>> filter = {})
        : ACollectionCategorySorter<Card>(ownedFilter, std::move(key), std::move(header), order,
                                          std::move(split), std::move(sub), std::move(filter)) {}
    // The two-argument Sort below would hide the base's routine of the same name. Forwarding it
    // here keeps both callable on this class.
    engine::Routine Sort() override { return ACollectionCategorySorter<Card>::Sort(); }
    // For an owned a and a missing b this gives 0 - 1 = -1, which places a first.
    int Sort(const Item& a, const Item& b) override { return int(b->owned) - int(a->owned); }
};

class ItemSortersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto& rarity = engine::New<Rarity>();
            rarity.sortOrder = i + 1;
            rarity.rarity = "r" + std::to_string(i + 1);
            rarities.push_back(&rarity);
        }
        root = &SceneObject::Create("Grid", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        // Four cells fit in a row, 4 * 200 + 3 * 24 = 872, and a fifth would not. The width of 960
        // comes back as the cell width in the empty category test.
        static_cast<engine::ui::RectTransform&>(root->GetTransform()).SetSizeDelta({960, 600});
        grid = &root->AddComponent<engine::ui::GridLayoutGroup>();
        grid->SetCellSize({200, 240});
        grid->SetSpacing({24, 24});
        grid->SetPadding({0, 0, 12, 12});
        cards = std::make_shared<ItemUISorter<Card>::CardMap>();
    }
    // The rarity is one-based and must be 1 to 3: a 3 picks rarities[2], whose sortOrder is 3. The
    // card object carries the id as its name, which is what lets ChildOrder be compared with Ids.
    Item Add(std::string id, int rarity, int order, int level, bool owned = true) {
        auto item = std::make_shared<Card>(id, rarities[rarity - 1], order, level, owned);
        auto& card = SceneObject::Create(id, engine::TypeOf<engine::ui::RectTransform>(),
                                         &root->GetTransform());
        (*cards)[item] = static_cast<engine::ui::RectTransform*>(&card.GetTransform());
        items.push_back(item);
        return item;
    }
    static std::vector<std::string> Ids(const std::vector<Item>& list) {
        std::vector<std::string> ids;
        for (const Item& item : list) ids.push_back(item->id);
        return ids;
    }
    // Skips inactive children, so a card hidden by a filter does not count in the order.
    std::vector<std::string> ChildOrder() const {
        std::vector<std::string> ids;
        for (engine::Transform* child : root->GetTransform().Children())
            if (child->GetSceneObject().ActiveSelf()) ids.push_back(child->GetSceneObject().Name());
        return ids;
    }

    std::vector<Rarity*> rarities;
    SceneObject* root = nullptr;
    engine::ui::GridLayoutGroup* grid = nullptr;
    // Handed to each sorter through Init, so the state one sorter leaves on the cards is seen by
    // the next.
    std::shared_ptr<ItemUISorter<Card>::CardMap> cards;
    std::vector<Item> items;
};

TEST_F(ItemSortersTest, RarityGroupsFlipWithTheOrderButKeepTheirInsideOrder) {
    Add("a3", 3, 1, 0);
    Add("b1", 1, 2, 0);
    Add("c2", 2, 1, 0);
    Add("d1", 1, 1, 0);
    Add("e3", 3, 0, 0);
    // Ascending, rarity 1 gives d1 (order 1) then b1 (order 2), followed by c2, then e3 (0) and a3
    // (1). Descending turns the three groups round, yet d1 still comes before b1.
    for (const auto& [order, expected] :
         {std::pair{SortOrder::ASC, std::vector<std::string>{"d1", "b1", "c2", "e3", "a3"}},
          std::pair{SortOrder::DESC, std::vector<std::string>{"e3", "a3", "c2", "d1", "b1"}}}) {
        auto sorter = std::make_shared<RarityItemSorter<Card>>(root->GetTransform(), order);
        sorter->Init(items, cards);
        sorter->InstantSort();
        EXPECT_EQ(Ids(sorter->CurrentList()), expected) << SortOrderName(order);
        EXPECT_EQ(ChildOrder(), expected);
        EXPECT_FALSE(sorter->IsSorting());
        EXPECT_EQ(std::any_cast<std::string>(sorter->AnalyticsParam().at("sort_type")), "rarity");
        EXPECT_EQ(std::any_cast<std::string>(sorter->AnalyticsParam().at("sort_order")),
                  SortOrderName(order));
    }
    // InstantSort leaves the caller's list alone, so the second pass starts from the same unsorted
    // input. The animated sort below differs: it writes its result back.
    EXPECT_EQ(Ids(items), (std::vector<std::string>{"a3", "b1", "c2", "d1", "e3"}));
}

TEST_F(ItemSortersTest, SplitRulesGroupBeforeSubSortsAndFiltersDrop) {
    // Order and level run in opposite directions, so the result tells which of the two was
    // applied. For example, i4 gets rarity 2, order 4 and level 1, and is owned.
    for (int i = 0; i < 6; ++i) Add("i" + std::to_string(i), 1 + i % 3, i, 5 - i, i % 2 == 0);
    using Sorter = ItemUISorter<Card>;
    // As a split rule a match joins the group; as a filter a match removes the card, so i0, i2 and
    // i4 go in the filter case.
    const Sorter::Predicate owned = [](const Item& item) { return item->owned; };
    // Matches i1 and i4. Since i4 is owned as well, it tests which rule wins.
    const Sorter::Predicate rare = [](const Item& item) { return item->rarity->SortOrder() == 2; };
    const Sorter::Comparison byOrder = [](const Item& a, const Item& b) {
        return a->order - b->order;
    };

    struct Case {
        const char* name;
        std::optional<std::vector<Sorter::Predicate>> split;
        std::optional<std::vector<Sorter::Comparison>> sub;
        std::optional<std::vector<Sorter::Predicate>> filter;
        SortOrder order;
        std::vector<std::string> expected;
    };
    // In the split cases i0, i2 and i4 form the first group, i1 the second, and i3 and i5 the
    // rest. Descending order reverses the cards inside a group but leaves the groups where they
    // are.
    const Case cases[] = {
        // Without split rules the sub-sorts are never applied.
        {"no split",
         std::nullopt,
         std::vector{byOrder},
         std::nullopt,
         SortOrder::ASC,
         {"i5", "i4", "i3", "i2", "i1", "i0"}},
        // An item two rules match joins the first; the rest form the last group.
        {"split",
         std::vector{owned, rare},
         std::vector{byOrder},
         std::nullopt,
         SortOrder::ASC,
         {"i0", "i2", "i4", "i1", "i3", "i5"}},
        {"split desc",
         std::vector{owned, rare},
         std::vector{byOrder},
         std::nullopt,
         SortOrder::DESC,
         {"i4", "i2", "i0", "i1", "i5", "i3"}},
        // Rules that match nothing leave one remainder group, still sub-sorted.
        {"no match",
         std::vector<Sorter::Predicate>{[](const Item&) { return false; }},
         std::vector{byOrder},
         std::nullopt,
         SortOrder::DESC,
         {"i5", "i4", "i3", "i2", "i1", "i0"}},
        {"filter",
         std::nullopt,
         std::nullopt,
         std::vector{owned},
         SortOrder::ASC,
         {"i5", "i3", "i1"}},
    };
    // The filter case has to stay last, because the checks after the loop read the state it leaves
    // on the shared cards.
    for (const Case& test : cases) {
        auto sorter = std::make_shared<LevelSorter>(root->GetTransform(), test.order, test.split,
                                                    test.sub, test.filter);
        sorter->Init(items, cards);
        sorter->InstantSort();
        EXPECT_EQ(Ids(sorter->CurrentList()), test.expected) << test.name;
    }
    // Filtered cards hide with scale 0.
    EXPECT_FALSE(cards->at(items[0])->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(cards->at(items[0])->LocalScale().x, 0);
}

TEST_F(ItemSortersTest, AnAnimatedSortMovesTheCardsAndWritesTheOrderBack) {
    Add("x", 1, 0, 3);
    Add("y", 1, 0, 1);
    Add("z", 1, 0, 2);
    // Starts the cards at x = 0, 100 and 200. By level y comes first, so it has to travel from 100
    // to 0.
    for (size_t i = 0; i < items.size(); ++i) cards->at(items[i])->SetPosition({100.f * i, 0, 0});
    auto sorter = std::make_shared<LevelSorter>(root->GetTransform(), SortOrder::ASC);
    sorter->Init(items, cards);
    // The routine does its first part inside this call: the flag is up and the grid is off before
    // a frame has run. An active grid would lay the cards out itself and fight the movement.
    engine::Routine routine = sorter->Sort();
    EXPECT_TRUE(sorter->IsSorting());
    EXPECT_FALSE(grid->Enabled());
    // Lands in the middle of the animation, where y has left 100 but not yet reached 0.
    RunSeconds(0.1);
    EXPECT_GT(cards->at(items[1])->Position().x, 0);
    EXPECT_LT(cards->at(items[1])->Position().x, 100);
    RunSeconds(0.3);
    EXPECT_FALSE(sorter->IsSorting());
    EXPECT_TRUE(grid->Enabled());
    EXPECT_EQ(root->GetComponent<engine::ui::LayoutElement>(), nullptr);
    // The caller's list now holds the sorted order, so the indices change meaning: y was items[1]
    // above and is items[0] from here on.
    EXPECT_EQ(Ids(items), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(ChildOrder(), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_NEAR(cards->at(items[0])->Position().x, 0, 1e-3);  // y took the first slot

    // A sort stopped part-way still gives the grid back and clears the flag.
    engine::Routine stopped = sorter->Sort();
    // Two frames are enough to be under way and too few to finish, so the stop hits a sort that
    // still holds the grid.
    RunFrames(2);
    stopped.Stop();
    RunFrames(1);
    EXPECT_FALSE(sorter->IsSorting());
    EXPECT_TRUE(grid->Enabled());
}

TEST_F(ItemSortersTest, AnEmptyCategoryShowsItsTextAndWideLowCells) {
    Add("owned", 1, 0, 1, true);
    Add("missing", 1, 0, 1, false);
    auto& text = SceneObject::Create("Empty", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    bool shownOwnedText = false;
    // The callback writes to a local through a reference, so that local must outlive the sorters'
    // use of the header. Both sorters get the same text object.
    CollectionCategoryHeader header{&root->GetTransform(), &text,
                                    [&](bool ownedFilter) { shownOwnedText = ownedFilter; }};
    using Sorter = ItemUISorter<Card>;
    const Sorter::Predicate notOwned = [](const Item& item) { return !item->owned; };
    const Sorter::Predicate owned = [](const Item& item) { return item->owned; };
    auto all = std::make_shared<CategorySorter>(true, "COLLECTION_ALL", header, SortOrder::ASC);
    // The two filters together match both cards, which leaves this category empty.
    auto onlyOwned =
        std::make_shared<CategorySorter>(true, "COLLECTION_OWNED", header, SortOrder::ASC,
                                         std::nullopt, std::nullopt, std::vector{notOwned, owned});
    // Both sorters are initialised while the grid still has its 200 by 240 cells; the empty sort
    // below changes them.
    all->Init(items, cards);
    onlyOwned->Init(items, cards);
    EXPECT_FLOAT_EQ(onlyOwned->contentMinHeight, 240);
    EXPECT_FLOAT_EQ(onlyOwned->animationDuration, 0.3f);

    onlyOwned->InstantSort();
    EXPECT_TRUE(text.ActiveSelf());
    EXPECT_TRUE(shownOwnedText);
    // An empty category stretches the cell to the grid's full width of 960 and lowers it to 50.
    EXPECT_EQ(grid->CellSize(), glm::vec2(960, 50));

    // Sorting a category that has cards must undo what the empty one left behind on the shared
    // grid: the text goes and the old cell size returns.
    engine::Routine routine = all->Sort();
    RunSeconds(0.6);
    EXPECT_FALSE(text.ActiveSelf());
    EXPECT_EQ(grid->CellSize(), glm::vec2(200, 240));
    // The levels are equal, so the owned flag alone decides the order here.
    EXPECT_EQ(Ids(all->CurrentList()), (std::vector<std::string>{"owned", "missing"}));
    EXPECT_EQ(std::any_cast<std::string>(all->AnalyticsParam().at("filter_value")),
              "COLLECTION_ALL");
}

}  // namespace
}  // namespace game::ui

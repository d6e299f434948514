/*
 * Covers a single rolling item and the controller that drives the parsers of such items. For the
 * item it checks which timer InitTimer picks from requirements and hours, how duplicate
 * requirements are refused, how items compare, and what happens without a timer. A recording
 * parser then notes the calls the controller makes, from start through a forced update to
 * destruction. One test deals with inventory requirements, measured against what the player
 * already holds.
 */
#include "events/rolling/rolling_item.h"

#include <gtest/gtest.h>

#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "events_fixture.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::events {
namespace {

using gamedata::RequirementList;

// Builds the requirement through the factory from a table row, with the date written as decimal
// text, so the operator and the number are parsed as they would be for loaded data.
std::shared_ptr<gamedata::IRequirement> OnlineDate(const char* operation, int64_t date) {
    gamedata::SerializedRequirementItem row;
    row.REQUIREMENT_ID = "dated";
    row.REQUIREMENT_TYPE = "Online Date";
    row.OPERATION = operation;
    row.REQUIREMENT_VALUE = std::to_string(date);
    return gamedata::RequirementsFactory::GetRequirement(row);
}

// The factory given to the item is new and has had no rows loaded, so the requirements an item
// holds are the ones its test adds.
std::shared_ptr<RollingItem> Item(std::string id, int32_t priority = 0, int32_t weight = 0,
                                  std::string group = "") {
    return std::make_shared<RollingItem>(std::move(id), priority, weight, std::move(group),
                                         std::make_shared<gamedata::RequirementsFactory>());
}

class RollingItemTest : public testing::EventsTest {};

TEST_F(RollingItemTest, DatedRequirementsWinOverAnyDurationAndZeroHoursNeverEnd) {
    // Read once, so that the rows and the expectations are measured from the same second.
    const int64_t now = ServerNow();
    auto dated = Item("dated_offer");
    // The two rows become the ends of one window. The end is the bound itself, now + 600, even
    // though the operator is a strict "<".
    dated->AddRequirement(RequirementList{OnlineDate(">=", now - 60), OnlineDate("<", now + 600)});
    dated->InitTimer(24, 5);
    auto* live = dynamic_cast<LiveTimer*>(dated->Timer());
    ASSERT_NE(live, nullptr) << "a live timer even with 24 hours";
    EXPECT_EQ(live->StartDate(), now - 60);
    EXPECT_EQ(live->EndDate(), now + 600);
    // The hours are still stored although the dates decided the timer.
    EXPECT_EQ(dated->DurationHours, 24);

    // A negative duration is treated like zero, and one hour is already enough for a loop timer.
    const struct {
        int32_t hours;
        bool permanent;
    } cases[] = {{0, true}, {-3, true}, {1, false}};
    for (const auto& c : cases) {
        auto item = Item("plain");
        item->InitTimer(c.hours, 2);
        // Testing both casts means exactly one kind must match. A missing timer fails too, since
        // casting a null pointer gives null.
        EXPECT_EQ(dynamic_cast<PermanentTimer*>(item->Timer()) != nullptr, c.permanent) << c.hours;
        EXPECT_EQ(dynamic_cast<LoopTimer*>(item->Timer()) != nullptr, !c.permanent) << c.hours;
    }
    // A list handed over is read instead of the item's own.
    auto handed = Item("handed");
    // The operators ">" and "<=" also describe a window. With zero hours the timer would otherwise
    // be permanent, so a live one proves the list was read, and the item's own list stays empty
    // because nothing is copied into it.
    const RequirementList list{OnlineDate(">", now), OnlineDate("<=", now + 10)};
    handed->InitTimer(0, 0, &list);
    EXPECT_NE(dynamic_cast<LiveTimer*>(handed->Timer()), nullptr);
    EXPECT_TRUE(handed->Requirements().empty());
}

TEST_F(RollingItemTest, RequirementsAreAddedOnceAndTheListSaysWhetherAllWere) {
    auto item = Item("offer");
    // One object kept in a variable, since the test needs to offer the very same requirement
    // again.
    const auto requirement = OnlineDate(">=", 0);
    EXPECT_TRUE(item->AddRequirement(requirement));
    EXPECT_FALSE(item->AddRequirement(requirement));
    // The new requirement goes in although the repeated one is refused: the result is false, yet
    // the count rises from 1 to 2. A false result therefore does not mean that the list was left
    // unchanged.
    EXPECT_FALSE(item->AddRequirement(RequirementList{OnlineDate(">=", 1), requirement}));
    EXPECT_EQ(item->Requirements().size(), 2u);
}

TEST_F(RollingItemTest, SimilarityAndOrder) {
    // Items a and b differ in id and priority; c and d differ in both as well but share weight 2
    // and the group "winter".
    const auto a = Item("a", 3, 0, "");
    const auto b = Item("b", 5, 0, "");
    const auto c = Item("c", 5, 2, "winter");
    const auto d = Item("d", 1, 2, "winter");
    EXPECT_FALSE(a->IsSimilar(b.get()));
    // Matching ids are enough here: the second item is another object with priority 0 instead of
    // 3.
    EXPECT_TRUE(a->IsSimilar(Item("a").get()));
    EXPECT_TRUE(c->IsSimilar(d.get()));
    EXPECT_FALSE(c->IsSimilar(nullptr));
    EXPECT_LT(a->CompareTo(b.get()), 0);
    // Only priority counts in the order, so a result of 0 does not mean the same item: b and c are
    // both 5 but have different ids and weights.
    EXPECT_EQ(b->CompareTo(c.get()), 0);
    EXPECT_EQ(a->CompareTo(a.get()), 0);
    // Null is treated as the smaller side, so the comparison gives 1 instead of failing.
    EXPECT_EQ(a->CompareTo(nullptr), 1);
    EXPECT_TRUE(c->IsArchetype());
    EXPECT_FALSE(a->IsArchetype());
    EXPECT_EQ(a->Index, 100);
}

TEST_F(RollingItemTest, AnItemWithoutATimerIsNeitherRunningNorFinished) {
    const auto item = Item("unmatched");
    EXPECT_TRUE(item->IsAvailable());
    EXPECT_FALSE(item->IsInProgress());
    EXPECT_FALSE(item->IsTimerFinished());
    // Has no expectation of its own; the call must simply cope with an item that never received a
    // timer.
    item->ResetAllSavedData();
}

TEST_F(RollingItemTest, ResettingSavedDataStopsALoopTimer) {
    const auto item = Item("loop");
    item->InitTimer(3, 0);
    auto* loop = dynamic_cast<LoopTimer*>(item->Timer());
    ASSERT_NE(loop, nullptr);
    // Started first, because a timer that never ran would pass the final check without any reset.
    loop->StartTimer(false);
    EXPECT_TRUE(item->IsInProgress());
    item->ResetAllSavedData();
    // The timer is read through the pointer taken before the reset, so resetting must stop the
    // existing timer and not replace it.
    EXPECT_FALSE(loop->IsStarted());
}

/// A parser that records what the controller asks of it.
class RecordingParser : public engine::Behaviour, public IRollingItemsParser {
public:
    void InitParser(RollingItemsManager& manager) override {
        inits.push_back(GetSceneObject().Name());
        seen = &manager;
    }
    engine::Routine OnParserUpdate(bool loop) override { return Update(this, loop); }
    void OnParserDestroy() override { destroys.push_back(GetSceneObject().Name()); }

    // With no co_await in the body, the routine ends as soon as it has noted the pass, so it never
    // keeps the controller waiting.
    static engine::Routine Update(RecordingParser* self, bool loop) {
        self->passes.push_back(loop);
        co_return;
    }

    // Shared by all parsers so that the order between them can be checked, and static so the
    // destroy records can be read after the controller is gone. They outlive a test, so a test
    // using them clears them first.
    static inline std::vector<std::string> inits, destroys;
    RollingItemsManager* seen = nullptr;
    std::vector<bool> passes;
};

TEST_F(RollingItemTest, AnInventoryRequirementAsksForEveryListedQuantity) {
    // Requirements are set relative to what is held now, so the test does not depend on the
    // starting balance.
    const int32_t gold = Held("currency_softcurrency");
    const int32_t gems = Held("currency_hardcurrency");
    UserInventoryRequirement requirement;
    EXPECT_TRUE(requirement.AreRequirementsMet()) << "nothing asked";
    EXPECT_TRUE(requirement.AddRequiredItem("currency_softcurrency", gold + 100));
    // A second amount for a listed item is refused and the first, gold + 100, stays in force.
    EXPECT_FALSE(requirement.AddRequiredItem("currency_softcurrency", 0)) << "kept as it was";
    EXPECT_TRUE(requirement.AddRequiredItem("currency_hardcurrency", gems + 10));
    // 150 gold covers the 100 asked for, but the 10 gems are still missing, and one met item is
    // not enough.
    Grant({{"currency_softcurrency", 150}});
    EXPECT_FALSE(requirement.AreRequirementsMet()) << "not enough gems yet";
    Grant({{"currency_hardcurrency", 10}});
    EXPECT_TRUE(requirement.AreRequirementsMet());
    // The player now holds gold + 150, so asking for gold + 151 fails by one.
    UserInventoryRequirement rich({{"currency_softcurrency", gold + 151}});
    EXPECT_FALSE(rich.AreRequirementsMet());
}

// A component without the parser interface, which the controller has to pass over without failing.
class NotAParser : public engine::Behaviour {};

REGISTER_TYPE(RecordingParser, engine::Behaviour) { type.FullName("Test.Events.RecordingParser"); }
REGISTER_TYPE(NotAParser, engine::Behaviour) { type.FullName("Test.Events.NotAParser"); }

TEST_F(RollingItemTest, TheControllerDrivesItsParsersInOrderAndSkipsTheRest) {
    RecordingParser::inits.clear();
    RecordingParser::destroys.clear();
    engine::SceneObject& host = engine::SceneObject::Create("RollingItems");
    auto& first =
        engine::SceneObject::Create("first", &host.GetTransform()).AddComponent<RecordingParser>();
    auto& other =
        engine::SceneObject::Create("other", &host.GetTransform()).AddComponent<NotAParser>();
    auto& second =
        engine::SceneObject::Create("second", &host.GetTransform()).AddComponent<RecordingParser>();
    auto& controller = host.AddComponent<RollingItemsManagerController>();
    // Filled before DoStart, which resolves the references. Three go in and two parsers come out:
    // the plain behaviour is dropped, and the transform leads to the parser on the same object.
    controller._managers = {engine::Ref<engine::Component>(&first),
                            engine::Ref<engine::Component>(&other),
                            // As the scene names it: by its object, whose transform comes first.
                            engine::Ref<engine::Component>(
                                static_cast<engine::Component*>(&second.GetSceneObject().GetTransform()))};
    controller.DoStart();
    EXPECT_TRUE(controller.IsStarted());
    EXPECT_EQ(RecordingParser::inits, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(controller.Parsers().size(), 2u);
    EXPECT_EQ(first.seen, controller.Manager());
    controller.ForceParserUpdate();
    // One forced update reaches a parser as two passes, first with loop true and then with false.
    EXPECT_EQ(first.passes, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.passes, (std::vector<bool>{true, false}));
    // The controller goes first, while the parsers' objects still exist: OnParserDestroy reads the
    // object's name. The host is destroyed afterwards.
    engine::Object::DestroyImmediate(&controller);
    EXPECT_EQ(RecordingParser::destroys, (std::vector<std::string>{"first", "second"}));
    engine::Object::DestroyImmediate(&host);
}

}  // namespace
}  // namespace game::events

// The in-race gadget widget's pieces: the gauge's laws over the replayed timeline, the stack
// arrows, the figures the gadget offers, and the activators' choices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/events/event_bus.h"
#include "core/managers/test_game_manager.h"
#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gadget_fixture.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/gadgets/ui/deterministic_gauge_bar.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/runtime/hud/gadget_stacking_ui.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/simulation/gadgets/gadget_events.h"

namespace game::testing {
namespace {

using deterministic::DeterministicTerrain;

// Drives the gadget widgets as a race does: events go out on the racer's own bus or the game-wide
// one, distance is written into a movement component, frames run, and the visible result is read
// back. The fixture supplies that component, a hand-built gauge and the helpers that move the
// racer and send events. A gauge test builds the gauge first, since that also announces the racer
// to it, then alternates events with progress. The stacking tests derive from the same fixture and
// compare clip names arrow by arrow, while the activator tests build their own small hierarchies
// around the same racer.
class GadgetWidgetTest : public GadgetTest {
protected:
    // The base set-up has to run first because it provides the character. The movement component
    // is then put on the racer and stored in its field, so progress written through `playback` is
    // what code reading the character's movement gets.
    void SetUp() override {
        GadgetTest::SetUp();
        playback = &character->GetSceneObject().AddComponent<DeterministicCharacterMovement>();
        character->deterministicCharacterMovement = playback;
    }
    /// A gauge of 100 units wide following the racer.
    DeterministicGaugeBar& Gauge() {
        // The root is 100 units wide, so a bar's inset reads directly as a percentage of the
        // gauge.
        engine::SceneObject& root = engine::SceneObject::Create(
            "Gauge", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        auto& rect = static_cast<engine::ui::RectTransform&>(root.GetTransform());
        rect.SetSizeDelta({100, 20});
        auto make = [&root](const char* name) -> engine::ui::RectTransform& {
            engine::SceneObject& child = engine::SceneObject::Create(
                name, engine::TypeOf<engine::ui::RectTransform>(), &root.GetTransform());
            auto& fill = static_cast<engine::ui::RectTransform&>(child.GetTransform());
            // Anchors from 0 to 1 with no size delta stretch the fill over its parent. Its right
            // offset is therefore 0 when the bar is full and goes negative as it shrinks, which
            // the inset checks rely on.
            fill.SetAnchorMin({0, 0});
            fill.SetAnchorMax({1, 1});
            fill.SetSizeDelta({0, 0});
            child.AddComponent<engine::ui::CanvasGroup>();
            return fill;
        };
        engine::ui::RectTransform& main = make("Main");
        engine::ui::RectTransform& disabled = make("Disabled");
        engine::ui::RectTransform& charging = make("Charging");
        // Made inactive so that the fields are set before it wakes.
        root.SetActive(false);
        DeterministicGaugeBar& gauge = root.AddComponent<DeterministicGaugeBar>();
        gauge.bar = &main;
        gauge.barCanvas = main.GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        gauge.disabledBar = &disabled;
        gauge.disabledBarCanvas = disabled.GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        gauge.chargingBar = &charging;
        gauge.chargingBarCanvas = charging.GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        // Swim is the one terrain given a sprite, so a test that wants a terrain picture has to
        // send Swim.
        gauge._terrainToSprites = {{DeterministicTerrain::Swim, "race/gadgets/terrain_swim"}};
        root.SetActive(true);
        // Nothing hands the racer to the gauge directly; this event names whom to follow. It goes
        // out after the gauge is switched on, and before any gadget event a test sends on the
        // racer's bus.
        CharactersSetupEvent setup;
        setup.player = character;
        GameEventBus()->DispatchEvent(setup);
        return gauge;
    }
    // Writing the progress changes nothing on screen by itself; the frame that follows lets the
    // per-frame code evaluate the gauge at the new distance.
    void At(float progress) {
        playback->DeterministicRaceProgress = progress;
        RunFrames(1);
    }
    // The event is built from the arguments by the constructor of E. Their types are deduced
    // first, so a literal 0 arrives as an int and is converted in the constructor call, and a
    // value meant as a float is best written as one.
    template <class E, class... A>
    void Send(A... arguments) {
        character->EventBus().DispatchEvent(std::make_shared<E>(arguments...));
    }
    // Owned by the racer's scene object; set in SetUp and null before it.
    DeterministicCharacterMovement* playback = nullptr;
};

// The bonus starts at distance 100 and lasts 50. At 125 the racer has covered 25 of 50, so 1 - 25
// / 50 leaves half the bar.
TEST_F(GadgetWidgetTest, ABonusOfKnownLengthEmptiesTheGaugeOverIt) {
    DeterministicGaugeBar& gauge = Gauge();
    At(100);
    Send<deterministic::GadgetBonusSpeedEnterEvent>(50.0f, 1.3f, DeterministicTerrain::Run);
    At(125);
    EXPECT_NEAR(gauge.Ratio(), 0.5f, 1e-5);
    // The bonus ended at 150. Ten units later the plain formula would give -0.2, so an exact 0
    // shows that the ratio is clamped.
    At(160);
    EXPECT_EQ(gauge.Ratio(), 0);
    // The exit is what stops the gauge; the bar had already run empty by distance alone.
    Send<deterministic::GadgetBonusSpeedExitEvent>("", 0, 0);
    EXPECT_FALSE(gauge.IsRunning());
    EXPECT_EQ(gauge.bar->OffsetMax().x, -100) << "an empty bar is inset by its width";
}

// The charge starts at 0.25 with 30 units left to full. Halfway, at 15, it has gained half of the
// missing 0.75: 0.25 + 0.375 = 0.625.
TEST_F(GadgetWidgetTest, AChargeRisesToFullOverTheDistanceLeftAndItsExitFreezesTheGreyBar) {
    DeterministicGaugeBar& gauge = Gauge();
    At(0);
    Send<deterministic::GadgetChargeTransferEnterEvent>(
        0.25f, 30.0f, deterministic::GadgetChargeTransferMode::Charge);
    At(15);
    EXPECT_NEAR(gauge.Ratio(), 0.625f, 1e-5);
    At(30);
    EXPECT_NEAR(gauge.Ratio(), 1, 1e-5);
    // The exit carries its own ratio, and that value replaces the 1 reached by distance. The bar
    // must show 0.8 even though no frame runs in between.
    Send<deterministic::GadgetChargeTransferExitEvent>(0.8f);
    EXPECT_FLOAT_EQ(gauge.Ratio(), 0.8f);
    EXPECT_EQ(gauge.disabledBarCanvas->Alpha(), 1);
    // A discharge from 0 starts no law.
    Send<deterministic::GadgetChargeTransferEnterEvent>(
        0.0f, 30.0f, deterministic::GadgetChargeTransferMode::Discharge);
    EXPECT_FALSE(gauge.IsRunning());
}

TEST_F(GadgetWidgetTest, EndlessBonusesShowAFullBarAndEndlessMalusesTheGreyBarWithTheTerrain) {
    DeterministicGaugeBar& gauge = Gauge();
    // An infinite length has no end to count towards, so the gauge shows a fixed full bar and does
    // not report itself as running.
    const float endless = std::numeric_limits<float>::infinity();
    Send<deterministic::GadgetBonusSpeedEnterEvent>(endless, 1.2f, DeterministicTerrain::Run);
    EXPECT_EQ(gauge.Ratio(), 1);
    EXPECT_FALSE(gauge.IsRunning());
    // This event differs from the first in its ratio, 0.8 being a slowdown where 1.2 was a gain,
    // and in its terrain, Swim, for which the gauge has a sprite. It arrives without an exit for
    // the bonus before it, so the malus has to take over directly.
    Send<deterministic::GadgetBonusSpeedEnterEvent>(endless, 0.8f, DeterministicTerrain::Swim);
    EXPECT_TRUE(gauge.IsMalusShown());
    EXPECT_EQ(gauge.disabledBarCanvas->Alpha(), 1);
    EXPECT_EQ(gauge.disabledBar->OffsetMax().x, 0) << "the greyed bar is full";
    At(500);
    EXPECT_EQ(gauge.Ratio(), 1) << "the law is not evaluated under a malus";
}

TEST_F(GadgetWidgetTest, ASecondRaceDropsTheChargeHandlerOfTheFirst) {
    DeterministicGaugeBar& gauge = Gauge();
    int full = 0;
    // The handler is registered with an owner, a name and a callable. It counts into a local
    // variable, so it is meant to be called within this test alone.
    gauge.OnChargeRatioFull = {character, "full", [&full] { ++full; }};
    Send<deterministic::GadgetChargedEvent>();
    EXPECT_EQ(full, 1);
    // The second race names the same racer on purpose: the setup event itself must clear the
    // handler, not a change of character.
    CharactersSetupEvent setup;
    setup.player = character;
    GameEventBus()->DispatchEvent(setup);
    // The count stays at 1. Were the old handler kept, this second charge would raise it to 2.
    Send<deterministic::GadgetChargedEvent>();
    EXPECT_EQ(full, 1);
}

/// Five arrows of the stacking widget, each with its clip player.
class StackingTest : public GadgetWidgetTest {
protected:
    // Unlike the gauge, this widget is not switched off while it is built, so its fields are
    // filled in after the components are added. What the arrows show is decided later, by Init and
    // the stacking events.
    GadgetStackingUI& Arrows() {
        engine::SceneObject& root = engine::SceneObject::Create("Stacks");
        GadgetStackingUI& stacks = root.AddComponent<GadgetStackingUI>();
        for (int i = 0; i < 5; ++i) {
            engine::SceneObject& object =
                engine::SceneObject::Create("Arrow", &root.GetTransform());
            auto& arrow = object.AddComponent<GadgetStackingArrowUI>();
            // The clip player sits on the arrow's own object, so hiding an arrow hides its player
            // too. The Clips helper therefore looks at the active flag before it asks for a clip.
            arrow.yummyStackAnimation = &object.AddComponent<engine::animation::ClipPlayer>();
            arrow.yummyStackAdd = "race/gadgets/clips/stack_add";
            arrow.yummyStackRemove = "race/gadgets/clips/stack_remove";
            arrow.yummyStackUse = "race/gadgets/clips/stack_use";
            arrow.yummyStackIdleEmpty = "race/gadgets/clips/stack_idle_empty";
            arrow.yummyStackIdleActivate = "race/gadgets/clips/stack_idle_active";
            // The order of this list is the order of the stacks: the first arrow stands for the
            // first stack held.
            stacks.gadgetStackingArrows.emplace_back(&arrow);
        }
        return stacks;
    }
    // Turns the widget into one word per arrow, in list order, so that a test can compare the
    // whole row at once and a failure prints all five.
    static std::vector<std::string> Clips(const GadgetStackingUI& stacks) {
        std::vector<std::string> clips;
        for (const auto& arrow : stacks.gadgetStackingArrows) {
            // One branch yields a temporary string, so the whole expression does too; binding it
            // to a const reference keeps it alive until the end of the loop body.
            const std::string& clip = arrow->GetSceneObject().ActiveSelf()
                                          ? arrow->yummyStackAnimation->CurrentClip()
                                          : std::string("hidden");
            // Keeps what follows the last slash, so "race/gadgets/clips/stack_use" becomes
            // "stack_use". For "hidden" there is no slash: rfind returns npos, adding 1 wraps to
            // 0, and the whole word is kept.
            clips.push_back(clip.substr(clip.rfind('/') + 1));
        }
        return clips;
    }
};

TEST_F(StackingTest, ArrowsStandForTheStacksHeldAndPlayWhatTheStackingRecordsSay) {
    GadgetStackingUI& stacks = Arrows();
    // At most 3 stacks with 1 held: the first arrow looks active, the next two empty, and the last
    // two of the five have no stack to stand for and are hidden.
    stacks.Init(character, 3, 1);
    using V = std::vector<std::string>;
    EXPECT_EQ(Clips(stacks),
              (V{"stack_idle_active", "stack_idle_empty", "stack_idle_empty", "hidden", "hidden"}));
    using Type = deterministic::GadgetStackingEvent::StackingTypeEnum;
    // The two numbers are the stacks before and after. Going from 1 to 3, the arrow already held
    // plays its use clip and the two gained play the add clip.
    Send<deterministic::GadgetStackingEvent>(Type::Using, DeterministicTerrain::Run, 1, 3);
    EXPECT_EQ(Clips(stacks), (V{"stack_use", "stack_add", "stack_add", "hidden", "hidden"}));
    // Going back from 3 to 1 in the idle state, the arrow that stays returns to its active idle
    // clip and the two lost play the remove clip. The hidden arrows stay hidden throughout.
    Send<deterministic::GadgetStackingEvent>(Type::Idle, DeterministicTerrain::Swim, 3, 1);
    EXPECT_EQ(Clips(stacks),
              (V{"stack_idle_active", "stack_remove", "stack_remove", "hidden", "hidden"}));
}

TEST_F(StackingTest, AStartAboveTheMostOrMoreStacksThanArrowsTouchOnlyArrowsThatExist) {
    GadgetStackingUI& stacks = Arrows();
    // Asks for 8 stacks at most and starts with 12, while there are five arrows. Both numbers pass
    // the end of the list, so the widget has to limit its loops by the arrows it has.
    stacks.Init(character, 8, 12);
    for (const auto& arrow : stacks.gadgetStackingArrows) {
        EXPECT_TRUE(arrow->GetSceneObject().ActiveSelf());
        EXPECT_EQ(arrow->yummyStackAnimation->CurrentClip(),
                  "race/gadgets/clips/stack_idle_active");
    }
    using Type = deterministic::GadgetStackingEvent::StackingTypeEnum;
    // Both counts lie beyond the fifth arrow. No expectation follows; the step passes if handling
    // the event does not reach outside the list.
    Send<deterministic::GadgetStackingEvent>(Type::Using, DeterministicTerrain::Run, 6, 9);
    stacks.Init(character, 0, 0);
    EXPECT_FALSE(stacks.GetSceneObject().ActiveSelf()) << "no stacks, no widget";
}

TEST_F(StackingTest, AnInactiveArrowPlaysItsFirstLookWhenItIsShown) {
    GadgetStackingUI& stacks = Arrows();
    stacks.GetSceneObject().SetActive(false);
    // Init runs while the widget's root is off. The look chosen here, 1 of 2 held, has to be
    // remembered and played once the root is switched on.
    stacks.Init(character, 2, 1);
    stacks.GetSceneObject().SetActive(true);
    EXPECT_EQ(Clips(stacks)[0], "stack_idle_active");
    EXPECT_EQ(Clips(stacks)[1], "stack_idle_empty");
}

TEST_F(GadgetWidgetTest, TheStackActivatorPicksTheNearestConfiguredCountTheLowerOnATie) {
    // The pairing is (a + b)(a + b + 1) / 2 + b, here 3 * 4 / 2 + 2 = 8. The order of the
    // arguments matters: swapped, the same pair gives 7.
    EXPECT_EQ(GraphicGadgetStateActivatorGenericEquipStackGadget::CantorPair(1, 2), 8);
    engine::SceneObject& object = engine::SceneObject::Create("Stack");
    // The counts are filled in while the object is off, so the activator finds the complete list
    // when it wakes.
    object.SetActive(false);
    auto& activator = object.AddComponent<GraphicGadgetStateActivatorGenericEquipStackGadget>();
    for (int count : {1, 3, 6}) {
        activator.stackTerrainOnUpdateFxs.push_back(
            {{&engine::SceneObject::Create("Fx")}, DeterministicTerrain::Run, count});
    }
    object.SetActive(true);
    // Pairs of the count asked for and the one chosen among 1, 3 and 6. A 2 is one away from both
    // 1 and 3 and takes the lower; a 5 is nearer to 6 than to 3. Below and above the range, 0 and
    // 9 end at 1 and 6.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {4, 3}, {5, 6}, {9, 6}};
    for (const auto& [asked, chosen] : cases) {
        activator.UpdateStackFx(DeterministicTerrain::Run, asked);
        EXPECT_EQ(activator.CurrentStackCount(), chosen) << asked;
        // The upgrade number pairs 1 with the chosen count, not with the one asked for: asking for
        // 5 chooses 6 and gives 7 * 8 / 2 + 6 = 34.
        EXPECT_EQ(activator.UpgradeCount(),
                  GraphicGadgetStateActivatorGenericEquipStackGadget::CantorPair(1, chosen));
    }
    // The last Run request left the choice at 6. On Run a 2 would now choose 1, so a choice that
    // stays at 6 shows that the Swim request was ignored.
    activator.UpdateStackFx(DeterministicTerrain::Swim, 2);
    EXPECT_EQ(activator.CurrentStackCount(), 6) << "a terrain without counts changes nothing";
}

TEST_F(GadgetWidgetTest, AnEquipUndoneInTheSameFrameShowsNothing) {
    engine::SceneObject& gadget = engine::SceneObject::Create("Gadget");
    engine::SceneObject& model = engine::SceneObject::Create("Model", &gadget.GetTransform());
    // The model starts hidden, so a later visible state can come from nothing but an equip.
    model.SetActive(false);
    auto& graphic = gadget.AddComponent<GraphicGadgetBehaviour>();
    graphic._graphicsTransform = &model.GetTransform();
    engine::SceneObject& object =
        engine::SceneObject::Create("AddSpeedEnterState", &gadget.GetTransform());
    auto& activator = object.AddComponent<GraphicGadgetStateActivatorGenericEquipGadget>();
    activator._graphicGadgetBehaviour = &graphic;
    activator.BindCharacter(character);
    // No frame runs between the two events, so the unequip has to cancel the equip before any
    // model is shown. The frames afterwards give a leftover request the chance to show itself.
    Send<EquipGadgetEvent>();
    Send<UnequipGadgetEvent>();
    RunFrames(2);
    EXPECT_FALSE(model.ActiveSelf());
    // The counterpart of the first half: without it, the test would also pass if an equip never
    // showed anything.
    Send<EquipGadgetEvent>();
    RunFrames(2);
    EXPECT_TRUE(model.ActiveSelf()) << "an equip that stays shows the models";
}

/// The state UI announcements an activator makes on the game-wide bus, in order.
struct StateAnnouncements : engine::Object {
    // Listening starts on construction, so the recorder has to exist before the first announcement
    // a test wants to see.
    StateAnnouncements() {
        GameEventBus()->AddListener(this, &StateAnnouncements::OnActive);
        GameEventBus()->AddListener(this, &StateAnnouncements::OnInactive);
    }
    void OnActive(ActivateUIStateEvent& event) { seen.push_back(Name(event.character, "on")); }
    void OnInactive(NotActiveUIStateEvent& event) { seen.push_back(Name(event.character, "off")); }
    // A missing racer is written as "?", so an announcement without a character still leaves a
    // readable entry.
    static std::string Name(const engine::Ref<Character>& racer, const char* state) {
        return (racer ? racer->GetSceneObject().Name() : "?") + " " + state;
    }
    std::vector<std::string> seen;
};

// The race page's gadget widget, once the game manager holds it, takes the player's gadget
// states (the opponents' only reach the bus); with no widget nothing is announced at all.
TEST_F(GadgetWidgetTest, AStateSwitchesThePlayersEquipmentWidgetAndTellsTheStateUIs) {
    StateAnnouncements heard;
    engine::SceneObject& main = engine::SceneObject::Create("Main");
    // The activators are not handed the widget; it reaches them through this manager, which at
    // first holds none.
    TestGameManager& manager = main.AddComponent<TestGameManager>();
    engine::SceneObject& widgetObject = engine::SceneObject::Create("Widget");
    widgetObject.SetActive(false);
    auto& widget = widgetObject.AddComponent<EquipmentInGameUI>();
    engine::SceneObject& idle = engine::SceneObject::Create("Idle", &widgetObject.GetTransform());
    engine::SceneObject& inUse = engine::SceneObject::Create("InUse", &widgetObject.GetTransform());
    widget.inactiveSceneObjects = {&idle};
    widget.activeSceneObjects = {&inUse};
    widgetObject.SetActive(true);

    engine::SceneObject& opponentObject = engine::SceneObject::Create("Opponent");
    Character& opponent = opponentObject.AddComponent<Character>();
    // This flag is what separates the two racers here, since both get the same kind of activator
    // from the helper below.
    opponent.isPlayer = false;
    // Makes an activator on an object of its own and binds it to a racer. The scene object owns
    // the component, so the returned reference outlives the call.
    auto activator = [](Character& racer) -> GraphicGadgetStateActivator& {
        engine::SceneObject& object = engine::SceneObject::Create("State");
        auto& made = object.AddComponent<GraphicGadgetStateActivator>();
        made.BindCharacter(&racer);
        return made;
    };
    GraphicGadgetStateActivator& players = activator(*character);
    GraphicGadgetStateActivator& opponents = activator(opponent);

    // The same call is made twice, before and after the manager gets the widget. The first must
    // leave no trace, neither then nor as a late entry in the final list.
    players.OnEnter(nullptr, true);
    EXPECT_TRUE(heard.seen.empty()) << "no widget yet";
    manager.SetEquipmentInGameUi(&widget);
    players.OnEnter(nullptr, true);
    EXPECT_TRUE(widget.IsActiveLook());
    EXPECT_TRUE(inUse.ActiveSelf());
    EXPECT_FALSE(idle.ActiveSelf());
    // The cast gives the null event a type, so the call names which OnLeave it means.
    opponents.OnLeave(static_cast<const GadgetEvent*>(nullptr));
    EXPECT_TRUE(widget.IsActiveLook()) << "an opponent's state leaves the widget alone";
    players.OnLeave(static_cast<const GadgetEvent*>(nullptr));
    EXPECT_FALSE(widget.IsActiveLook());
    EXPECT_TRUE(idle.ActiveSelf());
    // Three entries for four calls: the enter made without a widget is missing, while the
    // opponent's leave is listed although it left the widget unchanged.
    EXPECT_EQ(heard.seen, (std::vector<std::string>{"Racer on", "Opponent off", "Racer off"}));
}

TEST_F(GadgetWidgetTest, TheConversionToolTurnsPlainActivatorsIntoTheKindTheirNameSays) {
    engine::SceneObject& gadget = engine::SceneObject::Create("Gadget");
    auto& graphic = gadget.AddComponent<GraphicGadgetBehaviour>();
    // Makes an activator of the plain base kind; its object's name is the one hint the conversion
    // gets.
    auto plain = [&gadget](const char* name) -> GraphicGadgetStateActivator& {
        engine::SceneObject& object = engine::SceneObject::Create(name, &gadget.GetTransform());
        return object.AddComponent<GraphicGadgetStateActivator>();
    };
    GraphicGadgetStateActivator& depop = plain("ChargeDepopState");
    GraphicGadgetStateActivator& odd = plain("SomethingElse");
    // One effect goes in before the conversion, so that the copy can be told from an empty list.
    depop._onIdleFxs.push_back(GadgetFx{});
    // Four entries hold two different activators: one listed twice, one gap and one with a name
    // the tool does not know. The result keeps their order, so index 0 is the converted one and
    // index 1 the odd one.
    graphic._stateActivators = {&depop, &depop, nullptr, &odd};
    graphic.UpdateActivators();
    ASSERT_EQ(graphic.StateActivators().size(), 2u) << "repeats and empty entries go";
    // The converted activator is a new component of another type, so the test fetches it from the
    // list again and no longer reads the plain one.
    auto* equip =
        dynamic_cast<GraphicGadgetStateActivatorEquipGadget*>(graphic.StateActivators()[0].Get());
    ASSERT_NE(equip, nullptr);
    // The test sets no terrain itself; "ChargeDepopState" has to lead to an equip activator for
    // the climb.
    EXPECT_EQ(equip->terrain, TrackTerrain::CLIMB);
    EXPECT_EQ(equip->OnIdleFxs().size(), 1u) << "the common settings are copied";
    EXPECT_EQ(graphic.StateActivators()[1].Get(), &odd) << "an unknown name stays";
}

}  // namespace
}  // namespace game::testing

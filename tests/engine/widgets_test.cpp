// The kit's widgets driven by real pointer and key events through the event system.
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/long_press.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/dropdown.h"
#include "engine/ui/widgets/input_field.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/slider.h"
#include "support/engine_test.h"

namespace engine::ui {
namespace {

// Counts the long presses that reach it.
class Holdable : public Behaviour, public LongPressHandler {
public:
    void OnLongPress(const PointerEvent&) override { ++longPresses; }
    int longPresses = 0;
};

// Receives the calls a button makes through its data bindings. Open records "all" and OpenTab
// records its argument, so the vector shows which methods ran and in which order.
class Shop : public Behaviour {
public:
    void Open() { opened.push_back("all"); }
    void OpenTab(std::string tab) { opened.push_back(tab); }
    std::vector<std::string> opened;
};

}  // namespace

REGISTER_TYPE(Holdable, Behaviour) {}

// The binding test reaches these methods through the strings given here, so renaming a string
// breaks bindings that spell the old name.
REGISTER_TYPE(Shop, Behaviour) {
    type.Method("Open", &Shop::Open);
    type.Method("OpenTab", &Shop::OpenTab);
}

namespace {

// Gives each test a fresh page on a 1080 by 1920 screen and turns canvas points into pointer
// events. Positions handed to its helpers have y growing upwards from the lower left corner, the
// same corner that Add anchors its pieces to.
class WidgetsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The event system is static, so it is reset here and again in TearDown; a press or an
        // input lock left by one test would otherwise reach the next.
        EventSystem::Reset();
        Screen::SetSize({1080, 1920});  // canvas units are pixels here
        _page = &AssetDatabase::Instantiate("kit/page");
    }
    void TearDown() override {
        EventSystem::Reset();
        EngineTest::TearDown();
    }

    // Both anchors go to the page's lower left corner, which makes the anchored position read as a
    // canvas point: a piece added at {540, 960} is tapped at {540, 960}. The frame at the end lays
    // the piece out before a test measures or presses it.
    SceneObject& Add(std::string_view address, glm::vec2 center) {
        SceneObject& piece = AssetDatabase::Instantiate(address, &_page->GetTransform());
        auto& rect = static_cast<RectTransform&>(piece.GetTransform());
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetAnchoredPosition(center);
        Frames(1);
        return piece;
    }
    // Canvas points (y up) to screen pixels (y down).
    static glm::vec2 Screen(glm::vec2 canvas) { return {canvas.x, 1920 - canvas.y}; }
    // Dispatches at once and runs no frame, so a test decides how much time passes between two
    // events.
    static void Send(InputEvent::Kind kind, glm::vec2 canvas) {
        InputEvent event;
        event.kind = kind;
        event.position = Screen(canvas);
        EventSystem::Dispatch(event);
    }
    // Down and up follow each other without a frame between them, so no game time passes during
    // the press.
    static void Tap(glm::vec2 at) {
        Send(InputEvent::Kind::PointerDown, at);
        Send(InputEvent::Kind::PointerUp, at);
    }
    // Moves in equal steps with a frame after each, so that widgets see a path with a speed and
    // not one jump. From y 700 to 1000 in the default 6 steps, each move is 50 points. The release
    // comes right after the last step's frame, with no pause at the end point.
    static void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
        Send(InputEvent::Kind::PointerDown, from);
        for (int i = 1; i <= steps; ++i) {
            Send(InputEvent::Kind::PointerMove,
                 from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Send(InputEvent::Kind::PointerUp, to);
    }
    // The text decides the kind of event: Key("", "Zoé") types characters, while Key("Return") has
    // no text and becomes a key press.
    static void Key(std::string name, std::string text = {}) {
        InputEvent event;
        event.kind = text.empty() ? InputEvent::Kind::KeyDown : InputEvent::Kind::Text;
        event.key = std::move(name);
        event.text = std::move(text);
        EventSystem::Dispatch(event);
    }

    // Frames as the game runs them: the loop, then the canvas layout.
    static void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Layout follows the loop, so that whatever the frame moved or created has its
            // rectangle in place before the next event or measurement.
            RunFrames(1);
            CanvasSystem::UpdateLayout();
        }
    }
    // Counts sixty frames to the second and rounds to the nearest whole one: 0.4 seconds is 24
    // frames, 0.26 is 16.
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    // The centre of an object's rectangle, in canvas points.
    static glm::vec2 CenterOf(SceneObject& object) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle wherever the pivot
        // sits.
        const auto corners = static_cast<RectTransform&>(object.GetTransform()).WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    static void Shift(SceneObject& object, glm::vec2 by) {
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetAnchoredPosition(rect.AnchoredPosition() + by);
    }

    // The parent of the pieces that Add makes; set in SetUp, so it is valid throughout a test
    // body.
    SceneObject* _page = nullptr;
};

TEST_F(WidgetsTest, AButtonClicksOnATapButNotAfterADragOrWhenNotInteractable) {
    SceneObject& button = Add("kit/button_text", {540, 960});
    int clicks = 0;
    button.GetComponent<Button>()->onClick.Add(Forever, "clicks", [&] { ++clicks; });
    const float faceBefore = button.Find("Face")->GetTransform().Position().y;
    // No frame runs between this press and the checks, so the face has to dip, and later return,
    // while the event itself is being handled.
    Send(InputEvent::Kind::PointerDown, {540, 960});
    EXPECT_LT(button.Find("Face")->GetTransform().Position().y, faceBefore)
        << "the face dips while held";
    Send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_FLOAT_EQ(button.Find("Face")->GetTransform().Position().y, faceBefore);
    EXPECT_EQ(clicks, 1);
    Drag({540, 960}, {700, 960});
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    Send(InputEvent::Kind::PointerDown, {540, 960});
    Send(InputEvent::Kind::PointerUp, {100, 100});
    EXPECT_EQ(clicks, 1) << "released elsewhere";
    // The group is put on the button's own object, which is enough to switch the button off; it
    // need not be on a parent.
    button.AddComponent<CanvasGroup>().SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

// A finger lifted where it pressed clicks what it pressed, even when that moved under the still
// finger meanwhile (a popup popping in); not when what it pressed was covered, hidden or turned
// off meanwhile, nor once the finger slid past the drag threshold.
TEST_F(WidgetsTest, AStillFingerClicksWhatItPressedThoughThatMovedUnderIt) {
    SceneObject& popup = AssetDatabase::Instantiate("kit/popup", &_page->GetTransform());
    CanvasSystem::UpdateLayout();
    int closes = 0;
    popup.Find("Frame/Close")->GetComponent<Button>()->onClick.Add(Forever, "closes", [&] {
        ++closes;
    });
    // Measured before any frame has run, while the popup is still at the start of its growth. The
    // same point is used for the press and the release, though the button has moved away from it
    // by then.
    const glm::vec2 onClose = CenterOf(*popup.Find("Frame/Close"));
    Send(InputEvent::Kind::PointerDown, onClose);
    Seconds(0.5);
    // Checks the test's own premise: if the close button were still under the finger, the release
    // would be an ordinary click and would prove nothing.
    const std::vector<RaycastHit> hits = CanvasSystem::Raycast(Screen(onClose));
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().graphic->GetSceneObject().Name(), "Frame")
        << "the popup grew until its close button left the finger";
    Send(InputEvent::Kind::PointerUp, onClose);
    EXPECT_EQ(closes, 1);
    Object::DestroyImmediate(&popup);

    // Each case presses a new button at {540, 960}, changes the scene through meanwhile while the
    // finger is down, then releases at the pressed point. The last member is the number of clicks
    // expected.
    const struct {
        const char* what;
        std::function<void(SceneObject& button, SceneObject& cover)> meanwhile;
        int clicks;
    } cases[] = {
        {"carried away under the finger",
         [](SceneObject& button, SceneObject&) { Shift(button, {0, 300}); }, 1},
        {"covered by a panel that opened over it",
         [](SceneObject& button, SceneObject& cover) {
             // The button moves exactly as in the case before, so the cover alone accounts for the
             // change from 1 click to 0.
             Shift(button, {0, 300});
             cover.SetActive(true);
         },
         0},
        {"hidden", [](SceneObject& button, SceneObject&) { button.SetActive(false); }, 0},
        {"turned off",
         [](SceneObject& button, SceneObject&) {
             button.GetComponent<Button>()->SetInteractable(false);
         },
         0},
        {"followed by the finger past the drag threshold",
         [](SceneObject& button, SceneObject&) {
             // The finger goes to the button's new centre, 960 + 300 = 1260, and the release comes
             // back at 960. Having passed the threshold once is enough to lose the click, wherever
             // the finger lifts.
             Shift(button, {0, 300});
             Send(InputEvent::Kind::PointerMove, {540, 1260});
         },
         0},
    };
    for (const auto& [what, meanwhile, expected] : cases) {
        SceneObject& button = Add("kit/button_text", {540, 960});
        // Added after the button and stretched over the whole page, the cover lies in front once
        // it is active; its Image gives the raycast something to hit. It stays inactive except in
        // the case that opens it.
        SceneObject& cover =
            SceneObject::Create("Cover", TypeOf<RectTransform>(), &_page->GetTransform());
        static_cast<RectTransform&>(cover.GetTransform()).Stretch();
        cover.AddComponent<Image>();
        cover.SetActive(false);
        int clicks = 0;
        button.GetComponent<Button>()->onClick.Add(Forever, "clicks", [&] { ++clicks; });
        Send(InputEvent::Kind::PointerDown, {540, 960});
        meanwhile(button, cover);
        Frames(1);
        Send(InputEvent::Kind::PointerUp, {540, 960});
        EXPECT_EQ(clicks, expected) << what;
        // Both go before the next round, which puts another button at the same place and expects
        // nothing else there.
        Object::DestroyImmediate(&button);
        Object::DestroyImmediate(&cover);
    }
}

// A press on a row of a list that becomes a drag scrolls the list and clicks nothing, though the
// row followed the finger and is under it when it lifts.
TEST_F(WidgetsTest, APressOnAListRowThatBecomesADragClicksNothing) {
    SceneObject& list = Add("kit/scroll_list", {540, 960});
    Transform& content = list.Find("Viewport/Content")->GetTransform();
    int clicks = 0;
    for (int i = 0; i < 12; ++i) {
        SceneObject& row = AssetDatabase::Instantiate("kit/button_text", &content);
        // The rows share one counter, so a click is noticed whichever row it lands on.
        row.GetComponent<Button>()->onClick.Add(Forever, "clicks", [&] { ++clicks; });
    }
    Frames(2);
    const float before = list.GetComponent<ScrollView>()->VerticalNormalizedPosition();
    // Upward travel of 100 points takes the list away from its top, where the normalized position
    // is 1, so the value has to fall.
    Drag({540, 1300}, {540, 1400}, 10);
    EXPECT_LT(list.GetComponent<ScrollView>()->VerticalNormalizedPosition(), before);
    EXPECT_EQ(clicks, 0);
    // Lets the glide that the drag started run out, so that the tap meets rows at rest.
    Seconds(5);
    Tap({540, 1300});
    EXPECT_EQ(clicks, 1) << "a tap on a row still clicks it";
}

// A press held still for half a second on a long-press handler is told once, while still held,
// and makes no click; a shorter press clicks, a drag or a locked input tells nothing.
TEST_F(WidgetsTest, APressHeldStillIsALongPressThatMakesNoClick) {
    SceneObject& area = Add("kit/button_text", {540, 960});
    // The handler sits on the same object as the Button, so one press could end as a long press or
    // as a click, and the test can tell which.
    auto& holdable = area.AddComponent<Holdable>();
    int clicks = 0;
    area.GetComponent<Button>()->onClick.Add(Forever, "area", [&] { ++clicks; });
    SceneObject& beside = Add("kit/button_text", {540, 400});
    int besideClicks = 0;
    beside.GetComponent<Button>()->onClick.Add(Forever, "beside", [&] { ++besideClicks; });

    Send(InputEvent::Kind::PointerDown, {540, 960});
    // These 24 frames stay short of the 30 that make half a second; the 12 that follow bring the
    // press to 36 and past the limit.
    Seconds(0.4);
    EXPECT_EQ(holdable.longPresses, 0) << "not yet";
    Seconds(0.2);
    EXPECT_EQ(holdable.longPresses, 1) << "told while the finger is still down";
    Seconds(1);
    EXPECT_EQ(holdable.longPresses, 1) << "once a press";
    Send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_EQ(clicks, 0) << "the release of a long press is no click";

    Send(InputEvent::Kind::PointerDown, {540, 960});
    Seconds(0.2);
    Send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_EQ(clicks, 1) << "a short press still clicks";
    // Runs on well past the limit with the finger up, to show that a short press leaves no timer
    // behind that could still fire.
    Seconds(1);
    EXPECT_EQ(holdable.longPresses, 1);

    // Held and dragged away, or held while a screen locks input: no long press.
    Send(InputEvent::Kind::PointerDown, {540, 960});
    Send(InputEvent::Kind::PointerMove, {700, 960});
    Seconds(1);
    Send(InputEvent::Kind::PointerUp, {700, 960});
    Send(InputEvent::Kind::PointerDown, {540, 960});
    {
        // The lock lasts only for this block while the finger stays down. The second that passes
        // after it shows that a press interrupted by a lock is not taken up again once input
        // returns.
        InputLock lock = EventSystem::LockInput();
        Seconds(1);
    }
    Seconds(1);
    Send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_EQ(holdable.longPresses, 1);

    // What takes no long press keeps its click however long it is held.
    Send(InputEvent::Kind::PointerDown, {540, 400});
    // This button has no long-press handler on it, so twice the long-press time changes nothing
    // about its click.
    Seconds(1);
    Send(InputEvent::Kind::PointerUp, {540, 400});
    EXPECT_EQ(besideClicks, 1);
    EXPECT_EQ(holdable.longPresses, 1);
}

// Two screens lock input over each other; the one that gives its hold back, even twice, leaves
// the other's in place, and a press held when input is locked never becomes a click.
TEST_F(WidgetsTest, AScreenGivingInputBackCannotUndoAnotherScreensHold) {
    SceneObject& button = Add("kit/button_text", {540, 960});
    int clicks = 0;
    button.GetComponent<Button>()->onClick.Add(Forever, "clicks", [&] { ++clicks; });
    InputLock loading = EventSystem::LockInput();
    InputLock popup = EventSystem::LockInput();
    EXPECT_EQ(EventSystem::LockCount(), 2);
    // The second call has to do nothing. If each call lowered the count, it would go from 2 to 0
    // and input would return while the loading screen still holds it.
    popup.Release();
    popup.Release();
    EXPECT_FALSE(popup.Holds());
    EXPECT_TRUE(loading.Holds());
    EXPECT_FALSE(EventSystem::Enabled());
    Tap({540, 960});
    EXPECT_EQ(clicks, 0) << "the loading screen still holds input";
    {
        // Moving passes the single hold on without taking another: the source is left holding
        // nothing, and the end of this block releases the hold through the new owner.
        InputLock moved = std::move(loading);
        EXPECT_FALSE(loading.Holds());
        EXPECT_TRUE(moved.Holds());
    }
    EXPECT_TRUE(EventSystem::Enabled()) << "a lock gives its hold back as it ends";
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // The lock comes and goes between down and up, so input is enabled again at the release; only
    // the press having been dropped explains why there is no click.
    Send(InputEvent::Kind::PointerDown, {540, 960});
    InputLock late = EventSystem::LockInput();
    late.Release();
    Send(InputEvent::Kind::PointerUp, {540, 960});
    EXPECT_EQ(clicks, 1) << "the press was forgotten when input was locked";
    // This hold is taken before the reset and released after a newer one exists. With a bare
    // counter its release would take the newer hold's count from 1 to 0.
    InputLock stale = EventSystem::LockInput();
    EventSystem::Reset();
    EXPECT_FALSE(stale.Holds());
    InputLock fresh = EventSystem::LockInput();
    stale.Release();
    EXPECT_TRUE(fresh.Holds()) << "a hold from before a reset releases nothing after it";
}

TEST_F(WidgetsTest, ReleasedButtonsAndPoppingPopupsEachSoundOnce) {
    std::vector<std::string> heard;
    // The listener runs as a voice starts and notes the clip's name, which lets the test compare
    // sounds by name and by number.
    audio::AudioSystem::SetStartListener(
        [&](const audio::AudioVoice& voice) { heard.push_back(voice.Clip()->Name()); });
    SceneObject& button = Add("kit/button_text", {540, 300});
    Send(InputEvent::Kind::PointerDown, {540, 300});
    EXPECT_TRUE(heard.empty()) << "a press sounds on release";
    Send(InputEvent::Kind::PointerUp, {540, 300});
    EXPECT_EQ(heard, std::vector<std::string>{"kit/tap"});
    button.AddComponent<CanvasGroup>().SetInteractable(false);
    Tap({540, 300});
    EXPECT_EQ(heard.size(), 1u) << "a button that cannot be used is silent";

    heard.clear();
    // As a pool makes a screen and puts it away, and the flow shows it in the same frame.
    SceneObject& popup = AssetDatabase::Instantiate("kit/popup", &_page->GetTransform());
    // Instantiating already made the popup active once, so this is a second activation within the
    // same frame, yet a single sound is expected.
    popup.SetActive(false);
    popup.SetActive(true);
    EXPECT_EQ(heard, std::vector<std::string>{"kit/popup"});
    // This frame is what separates the two showings; without it the next activation would count as
    // part of the first one.
    Frames(1);
    popup.SetActive(false);
    popup.SetActive(true);
    EXPECT_EQ(heard.size(), 2u) << "shown again in a later frame, it pops again";
    // The listener holds a reference to the local vector and lives in static state, so it has to
    // be removed before the vector goes out of scope.
    audio::AudioSystem::SetStartListener(nullptr);
}

TEST_F(WidgetsTest, ACanvasGroupGreysTheButtonsBelowItAndOnlyThose) {
    // Builds a bare button from an Image and a Button; the Image is set as the target, the graphic
    // whose colour shows the button's state.
    const auto buttonUnder = [](SceneObject& parent, const char* name) -> Button& {
        SceneObject& object =
            SceneObject::Create(name, TypeOf<RectTransform>(), &parent.GetTransform());
        auto& image = object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.target = &image;
        return button;
    };
    const auto greyed = [](const Button& button) {
        // White counts as untinted, and any other colour as greyed.
        return button.target->GetColor() != render::Color{1, 1, 1, 1};
    };
    // A small group, and a deep screen with a hidden part.
    SceneObject& small =
        SceneObject::Create("Small", TypeOf<RectTransform>(), &_page->GetTransform());
    Button& inSmall = buttonUnder(small, "InSmall");
    SceneObject& screen =
        SceneObject::Create("Screen", TypeOf<RectTransform>(), &_page->GetTransform());
    SceneObject* deepest = &screen;
    // Puts forty levels between the group's object and the button, so that a search which gave up
    // after a few parents would miss the group.
    for (int i = 0; i < 40; ++i) {
        deepest = &SceneObject::Create("Level", TypeOf<RectTransform>(), &deepest->GetTransform());
    }
    Button& deep = buttonUnder(*deepest, "Deep");
    SceneObject& hidden =
        SceneObject::Create("Hidden", TypeOf<RectTransform>(), &screen.GetTransform());
    Button& inHidden = buttonUnder(hidden, "InHidden");
    // Switched off with its button already below it. The button is still expected to change
    // colour, so that it would look right when shown later.
    hidden.SetActive(false);
    Button& outside = buttonUnder(*_page, "Outside");

    const struct {
        SceneObject* group;
        std::vector<Button*> greyedBelow;
    } cases[] = {{&small, {&inSmall}}, {&screen, {&deep, &inHidden}}};
    // No frame runs between a change of the group and the checks, so the colour has to reach the
    // buttons as the group is set, including the inactive one. The button outside is a sibling of
    // both groups and must keep its colour.
    for (const auto& [group, below] : cases) {
        auto& canvasGroup = group->AddComponent<CanvasGroup>();
        canvasGroup.SetInteractable(false);
        for (Button* button : below)
            EXPECT_TRUE(greyed(*button)) << button->GetSceneObject().Name();
        EXPECT_FALSE(greyed(outside)) << group->Name();
        canvasGroup.SetInteractable(true);
        for (Button* button : below)
            EXPECT_FALSE(greyed(*button)) << button->GetSceneObject().Name();
    }
}

TEST_F(WidgetsTest, AButtonCallsTheMethodsItsDataBindsAndNamesABadBinding) {
    SceneObject& button = Add("kit/button_text", {540, 960});
    Shop& shop = _page->AddComponent<Shop>();
    // The list assigned below alternates bad and good entries, so both good calls arrive only if a
    // bad binding does not stop the ones after it.
    auto& bindings = button.GetComponent<Button>()->onClick.bindings;
    // The page is found above the button by its name; the bad ones are logged and skipped.
    bindings = {"Title:Text.Nothing", _page->Name() + ":Shop.Open", ".:Button.Click(x)",
                _page->Name() + ":Shop.OpenTab(gems)"};
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    Tap({540, 960});
    // The sink refers to the local error list, so it is removed as soon as the tap is over.
    Log::RemoveSink(sink);
    EXPECT_EQ(shop.opened, (std::vector<std::string>{"all", "gems"}));
    ASSERT_EQ(errors.size(), 2u);
    // The log has to quote the binding as the data spells it, so that whoever wrote the data can
    // find it.
    EXPECT_NE(errors[0].find("Title:Text.Nothing"), std::string::npos) << errors[0];
}

TEST_F(WidgetsTest, ASliderFollowsThePointerAndClampsWhatCodeGivesIt) {
    SceneObject& object = Add("kit/slider", {540, 960});
    auto& slider = *object.GetComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.Add(Forever, "seen", [&](float v) { seen.push_back(v); });
    const auto corners = static_cast<RectTransform&>(object.GetTransform()).WorldCorners();
    // Corner 0 is the lower left and corner 3 the lower right, so this point lies three quarters
    // along the width and should give about 0.75 on a range from 0 to 1.
    Tap({corners[0].x + (corners[3].x - corners[0].x) * 0.75f, 960});
    EXPECT_NEAR(slider.Value(), 0.75f, 0.01f);
    // NaN compares false with everything, so a clamp made only of comparisons may let it through;
    // here it has to end at 0, while infinity is simply too large and ends at 1.
    const std::pair<float, float> cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                                             {7, 1},
                                             {-1, 0},
                                             {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& [given, kept] : cases) {
        slider.SetValue(given);
        EXPECT_EQ(slider.Value(), kept) << given;
    }
    // With both ends equal, the usual (value - min) / (max - min) would be 0 / 0, which is NaN and
    // not the 0 expected here.
    slider.maxValue = slider.minValue;
    EXPECT_EQ(slider.NormalizedValue(), 0) << "an empty range is no division by zero";
    EXPECT_FALSE(seen.empty());
}

TEST_F(WidgetsTest, AScrollListGlidesOnAndSpringsBackPastItsEnds) {
    SceneObject& list = Add("kit/scroll_list", {540, 960});
    Transform& content = list.Find("Viewport/Content")->GetTransform();
    // Thirty rows make the content taller than the view, so there is a distance to scroll.
    for (int i = 0; i < 30; ++i) AssetDatabase::Instantiate("kit/counter_pill", &content);
    Frames(2);
    auto& view = *list.GetComponent<ScrollView>();
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-3) << "starts at the top";
    int changes = 0;
    view.onValueChanged.Add(Forever, "changes", [&](glm::vec2) { ++changes; });
    // The finger covers 50 points a frame, or 3000 a second, and lifts without stopping, which is
    // the speed the glide starts from.
    Drag({540, 700}, {540, 1000});
    const float released = view.VerticalNormalizedPosition();
    EXPECT_LT(released, 1);
    Frames(30);
    EXPECT_LT(view.VerticalNormalizedPosition(), released) << "inertia carries it on";
    Seconds(5);
    EXPECT_NEAR(view.Velocity().y, 0, 1e-3) << "and it comes to rest";
    // Pulled down past the top, it stretches less than the finger moved, then springs back.
    view.SetVerticalNormalizedPosition(1);
    Drag({540, 900}, {540, 500}, 8);
    // Read right after the release, before another frame can pull the list back. Values above 1
    // mean past the top, so the position is not clamped during the stretch.
    EXPECT_GT(view.VerticalNormalizedPosition(), 1);
    Seconds(2);
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-3);
    EXPECT_GT(changes, 0);
}

TEST_F(WidgetsTest, AnInputFieldTakesTypedCharactersUpToItsLimitAndEndsOnReturn) {
    SceneObject& object = Add("kit/input_field", {540, 960});
    auto& field = *object.GetComponent<InputField>();
    std::string ended;
    field.onEndEdit.Add(Forever, "ended", [&](std::string text) { ended = text; });
    EXPECT_TRUE(object.Find("Placeholder")->ActiveSelf());
    Tap({540, 960});
    ASSERT_TRUE(field.IsFocused());
    Key("", "Zoé");
    // Three characters are in already, so 13 of these fit and the rest are dropped: the event is
    // cut, not refused. The result is 16 characters but 18 bytes, so a limit counted in bytes
    // would have cut it earlier.
    Key("", " la très rapide!");  // 16 characters at most, counted as characters
    EXPECT_EQ(field.GetText(), "Zoé la très rapi");
    Key("Backspace");
    EXPECT_EQ(field.GetText(), "Zoé la très rap");
    int backs = 0;
    // Subscribed before Return is sent, so the count of exactly 1 further down also shows that
    // Return does not count as back.
    EventSystem::BackPressed().Add(Forever, "backs", [&] { ++backs; });
    Key("Return");
    EXPECT_EQ(ended, "Zoé la très rap");
    EXPECT_FALSE(field.IsFocused());
    Key("Escape");
    EXPECT_EQ(backs, 1) << "Escape is back once no field has the focus";
    // A line break is dropped from text set by code, as the field holds a single line.
    field.SetText("a\nb");
    EXPECT_EQ(field.GetText(), "ab");
    Tap({540, 960});
    Clipboard::SetText("Léa");
    // Built by hand because Key sets no modifier. The tap before it gives the field the focus
    // again, and the paste is expected after the text already there.
    InputEvent paste;
    paste.kind = InputEvent::Kind::KeyDown;
    paste.key = "V";
    paste.control = true;
    EventSystem::Dispatch(paste);
    EXPECT_EQ(field.GetText(), "abLéa");
}

TEST_F(WidgetsTest, APasswordFieldShowsADotForEachCharacterAndCopiesNothing) {
    SceneObject& object = Add("kit/input_field", {540, 960});
    auto& field = *object.GetComponent<InputField>();
    field.password = true;
    Tap({540, 960});
    Key("", "pässwörd");
    EXPECT_EQ(field.GetText(), "pässwörd");
    const std::string shown = object.Find("Text")->GetComponent<Text>()->GetText();
    EXPECT_EQ(shown.find("pässwörd"), std::string::npos) << shown;
    // Eight dots stand for eight characters, though ä and ö make the text ten bytes long.
    // Searching backwards from position 0 matches only at the start, so whatever the field shows
    // after the dots does not matter.
    EXPECT_EQ(shown.rfind("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022", 0), 0u) << shown;
    // A known text is put on the clipboard first, so that a copy writing the password, the dots or
    // nothing at all would each be noticed.
    Clipboard::SetText("before");
    InputEvent copy;
    copy.kind = InputEvent::Kind::KeyDown;
    copy.key = "C";
    copy.control = true;
    EventSystem::Dispatch(copy);
    EXPECT_EQ(Clipboard::Text(), "before");
}

TEST_F(WidgetsTest, ADropdownOpensInFrontAndChoosesByTap) {
    SceneObject& object = Add("kit/dropdown", {540, 1400});
    auto& dropdown = *object.GetComponent<Dropdown>();
    Tap({540, 1400});
    ASSERT_TRUE(dropdown.IsOpen());
    // Gives the opened list a frame to be laid out, as the item's corners are measured next to
    // find where to tap.
    Frames(1);
    SceneObject* second = object.Find("List/Item Français");
    ASSERT_NE(second, nullptr);
    const auto corners = static_cast<RectTransform&>(second->GetTransform()).WorldCorners();
    Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    // Values count from zero, so the second item is 1.
    EXPECT_EQ(dropdown.Value(), 1);
    Frames(1);
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(object.Find("Caption")->GetComponent<Text>()->GetText(), "Français");
    Tap({540, 1400});
    Tap({100, 100});  // outside the list: closes, keeps the value
    Frames(1);
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(dropdown.Value(), 1);
}

TEST_F(WidgetsTest, TabsKeepExactlyOneChosen) {
    SceneObject& tabs = Add("kit/tabs", {540, 960});
    // Joins the names of all toggles that are on: none gives an empty string, two give something
    // like "FirstThird". Comparing with a single name therefore proves that this tab is on and the
    // others are off.
    const auto on = [&] {
        std::string chosen;
        for (const char* name : {"First", "Second", "Third"}) {
            if (tabs.Find(name)->GetComponent<Toggle>()->IsOn()) chosen += name;
        }
        return chosen;
    };
    EXPECT_EQ(on(), "First");
    const auto corners =
        static_cast<RectTransform&>(tabs.Find("Third")->GetTransform()).WorldCorners();
    const glm::vec2 third{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Tap(third);
    EXPECT_EQ(on(), "Third");
    // A toggle on its own would switch off at a second tap; among tabs that would leave none
    // chosen.
    Tap(third);
    EXPECT_EQ(on(), "Third") << "the chosen tab stays chosen";
    EXPECT_FALSE(tabs.Find("First/Face/Chosen")->ActiveSelf());
}

}  // namespace
}  // namespace engine::ui

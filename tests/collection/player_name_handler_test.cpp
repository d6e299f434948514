// A champ's name tag over the race: it follows the champ on screen and stays whole inside the
// safe area, at every screen size.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "core/managers/test_game_manager.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "missions/vip/perks_manager.h"
#include "race/runtime/characters/player_name_handler.h"
#include "support/engine_test.h"
#include "ui/widgets/concealable_text.h"

namespace game {
namespace {

constexpr const char* kTagPrefab = "race/characters/name_tag";

class NameTagPlacement : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneObject& eye = engine::SceneObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<engine::render::Camera>();
        engine::SceneObject& layer = engine::SceneObject::Create(
            "NameTags", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        layer.AddComponent<engine::ui::Canvas>();
        layer.AddComponent<engine::ui::CanvasScaler>();
        layer.AddComponent<NameTagLayer>();
        champ = &engine::SceneObject::Create("Champ");
        tag = &champ->AddComponent<PlayerNameHandler>();
        tag->tagPrefab = kTagPrefab;
        tag->headOffset = {0, 0, 0};
        tag->SetPlayerName("TRAINER Pip", false, false);
    }
    void TearDown() override {
        engine::ui::Screen::SetSafeAreaInsets({0, 0, 0, 0});
        EngineTest::TearDown();
    }

    /// A frame, with the layout its drawing would run.
    static void Frame() {
        RunFrames(1);
        engine::ui::CanvasSystem::UpdateLayout();
    }
    /// The head's point on the screen, in pixels from the lower left.
    glm::vec2 OnScreen(glm::vec3 head) const {
        const glm::vec2 screen = engine::ui::Screen::Size();
        const glm::vec4 clip = camera->ViewProjection(screen.x / screen.y) * glm::vec4(head, 1);
        return (glm::vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen;
    }
    /// The drawn name's left, right, bottom and top edges in pixels, from the lower left. The
    /// layer's units are pixels over its scale: at 9:16 the screen's width over 1080.
    glm::vec4 NameEdges() const {
        engine::ui::RectTransform* shown = tag->Tag();
        engine::SceneObject& name = *shown->GetSceneObject().Find("Label/Default");
        const auto corners = name.GetComponent<engine::ui::RectTransform>()->WorldCorners();
        const float half = name.GetComponent<engine::ui::Text>()->PreferredWidth() / 2;
        const float middle = (corners[0].x + corners[3].x) / 2;
        const float bottom = shown->WorldCorners()[0].y;
        return glm::vec4(middle - half, middle + half, bottom, corners[1].y) *
               (engine::ui::Screen::Size().x / 1080);
    }

    engine::render::Camera* camera = nullptr;
    engine::SceneObject* champ = nullptr;
    PlayerNameHandler* tag = nullptr;
};

TEST_F(NameTagPlacement, ATagStaysWholeInsideTheSafeAreaAndGoesWithAChampFarOffIt) {
    struct Case {
        glm::vec2 screen;
        glm::vec4 insets;  // left, right, top, bottom, in pixels
    };
    const Case cases[] = {
        {{540, 960}, {0, 0, 0, 0}},
        {{1080, 1920}, {0, 0, 0, 0}},
        {{1080, 1920}, {40, 60, 120, 80}},
    };
    for (const auto& [screen, insets] : cases) {
        engine::ui::Screen::SetSize(screen);
        engine::ui::Screen::SetSafeAreaInsets(insets);
        const engine::ui::Rect safe = engine::ui::Screen::SafeArea();
        const std::string size =
            std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        int shown = 0;
        for (float x = -12; x <= 12; x += 0.5f) {
            for (float y : {-9.0f, -5.0f, 0.0f, 5.0f, 7.5f, 9.0f}) {
                champ->GetTransform().SetPosition({x, y, 0});
                Frame();
                const glm::vec2 head = OnScreen({x, y, 0});
                const bool headInside = safe.Contains(head);
                const bool active = tag->Tag()->GetSceneObject().ActiveSelf();
                if (headInside) EXPECT_TRUE(active) << size << " head " << x << ", " << y;
                if (!active) continue;
                ++shown;
                const glm::vec4 edges = NameEdges();
                const std::string where =
                    size + " champ at " + std::to_string(x) + ", " + std::to_string(y);
                EXPECT_GE(edges.x, safe.x - 0.5f) << where;
                EXPECT_LE(edges.y, safe.x + safe.width + 0.5f) << where;
                EXPECT_GE(edges.z, safe.y - 0.5f) << where;
                EXPECT_LE(edges.w, safe.y + safe.height + 0.5f) << where;
            }
        }
        EXPECT_GT(shown, 0) << size;

        // Far from every edge the tag stands just where the head is.
        champ->GetTransform().SetPosition({0, 0, 0});
        Frame();
        const glm::vec4 edges = NameEdges();
        EXPECT_NEAR((edges.x + edges.y) / 2, OnScreen({0, 0, 0}).x, 0.5f) << size;
        EXPECT_NEAR(edges.z, OnScreen({0, 0, 0}).y, 0.5f) << size;

        // A champ well off the screen's side shows no tag pinned to the edge.
        champ->GetTransform().SetPosition({60, 0, 0});
        Frame();
        EXPECT_FALSE(tag->Tag()->GetSceneObject().ActiveSelf()) << size;
    }
}

// A champ that bobs across the line where its tag goes, frame after frame, keeps its tag as it
// was, shown or hidden, rather than making it blink.
TEST_F(NameTagPlacement, AChampBobbingAtTheScreensEdgeDoesNotMakeItsTagBlink) {
    engine::ui::Screen::SetSize({540, 960});
    const auto shown = [&] { return tag->Tag()->GetSceneObject().ActiveSelf(); };
    float x = 0;
    champ->GetTransform().SetPosition({x, 0, 0});
    Frame();
    ASSERT_TRUE(shown());
    constexpr float kStep = 0.02f;  // world units, a few canvas units at this size
    while (shown() && x < 30) {
        x += kStep;
        champ->GetTransform().SetPosition({x, 0, 0});
        Frame();
    }
    ASSERT_FALSE(shown()) << "the tag goes once its champ is off the screen";
    int changes = 0;
    bool was = shown();
    for (int frame = 0; frame < 20; ++frame) {
        champ->GetTransform().SetPosition({x - (frame % 2) * kStep, 0, 0});
        Frame();
        changes += shown() != was;
        was = shown();
    }
    EXPECT_EQ(changes, 0) << "hidden at the line, and one step back in";

    // Coming back, the tag shows again at the line where a hidden one comes, and stays while
    // its champ bobs there.
    while (!shown() && x > 0) {
        x -= kStep;
        champ->GetTransform().SetPosition({x, 0, 0});
        Frame();
    }
    ASSERT_TRUE(shown());
    for (int frame = 0; frame < 20; ++frame) {
        champ->GetTransform().SetPosition({x + (frame % 2) * kStep, 0, 0});
        Frame();
        EXPECT_TRUE(shown()) << frame;
    }
}

TEST_F(NameTagPlacement, InTheFrameOfAResizeTheTagStandsOverTheHeadAtTheNewSize) {
    champ->GetTransform().SetPosition({2, 3, 0});
    for (const glm::vec2 screen :
         {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(540, 960)}) {
        // The canvas fits a new size only at the layout that follows the frame's placing.
        engine::ui::Screen::SetSize(screen);
        Frame();
        ASSERT_TRUE(tag->Tag()->GetSceneObject().ActiveSelf()) << screen.x;
        const glm::vec4 edges = NameEdges();
        EXPECT_NEAR((edges.x + edges.y) / 2, OnScreen({2, 3, 0}).x, 0.5f) << screen.x;
        EXPECT_NEAR(edges.z, OnScreen({2, 3, 0}).y, 0.5f) << screen.x;
    }
}

TEST_F(NameTagPlacement, TagsOfChampsSideBySideStackRatherThanCoverEachOtherInsideTheSafeArea) {
    engine::ui::Screen::SetSize({540, 960});
    // Three champs close together far down the track, as on the line before a race starts.
    std::vector<engine::SceneObject*> champs{champ};
    std::vector<PlayerNameHandler*> tags{tag};
    for (int rival = 0; rival < 2; ++rival) {
        engine::SceneObject& other = engine::SceneObject::Create("Rival");
        auto& handler = other.AddComponent<PlayerNameHandler>();
        handler.tagPrefab = kTagPrefab;
        handler.headOffset = {0, 0, 0};
        handler.SetPlayerName("Sunny and Dash", false, false);
        champs.push_back(&other);
        tags.push_back(&handler);
    }
    const float pixels = 540.0f / 1080;
    const auto place = [&](float y) {
        const float xs[] = {0, 0.4f, -0.4f};
        for (size_t i = 0; i < champs.size(); ++i)
            champs[i]->GetTransform().SetPosition({xs[i], y, 30});
        for (int frame = 0; frame < 3; ++frame) Frame();
    };
    const auto labelBox = [](PlayerNameHandler* handler) {
        return handler->Tag()
            ->GetSceneObject()
            .Find("Label/Default")
            ->GetComponent<engine::ui::RectTransform>()
            ->WorldCorners();
    };
    const auto apartAndInside = [&](const std::string& where) {
        const engine::ui::Rect safe = engine::ui::Screen::SafeArea();
        std::vector<std::array<glm::vec3, 4>> boxes;
        for (PlayerNameHandler* handler : tags) {
            ASSERT_TRUE(handler->Tag()->GetSceneObject().ActiveSelf()) << where;
            boxes.push_back(labelBox(handler));
            EXPECT_LE(boxes.back()[1].y * pixels, safe.y + safe.height + 0.5f) << where;
            EXPECT_GE(boxes.back()[0].y * pixels, safe.y - 0.5f) << where;
        }
        for (size_t a = 0; a < boxes.size(); ++a) {
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const bool apart =
                    boxes[a][1].y <= boxes[b][0].y + 0.5f || boxes[b][1].y <= boxes[a][0].y + 0.5f;
                EXPECT_TRUE(apart) << where << ": tags " << a << " and " << b << " overlap";
            }
        }
    };

    place(0);
    apartAndInside("far down the track");
    // The first tag placed keeps its place over its champ's head; the others go above it.
    EXPECT_NEAR(tag->Tag()->WorldCorners()[0].y * pixels, OnScreen({0, 0, 30}).y, 0.5f);
    EXPECT_GT(labelBox(tags[1])[0].y, labelBox(tag)[0].y);

    // Seen from low, as the introduction flies over the course, the champs stand just under the
    // top of the safe area: stacking up would push the names off it, under the top buttons.
    for (const glm::vec4 insets : {glm::vec4(0), glm::vec4(0, 0, 120, 0)}) {
        engine::ui::Screen::SetSafeAreaInsets(insets);
        const engine::ui::Rect safe = engine::ui::Screen::SafeArea();
        float y = 0;
        while (OnScreen({0, y + 0.25f, 30}).y < safe.y + safe.height - 60) y += 0.25f;
        place(y);
        apartAndInside("under the top, inset " + std::to_string(int(insets.z)));
        EXPECT_LT(labelBox(tags[1])[0].y, labelBox(tag)[0].y) << "the stack grows downwards";
    }
}

TEST_F(NameTagPlacement, NamesKeepOutOfTheScreensTopCornerButtonsAndTheRoomAboveThem) {
    engine::ui::Screen::SetSize({540, 960});
    // The race's buttons in the top right corner, on a screen canvas of their own.
    engine::SceneObject& hud =
        engine::SceneObject::Create("Hud", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    hud.AddComponent<engine::ui::Canvas>().SetSortingOrder(10);
    hud.AddComponent<engine::ui::CanvasScaler>();
    engine::SceneObject& buttons = engine::SceneObject::Create(
        "Buttons", engine::TypeOf<engine::ui::RectTransform>(), &hud.GetTransform());
    auto& rect = *buttons.GetComponent<engine::ui::RectTransform>();
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetAnchoredPosition({-48, -264});
    rect.SetSizeDelta({312, 144});
    auto& clearance = buttons.AddComponent<NameTagClearance>();
    clearance.upToTheTop = true;
    engine::ui::CanvasSystem::UpdateLayout();
    const engine::render::ClipRect kept = engine::ui::CanvasSystem::PixelsOf(rect, rect.GetRect());
    ASSERT_FALSE(kept.Empty());

    // A champ whose name would fall on the buttons, then one whose name would stand above them.
    const float middle = (kept.x0 + kept.x1) / 2;
    for (const float headY : {960 - kept.y1 - 20, 960 - kept.y0 + 40}) {
        float x = 0;
        while (OnScreen({x + 0.05f, 0, 0}).x < middle) x += 0.05f;
        float y = 0;
        while (OnScreen({x, y + 0.05f, 0}).y < headY) y += 0.05f;
        champ->GetTransform().SetPosition({x, y, 0});
        for (int frame = 0; frame < 2; ++frame) Frame();
        const std::string where = "head " + std::to_string(int(960 - headY)) + " px down";
        ASSERT_TRUE(tag->Tag()->GetSceneObject().ActiveSelf()) << where;
        // The buttons' room reaches the screen's top: the name goes down under the buttons.
        const glm::vec4 edges = NameEdges();
        EXPECT_LE(edges.w, 960 - kept.y1 + 0.5f) << where;
        EXPECT_GT(edges.y, kept.x0) << where << ": the name stays over its champ";
    }

    // In the frame of a resize, the buttons are where the new size puts them.
    engine::ui::Screen::SetSize({1080, 1920});
    Frame();
    const engine::render::ClipRect large = engine::ui::CanvasSystem::PixelsOf(rect, rect.GetRect());
    EXPECT_LE(NameEdges().w, 1920 - large.y1 + 0.5f);
    engine::ui::Screen::SetSize({540, 960});
    Frame();

    // Without the clearance a name stands over its champ's head, on the buttons or not.
    clearance.SetEnabled(false);
    for (int frame = 0; frame < 2; ++frame) Frame();
    EXPECT_GT(NameEdges().z, 960 - kept.y1);
    engine::Object::DestroyImmediate(&hud);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A racer's name in its three looks: one shows at a time, the golden one only while the season
// offers the golden-name perk, in a made tag as in labels given in place.
class NameLooks : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &engine::SceneObject::Create("Game");
        gameManager = &root->AddComponent<TestGameManager>();
        perks = &engine::New<missions::PerksManager>();
        gameManager->RegisterManager(*perks);
        engine::SceneObject& layer = engine::SceneObject::Create(
            "NameTags", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        layer.AddComponent<engine::ui::Canvas>();
        layer.AddComponent<NameTagLayer>();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(perks);
        engine::Object::DestroyImmediate(root);
        EngineTest::TearDown();
    }
    void OfferGoldenNames(bool offered) {
        perks->GetPerk<missions::GoldenNamePerk>()->SetIsAvailableInCurrentSeason(offered);
    }
    /// A row whose three labels are its own children.
    PlayerNameHandler& InPlace() {
        engine::SceneObject& row = engine::SceneObject::Create(
            "Row", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        auto& handler = row.AddComponent<PlayerNameHandler>();
        const auto label = [&row](const char* name) {
            engine::SceneObject& object = engine::SceneObject::Create(
                name, engine::TypeOf<engine::ui::RectTransform>(), &row.GetTransform());
            object.AddComponent<engine::ui::Text>();
            object.AddComponent<engine::ui::CanvasGroup>().SetAlpha(0);
            return &object.AddComponent<ui::ConcealableText>();
        };
        handler.defaultName = label("Default");
        handler.onlineName = label("Online");
        handler.vipName = label("Vip");
        return handler;
    }
    PlayerNameHandler& OverAChamp() {
        auto& handler = engine::SceneObject::Create("Champ").AddComponent<PlayerNameHandler>();
        handler.tagPrefab = kTagPrefab;
        return handler;
    }
    /// The names of the looks that show.
    static std::vector<std::string> Shown(PlayerNameHandler& handler) {
        std::vector<std::string> shown;
        for (const auto& label : handler.AllText()) {
            if (label->IsShown()) shown.push_back(label->GetSceneObject().Name());
        }
        return shown;
    }

    engine::SceneObject* root = nullptr;
    TestGameManager* gameManager = nullptr;
    missions::PerksManager* perks = nullptr;
};

TEST_F(NameLooks, OneLookShowsAndTheGoldenOneOnlyWhileThePerkIsOffered) {
    struct Case {
        bool isVip, isOnline, perkOffered;
        const char* look;
    };
    const Case cases[] = {
        {false, false, true, "Default"}, {false, true, true, "Online"},
        {true, false, true, "Vip"},      {true, true, true, "Vip"},
        {true, true, false, "Online"},   {true, false, false, "Default"},
    };
    for (PlayerNameHandler* handler : {&InPlace(), &OverAChamp()}) {
        const std::string where = handler->tagPrefab.empty() ? "in place" : "over a champ";
        ASSERT_EQ(handler->AllText().size(), 3u) << where;
        for (const auto& [isVip, isOnline, perkOffered, look] : cases) {
            OfferGoldenNames(perkOffered);
            handler->SetPlayerName("Pip" + std::string(look), isVip, isOnline);
            EXPECT_EQ(Shown(*handler), std::vector<std::string>{look}) << where << " " << look;
            ASSERT_NE(handler->ActiveText(), nullptr);
            EXPECT_EQ(handler->ActiveText()->Label()->GetText(), "Pip" + std::string(look));
            EXPECT_TRUE(handler->ActiveText()->Group()->Interactable());
        }
        handler->Hide();
        EXPECT_TRUE(Shown(*handler).empty()) << where;
        handler->Show(true);
        EXPECT_EQ(Shown(*handler).size(), 1u) << where;
    }
}

TEST_F(NameLooks, ShowingBeforeAnyNameShowsNothingAndATermKeyShowsTranslated) {
    PlayerNameHandler& handler = InPlace();
    handler.Show(true);
    EXPECT_TRUE(Shown(handler).empty());
    EXPECT_EQ(handler.ActiveText(), nullptr);
    handler.SetPlayerName("DEFAULT_NAME", false, false);
    for (const auto& label : handler.AllText()) {
        if (label.Get() == handler.ActiveText()) continue;
        EXPECT_FALSE(label->Group()->Interactable()) << label->GetSceneObject().Name();
        EXPECT_FALSE(label->Group()->BlocksRaycasts()) << label->GetSceneObject().Name();
    }
    EXPECT_EQ(handler.ActiveText()->Label()->GetText(), engine::Terms::Get("DEFAULT_NAME"));
    EXPECT_NE(handler.ActiveText()->Label()->GetText(), "DEFAULT_NAME");
}

}  // namespace
}  // namespace game

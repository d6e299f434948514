// The redirection popup with the game's screens and data: which places it lists for an item and
// in what order, when it lists none, how it sizes itself, and what its panels and modules show.
#include <gtest/gtest.h>

#include <any>

#include "engine/assets/addressables.h"
#include "engine/render/world_components.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/gadgets_fixture.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "rewards/displayer/sub_displayers.h"
#include "shell/redirection/redirection_info.h"
#include "shell/redirection/redirection_modules.h"
#include "shell/redirection/redirection_popup_ui.h"
#include "shell/redirection/small_redirection_text_handler.h"
#include "shell_fixture.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game {
namespace {

using shell::ARedirectionModuleUI;
using shell::RedirectionPopupUI;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

/// A gadget whose tokens are the given count (0 leaves it locked).
std::shared_ptr<Equipment> Gadget(const std::string& id, int tokens) {
    auto gadget = std::make_shared<Equipment>(0, id, nullptr, "", "", "", "", "", false, "", "");
    // Ownership is decided by this answer: a count for the gadget's own id when there are tokens,
    // and nothing for zero tokens or another id. With 3 tokens, gadget_shoes answers 3 and
    // gadget_rocket nothing.
    gadget->SetInventory([id, tokens](const std::string& item) -> std::optional<int64_t> {
        if (item == id && tokens > 0) return tokens;
        return std::nullopt;
    });
    return gadget;
}

// Writes one row of the redirection table as JSON, with the priority as a number and the rest as
// strings. Nothing is escaped, so the arguments must hold no quotes or backslashes. Target and
// requirement are written even when empty, so each row has all five keys.
std::string Row(int priority, const std::string& resource, const std::string& kind,
                const std::string& target = "", const std::string& requirement = "") {
    return R"({"PRIORITY":)" + std::to_string(priority) + R"(,"RESOURCE_ID":")" + resource +
           R"(","REDIRECTION_TYPE":")" + kind + R"(","TARGET_ID":")" + target +
           R"(","REQUIREMENT_ID":")" + requirement + R"("})";
}

// Puts a comma before each row but the first, so an empty list gives a valid empty array.
std::string Rows(const std::vector<std::string>& rows) {
    std::string json = "[";
    for (size_t i = 0; i < rows.size(); ++i) json += (i ? "," : "") + rows[i];
    return json + "]";
}

// Both bases bring a SetUp and a TearDown, so the overrides name each base they call; leaving one
// out would skip that half of the setup.
class RedirectionTest : public testing::TypedInventoryTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        FlowScreens::SetUp();
    }
    // Undoes the setup in reverse: the loaded data goes first, then the screens, then the
    // inventory they were set up on.
    void TearDown() override {
        data.reset();
        FlowScreens::TearDown();
        TypedInventoryTest::TearDown();
    }
    // Replaces the redirection table in the shipped document, so the names and texts of chests and
    // gadgets remain the game's own. Call it before opening the popup. A second call in one test
    // builds the new data before it releases the old.
    void LoadRows(const std::vector<std::string>& rows) {
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument({{"game_data.REDIRECTIONS", Rows(rows)}}));
    }
    /// The popup opened over the lobby, where it lists the places of an item not owned.
    RedirectionPopupUI& Open(Payload payload, bool overLobby = true) {
        // The lobby has to be there first, because the popup lists places according to the screen
        // it is opened over. Passing false leaves it out and shows the item by itself.
        if (overLobby) {
            UIFlowManager::OpenElement(UIIds::LobbyPage);
            RunFrames(2);
        }
        UIFlowManager::OpenElement(UIIds::RedirectionPopup, std::move(payload),
                                   uiflow::OpenType::STACK);
        // The popup gets some frames to open and lay itself out before its component is looked up
        // and its sizes are read.
        RunFrames(3);
        auto* popup = ScreenComponent<RedirectionPopupUI>(UIIds::RedirectionPopup);
        EXPECT_TRUE(popup);
        return *popup;
    }
    // Writes each module as its analytics type and target, in the order shown, so one comparison
    // covers both choice and order. The type is the analytics name and not the one in the row: a
    // row of kind xp road reads as xproad.
    static std::vector<std::string> Kinds(const RedirectionPopupUI& popup) {
        std::vector<std::string> kinds;
        for (ARedirectionModuleUI* module : popup.ShownModules())
            kinds.push_back(module->AnalyticsRedirectionTypeString() + ":" +
                            module->Row().TargetId());
        return kinds;
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
};

// The rows are given out of order. Of the rocket's priorities 5, 1, 3 and 2, the last falls away
// with its unmet requirement, which leaves 1, 3, 5; the row of the shoes belongs to another item.
TEST_F(RedirectionTest, ALockedGadgetListsItsPlacesByPriorityAndSkipsUnmetRequirements) {
    LoadRows({Row(5, "gadget_rocket", "chest", "chest_gold"),
              Row(1, "gadget_rocket", "trophies", "500"), Row(3, "gadget_rocket", "xp road", "4"),
              Row(2, "gadget_rocket", "basic chests", "", "req_trophies_1000"),
              Row(1, "gadget_shoes", "trophies", "20")});
    RedirectionPopupUI& popup = Open(Payload::Share(Gadget("gadget_rocket", 0)));
    EXPECT_EQ(Kinds(popup),
              (std::vector<std::string>{"trophies:500", "xproad:4", "chest:chest_gold"}));
    EXPECT_EQ(popup.ShownRedirections(), 3);
    EXPECT_FALSE(popup.IsOwned());
    EXPECT_TRUE(popup.redirectionsTitleHolder->ActiveSelf());
    EXPECT_TRUE(popup.scrollRect->ActiveSelf());

    // The values are held as std::any, so each cast must name the exact stored type; another type
    // throws and fails the test.
    const auto analytics = popup.OnOpenAnalytics(Payload::Share(Gadget("gadget_rocket", 0)));
    EXPECT_TRUE(std::any_cast<bool>(analytics->at("is_redirection_available")));
    EXPECT_EQ(std::any_cast<std::string>(analytics->at("item_type")), "Gadget");
    EXPECT_EQ(std::any_cast<std::string>(analytics->at("item_id")), "gadget_rocket");
}

TEST_F(RedirectionTest, WithoutAShownPlaceThePlaceholderStandsAlone) {
    // No rows, only a requirement that fails, only a kind without a module, a bad target.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {Row(1, "gadget_rocket", "trophies", "500", "req_trophies_1000")},
        {Row(1, "gadget_rocket", "trophies", "many")},
    };
    // Each case loads its own rows and opens the screens afresh, so the closing steps at the end
    // of the loop are part of the test.
    for (const auto& rows : cases) {
        LoadRows(rows);
        testing::ErrorLog errors;
        RedirectionPopupUI& popup = Open(Payload::Share(Gadget("gadget_rocket", 0)));
        EXPECT_TRUE(popup.ShownModules().empty()) << rows.size();
        // The placeholder counts as one shown redirection although it is not among the modules,
        // and it is the container's single child. An item that shows no list at all counts 0
        // instead.
        EXPECT_EQ(popup.ShownRedirections(), 1);
        EXPECT_TRUE(popup.modulesContainer->GetSceneObject().GetTransform().ChildCount() == 1);
        EXPECT_TRUE(popup.scrollRect->ActiveSelf());
        // The popup is closed before the lobby it stands on, and the frames let both go before the
        // next case opens them again.
        UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
        UIFlowManager::CloseElement(UIIds::LobbyPage);
        RunFrames(2);
    }
}

// Both gadgets have a row without a requirement, so an empty list comes from ownership in the
// first half and from the missing lobby in the second, not from a lack of places.
TEST_F(RedirectionTest, OwnedOrOutsideAListScreenTheItemStandsWithoutPlaces) {
    LoadRows({Row(1, "gadget_shoes", "trophies", "20"), Row(1, "gadget_rocket", "trophies", "20")});
    RedirectionPopupUI& owned = Open(Payload::Share(Gadget("gadget_shoes", 3)));
    EXPECT_TRUE(owned.IsOwned());
    // Zero and not one: for an owned item the whole list is hidden, so the placeholder is not
    // shown either.
    EXPECT_EQ(owned.ShownRedirections(), 0);
    EXPECT_FALSE(owned.scrollRect->ActiveSelf());
    EXPECT_FALSE(owned.redirectionsTitleHolder->ActiveSelf());
    const auto analytics = owned.OnOpenAnalytics(Payload::Share(Gadget("gadget_shoes", 3)));
    EXPECT_TRUE(std::any_cast<bool>(analytics->at("is_owned")));
    // The lobby has to be gone before the second half, or the locked rocket would be opened over
    // it and list its place.
    UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
    UIFlowManager::CloseElement(UIIds::LobbyPage);
    RunFrames(2);

    RedirectionPopupUI& alone = Open(Payload::Share(Gadget("gadget_rocket", 0)), false);
    EXPECT_FALSE(alone.IsShowingRedirections());
    EXPECT_FALSE(alone.scrollRect->ActiveSelf());
    RunFrames(3);
    // The frame holds the panel, the panels below the list and the margins, nothing more.
    float below = 0;
    // An inactive holder takes no room in the frame, so its height must stay out of the sum.
    for (const auto& holder : alone.holdersUnderScrollView)
        if (holder->GetSceneObject().ActiveSelf()) below += holder->Size().y;
    // The margin counts twice, above and below. The space before the list has no term here, since
    // the list is hidden.
    EXPECT_FLOAT_EQ(alone.popupRectTransform->Size().y,
                    alone.CurrentInfo()->RedirectionInfoHeight() + below + 2 * alone.margins);
}

// Four places are one more than the list shows in full, which is the smallest number that makes it
// scroll.
TEST_F(RedirectionTest, PastThreeModulesTheNextPeeksOutOfTheList) {
    LoadRows(
        {Row(1, "gadget_rocket", "trophies", "100"), Row(2, "gadget_rocket", "trophies", "200"),
         Row(3, "gadget_rocket", "trophies", "300"), Row(4, "gadget_rocket", "trophies", "400")});
    RedirectionPopupUI& popup = Open(Payload::Share(Gadget("gadget_rocket", 0)));
    ASSERT_EQ(popup.ShownRedirections(), 4);
    // The first module's height stands for all of them, as the rows are of the same kind.
    const float module = popup.ShownModules()[0]
                             ->GetSceneObject()
                             .GetComponent<engine::ui::RectTransform>()
                             ->Size()
                             .y;
    // This height is the sum of the modules alone; the gaps between them are added separately
    // below.
    EXPECT_FLOAT_EQ(popup.DisplayedRedirectionsHeight(), 3 * module);
    RunFrames(3);
    float below = 0;
    for (const auto& holder : popup.holdersUnderScrollView)
        if (holder->GetSceneObject().ActiveSelf()) below += holder->Size().y;
    // From top to bottom: the item's panel, the space before the list, three modules with the two
    // gaps between them, the strip in which the fourth peeks out, the panels below and both
    // margins.
    const float expected = popup.CurrentInfo()->RedirectionInfoHeight() +
                           popup.spaceBeforeRedirections + 3 * module +
                           2 * popup.modulesLayoutGroup->Spacing() + popup.teasingScrollHeight +
                           below + 2 * popup.margins;
    // A frame taller than the screen keeps its close button on it: the list gives up the rest.
    const float room = root->GetComponent<engine::ui::RectTransform>()->Size().y - 2 * 96;
    // On a root 1920 high the room is 1920 - 192 = 1728: an expected height of 1500 would stand,
    // and one of 1800 would be cut to 1728.
    EXPECT_FLOAT_EQ(popup.popupRectTransform->Size().y, std::min(expected, room));
}

// The second row belongs to the chest itself, so the popup has a place to list once it has moved
// on from the gadget to the chest.
TEST_F(RedirectionTest, TheChestModuleOpensTheChestOverTheGadget) {
    LoadRows(
        {Row(1, "gadget_rocket", "chest", "chest_gold"), Row(1, "chest_gold", "xp road", "x")});
    RedirectionPopupUI& popup = Open(Payload::Share(Gadget("gadget_rocket", 0)));
    ASSERT_EQ(popup.ShownModules().size(), 1u);
    EXPECT_EQ(popup.ShownModules()[0]->titleText->GetText(), "Golden Chest");
    popup.ShownModules()[0]->OnClick();
    RunFrames(3);
    EXPECT_TRUE(IsOpen(UIIds::RedirectionPopup));
    // The reference taken before the click is still the one to ask: the open popup takes on the
    // chest in place.
    EXPECT_EQ(popup.CurrentResourceId(), "chest_gold");
    // The cast gives null for any other kind of panel, so this shows that the gadget's panel was
    // exchanged and not just its texts.
    ASSERT_TRUE(dynamic_cast<shell::ChestRedirectionInfo*>(popup.CurrentInfo()));
    EXPECT_EQ(popup.CurrentInfo()->itemNameText->GetText(), "Golden Chest");
    // A target that is not a level leads to the road at any level.
    ASSERT_EQ(popup.ShownModules().size(), 1u);
    EXPECT_EQ(popup.ShownModules()[0]->descriptionText->GetText(), "Climb the XP road");
}

// Such places are still listed as modules. Clicking one neither leads anywhere nor closes the
// popup; the player gets a message instead.
TEST_F(RedirectionTest, APlaceThatIsNotOpenNowAnswersWithAFlyingText) {
    LoadRows({Row(1, "gadget_rocket", "event"), Row(2, "gadget_rocket", "black market")});
    // Derives from the engine's Object so that it can be registered on the bus, and keeps the
    // messages in the order they arrive.
    struct Heard : engine::Object {
        std::vector<std::string> texts;
        void Text(FlyingTextEvent event) { texts.push_back(event.message); }
    };
    Heard& heard = engine::New<Heard>();
    Bus().AddListener(&heard, &Heard::Text);
    RedirectionPopupUI& popup = Open(Payload::Share(Gadget("gadget_rocket", 0)));
    ASSERT_EQ(popup.ShownModules().size(), 2u);
    EXPECT_EQ(popup.ShownModules()[0]->titleText->GetText(), "Coming soon");
    // The modules are clicked in list order, event first, and the expected texts below rely on
    // that order.
    for (ARedirectionModuleUI* module : popup.ShownModules()) module->OnClick();
    RunFrames(1);
    EXPECT_EQ(heard.texts, (std::vector<std::string>{"No event gives it right now.",
                                                     "Not in today's deals. Come back tomorrow!"}));
    EXPECT_TRUE(IsOpen(UIIds::RedirectionPopup));
    // The listener leaves the bus before it is destroyed, so that no later event is sent to an
    // object that is gone.
    Bus().RemoveListener(&heard, &Heard::Text);
    engine::Object::DestroyImmediate(&heard);
}

// Opens the popup directly, because the Open helper expects a popup component to be there and
// returns a reference to it.
TEST_F(RedirectionTest, ABadPayloadIsLoggedAndShowsNothing) {
    LoadRows({});
    // Has to exist before the popup opens, since the message it looks for is logged during the
    // opening.
    testing::ErrorLog errors;
    UIFlowManager::OpenElement(UIIds::RedirectionPopup, Payload::Of(42), uiflow::OpenType::STACK);
    RunFrames(3);
    EXPECT_TRUE(errors.Contains("Unknown payload type"));
    EXPECT_FALSE(IsOpen(UIIds::RedirectionPopup));
}

// The text is worked out from the rows alone, with no popup open. For gadget_wings the shop at
// priority 3 loses to the daily race at 4, because the latter is an event; gadget_gills has no row
// and gets an empty text.
TEST_F(RedirectionTest, TheShortTextTellsTheFirstPlaceAnEventFirst) {
    LoadRows({Row(1, "gadget_rocket", "trophies", "500"), Row(2, "gadget_rocket", "event"),
              Row(1, "gadget_shoes", "trophies", "20", "req_trophies_1000"),
              Row(3, "gadget_wings", "shop"), Row(4, "gadget_wings", "event dailyrace"),
              Row(1, "chest_gold", "xp road", "4")});
    const std::pair<const char*, const char*> cases[] = {
        // An event beats a place of higher priority; requirements play no part.
        {"gadget_rocket", "In events"},
        {"gadget_shoes", "At 20 trophies"},
        {"gadget_wings", "In the daily race"},
        {"chest_gold", "On the XP road"},
        {"gadget_gills", ""},
    };
    for (const auto& [resource, text] : cases)
        EXPECT_EQ(shell::SmallRedirectionTextHandler::GetSmallRedirectionText(resource), text)
            << resource;
}

/// Taps on shown resources, with the real gadgets and the game's screens.
class RedirectionFromTapsTest : public testing::GadgetsTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        FlowScreens::SetUp();
        // Registered last, after both bases are set up, so the screens can reach the real gadgets
        // through the game manager.
        gameManager->RegisterManager(*gadgets);
    }
    // The screens go first, while the gadgets they use still exist.
    void TearDown() override {
        FlowScreens::TearDown();
        GadgetsTest::TearDown();
    }
};

TEST_F(RedirectionFromTapsTest, ATappedItemOpensWhereItIsFoundAndOtherResourcesDoNot) {
    auto& holder = engine::SceneObject::Create("Displayer", &root->GetTransform());
    // One displayer serves all taps; each Setup replaces the resource of the one before.
    auto& tap = holder.AddComponent<rewards::ButtonDisplayer>();
    // Every gadget kind stands for its gadget; a chest for its row.
    const std::pair<ResourcePtr, const char*> items[] = {
        {InventoryResourceFactory::ResourceFromResourceId("gadget_rocket", 1), "gadget_rocket"},
        {std::make_shared<EquipmentLevelInventoryResource>("gadget_rocket", 1), "gadget_rocket"},
        {std::make_shared<EquipmentAvailabilityInventoryResource>("gadget_wings", 1),
         "gadget_wings"},
        {InventoryResourceFactory::ResourceFromResourceId("chest_gold", 1), "chest_gold"},
    };
    for (const auto& [resource, shown] : items) {
        ASSERT_TRUE(resource) << shown;
        // The last argument decides whether the button answers taps; the same gadget is set up
        // with false further down.
        tap.Setup(resource, {}, true);
        tap.OnResourceClicked();
        RunFrames(3);
        auto* popup = ScreenComponent<RedirectionPopupUI>(UIIds::RedirectionPopup);
        ASSERT_TRUE(popup && IsOpen(UIIds::RedirectionPopup)) << resource->ResourceId();
        // The popup names the item and not the resource that was tapped: a level or an
        // availability of a gadget has to lead to the gadget's id.
        EXPECT_EQ(popup->CurrentResourceId(), shown) << resource->ResourceId();
        UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
        // The popup gets time to finish closing, so that the next round's check cannot be met by
        // the popup of this one.
        RunFrames(40);
    }
    // A currency stands for no item; without a tooltip origin its tap shows nothing. An inactive
    // button does nothing at all.
    tap.Setup(InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10), {},
              true);
    tap.OnResourceClicked();
    // The loop has shown that this resource opens the popup when active, so here the inactive flag
    // is what keeps it closed.
    tap.Setup(InventoryResourceFactory::ResourceFromResourceId("gadget_rocket", 1), {}, false);
    tap.OnResourceClicked();
    RunFrames(3);
    EXPECT_FALSE(IsOpen(UIIds::RedirectionPopup));
    EXPECT_FALSE(IsOpen(UIIds::Tooltip));
}

/// The gadget's look that a champ view's model wears: each copy with the bone it sits on.
std::vector<std::pair<std::string, bool>> LookOf(const engine::Transform& node) {
    // Walks the tree below the node depth first and leaves the node itself out. An entry reads
    // like GadgetLook_gadget_rocket on Back, and its flag also turns false when a parent is
    // inactive.
    std::vector<std::pair<std::string, bool>> found;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const engine::Transform* child = node.Child(i);
        // A child slot may be empty and is skipped.
        if (!child) continue;
        const engine::SceneObject& object = child->GetSceneObject();
        if (object.Name().starts_with("GadgetLook_"))
            found.emplace_back(object.Name() + " on " + node.GetSceneObject().Name(),
                               object.ActiveInHierarchy());
        // The search goes on below a look as well, so a copy nested in another one would be
        // reported too. Entries follow child order, which is why the expected lists name the left
        // leg before the right.
        for (auto& deeper : LookOf(*child)) found.push_back(std::move(deeper));
    }
    return found;
}

// Both managers are registered and given a frame before the first popup opens, because the panel
// borrows its champ view from one and the gadget's look has to be put on that view.
TEST_F(RedirectionFromTapsTest, AGadgetsPanelShowsTheChampWearingItAndGivesItBackAtClose) {
    engine::SceneObject& characters =
        engine::Addressables::Instantiate("race/characters/characters");
    characters.SetActive(true);
    auto* views = characters.Find("ChampViews")->GetComponent<DynamicCharacterManager>();
    ASSERT_TRUE(views);
    gameManager->RegisterManager(*views);
    engine::SceneObject& holder = engine::SceneObject::Create("GadgetBehaviours");
    gameManager->RegisterManager(holder.AddComponent<GadgetBehavioursManager>());
    RunFrames(1);

    // The rocket goes on the champ's back, the snowball in its right hand, the shoes on its
    // feet; each panel frames the champ at its gadget's camera place and draws it at the size
    // of its picture.
    using Look = std::vector<std::pair<std::string, bool>>;
    const struct {
        const char* gadget;
        Look look;
        const char* preset;
    } cases[] = {
        {"gadget_rocket", {{"GadgetLook_gadget_rocket on Back", true}}, "Presets/GadgetBack"},
        {"gadget_snowball", {{"GadgetLook_gadget_snowball on HandR", true}}, "Presets/GadgetFront"},
        {"gadget_shoes",
         {{"GadgetLook_gadget_shoes on LegL", true}, {"GadgetLook_gadget_shoes on LegR", true}},
         "Presets/GadgetFront"},
    };
    // Kept outside the loop body's panel, since the view has to be looked at again after the popup
    // has closed and given it back.
    engine::Ref<DynamicCharacterRenderer> last;
    for (const auto& c : cases) {
        UIFlowManager::OpenElement(UIIds::RedirectionPopup, Payload::Share(Gadget(c.gadget)),
                                   uiflow::OpenType::STACK);
        RunFrames(4);
        auto* popup = ScreenComponent<RedirectionPopupUI>(UIIds::RedirectionPopup);
        ASSERT_TRUE(popup) << c.gadget;
        auto* panel =
            popup->GetSceneObject().GetComponentInChildren<shell::EquipmentRedirectionInfo>();
        ASSERT_TRUE(panel && panel->champRawImage) << c.gadget;
        DynamicCharacterRenderer* view = panel->ChampView();
        ASSERT_TRUE(view) << c.gadget;
        EXPECT_TRUE(views->IsLent(*view));
        // Exactly one loan at a time: a count of 2 in the second round would mean that the first
        // panel had kept its view.
        EXPECT_EQ(views->LentCount(), 1u) << "the last panel's view went back";
        const glm::vec2 size = panel->champRawImage->GetRectTransform().Size();
        // The image's size is a float and the texture's is whole pixels, so the fraction is cut
        // off: a width of 300.7 gives 300.
        EXPECT_EQ(view->CurrentWidth(), int32_t(size.x));
        EXPECT_EQ(view->CurrentHeight(), int32_t(size.y));
        // Compares addresses: the image has to show the view's own texture, so that whatever the
        // view draws appears in the panel.
        EXPECT_EQ(panel->champRawImage->GetTexture(), view->RenderTexture().get());
        const auto look = LookOf(view->UIDisplayer()->GetTransform());
        EXPECT_EQ(look, c.look);
        // The preset is looked up under the view's own object, so the camera is compared with a
        // place in the same hierarchy.
        const engine::SceneObject* preset = view->GetSceneObject().Find(c.preset);
        ASSERT_TRUE(preset);
        EXPECT_EQ(view->ViewCamera()->GetTransform().Position(), preset->GetTransform().Position())
            << c.gadget;
        // Noted before closing, because the panel is no longer a way to reach the view afterwards.
        last = view;
        UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
        // The view is returned in the course of closing, so the loan count is read after these
        // frames and not right after the call.
        RunFrames(40);
        // Back in the pool, the view wears nothing: the next screen asks for its own gadget.
        EXPECT_EQ(views->LentCount(), 0u) << c.gadget;
        EXPECT_TRUE(LookOf(last->UIDisplayer()->GetTransform()).empty()) << c.gadget;
    }
    // These two were created by the test and not by the fixture, so the test removes them itself
    // before TearDown starts.
    engine::Object::DestroyImmediate(&holder);
    engine::Object::DestroyImmediate(&characters);
}

}  // namespace
}  // namespace game

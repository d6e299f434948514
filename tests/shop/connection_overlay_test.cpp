/*
 * Sends purchase, connection check and rewarded video signals to ConnectionUiHandler and checks
 * when player input is off and which texts float up. The fixture puts the handler on a scene
 * object, assigns the test's bus before OnStart begins the listening, and collects FlyingTextEvent
 * messages in texts. Bus events open and close the handler's waits, direct calls to it add
 * overlapping ones, and the result is read from the static EventSystem. The terms are loaded
 * first, since the expected messages are English terms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/connection_events.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/event_system.h"
#include "inventory/inventory_fixture.h"
#include "shop/connection_ui_handler.h"
#include "shop/iap_wrapper_manager.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game {
namespace {

/// The overlay in the game's scene, set up as its start event does, hearing the game bus.
class ConnectionOverlay : public testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        engine::Terms::Reload();
        ASSERT_EQ(engine::Terms::ImportCsv(
                      "key,English [en],French [fr]\n"
                      "something_went_wrong,Something went wrong.,Un problème est survenu.\n"
                      "IAP_USER_CANCELED,Purchase cancelled.,Achat annulé.\n"
                      "IAP_ALREADY_IN_PROGRESS,Already on its way.,Déjà en cours.\n"
                      "PLEASE_CHECK_YOUR_INTERNET_CONNECTION,Check your connection.,Vérifie.\n",
                      "LOCALIZATION"),
                  "");
        ASSERT_TRUE(engine::Terms::SetLanguage("en"));
        holder = &engine::SceneObject::Create("ConnectionUiHandler");
        handler = &holder->AddComponent<ConnectionUiHandler>();
        handler->_eventBusScriptable = bus;
        handler->OnStart();
        // A repeated start must not subscribe twice: one IAPStartEvent and one video have to give
        // a counter of 2 below, and doubled listeners would make it 3.
        handler->OnStart();
        Bus().AddListener<FlyingTextEvent>(events::EventListener<FlyingTextEvent>(
            engine::Forever, "texts",
            [this](FlyingTextEvent event) { texts.push_back(event.message); }));
    }
    void TearDown() override {
        // Null when the test has already destroyed the overlay, which must not be destroyed twice.
        if (holder) engine::Object::DestroyImmediate(holder);
        engine::Terms::Reload();
        TypedInventoryTest::TearDown();
    }

    void Fail(int32_t code, std::string message = {}) {
        IAPFailedEvent event;
        event.errorCode = code;
        event.errorMessage = std::move(message);
        Bus().DispatchEvent(event);
    }

    engine::SceneObject* holder = nullptr;
    ConnectionUiHandler* handler = nullptr;
    std::vector<std::string> texts;
};

TEST_F(ConnectionOverlay, AStorePurchaseHoldsInputUntilItsAnswerAndOverlappingWaitsCount) {
    ASSERT_TRUE(engine::ui::EventSystem::Enabled());
    Bus().DispatchEvent(IAPStartEvent{});
    EXPECT_FALSE(engine::ui::EventSystem::Enabled());
    // A video during the purchase: its own buttons keep input, and the purchase still holds it.
    handler->OnRewardedStart();
    EXPECT_EQ(handler->Counter(), 2);
    // This ends the purchase's wait, not the video's. The counter goes from 2 to 1, yet input
    // returns, so the total alone can't tell whether input is held.
    Bus().DispatchEvent(IAPSuccessEvent{});
    EXPECT_EQ(handler->Counter(), 1);
    EXPECT_TRUE(engine::ui::EventSystem::Enabled()) << "only the video is left, which holds none";
    handler->OnRewardedEnd();
    EXPECT_EQ(handler->Counter(), 0);
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());

    // Two purchases at once: input comes back with the second answer only.
    Bus().DispatchEvent(IAPStartEvent{});
    handler->AddCounter();
    // Code 0 ends one wait without a text, so one of the two purchases is still open.
    Fail(0);
    EXPECT_FALSE(engine::ui::EventSystem::Enabled());
    handler->SubCounter();
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
    // More answers than waits never count below none.
    handler->CloseWaitingResponsePopup();
    handler->SubCounterNoInputs();
    EXPECT_EQ(handler->Counter(), 0);
    // A count that had slipped below zero would swallow this new wait and leave input on.
    handler->AddCounter();
    EXPECT_FALSE(engine::ui::EventSystem::Enabled());
    handler->SubCounter();
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

// The game events' connection checks reach the overlay through the bus, as the store's do.
TEST_F(ConnectionOverlay, AConnectionCheckOfTheGameEventsHoldsInputUntilItEnds) {
    Bus().DispatchEvent(DisplayConnectionUIEvent{});
    EXPECT_FALSE(engine::ui::EventSystem::Enabled());
    EXPECT_EQ(handler->Counter(), 1);
    Bus().DispatchEvent(HideConnectionUIEvent{});
    EXPECT_EQ(handler->Counter(), 0);
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

// A store the game could not reach asks for the connection; a store that answered no says
// something went wrong.
TEST_F(ConnectionOverlay, StoreErrorsFloatTheirOwnMessages) {
    // A null message means that no text may float. Code 950 is decided by the store's message:
    // [PurchasingUnavailable] gives the connection text, while another reason or none gives the
    // general one, as code 42 does.
    const struct {
        int32_t code;
        const char* storeMessage;
        const char* message;
    } cases[] = {
        {900, "", "Purchase cancelled."},
        {500, "", "Already on its way."},
        {42, "", "Something went wrong."},
        {702, "", "Check your connection."},
        {950, "[PurchasingUnavailable] cannot reach the store", "Check your connection."},
        {950, "[PaymentDeclined] The card was refused", "Something went wrong."},
        {950, "", "Something went wrong."},
        {802, "", nullptr},
        {0, "", nullptr},
        {-3, "", nullptr},
    };
    for (const auto& [code, storeMessage, message] : cases) {
        // texts belongs to the fixture, so the previous row's message would still be counted.
        texts.clear();
        // Gives the failure a wait to end; codes without a text must release input too.
        Bus().DispatchEvent(IAPStartEvent{});
        Fail(code, storeMessage);
        if (message) {
            // ASSERT leaves the test before texts[0] could read an empty vector.
            ASSERT_EQ(texts.size(), 1u) << code;
            EXPECT_EQ(texts[0], message) << code;
        } else {
            EXPECT_TRUE(texts.empty()) << code;
        }
        EXPECT_TRUE(engine::ui::EventSystem::Enabled()) << code;
    }
}

TEST_F(ConnectionOverlay, ADestroyedOverlayGivesInputBack) {
    Bus().DispatchEvent(IAPStartEvent{});
    ASSERT_FALSE(engine::ui::EventSystem::Enabled());
    engine::Object::DestroyImmediate(holder);
    // Keeps TearDown from destroying it again. handler dangles from here on, so only the event
    // system is asked.
    holder = nullptr;
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
    Bus().DispatchEvent(IAPStartEvent{});
    EXPECT_TRUE(engine::ui::EventSystem::Enabled()) << "nobody listens any more";
}

}  // namespace
}  // namespace game

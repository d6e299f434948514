/*
 * Takes purchases through the store's HTTP calls, from buying over verifying to confirming, and
 * checks when a receipt stops counting. Each request carries an account and a proof made from the
 * secrets shared with the server. A purchase is kept as the JSON the server answered, and its
 * receipt, signature and transaction id feed the later calls. Faults and refunds are set through
 * the separate control port.
 */
#include "test_client.h"

#include <fstream>

namespace localserver::testing {
namespace {

class Store : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The base has already started the server, so the products are written afterwards but
        // before the first request. The stream is a temporary and closes at the end of its
        // statement, which puts the whole file on disk.
        std::filesystem::create_directories(options.contentDir / "store");
        std::ofstream(options.contentDir / "store" / "products.json")
            << R"({"products":[{"id":"gems","price":"1.99","currency":"EUR","priceText":"1,99 €"}]})";
    }

    // Works on its own copy of the body. `Signed({})` passes a null value, which turns into an
    // object when the account is set.
    json Signed(json body, const std::string& account = "store_device") {
        body["account"] = account;
        body["proof"] = secrets.VouchFor(account);
        return body;
    }

    Reply Post(const std::string& action, const json& body) {
        return client->Json("POST", "/store/" + action, body);
    }

    // Opens a new connection for each call and asks the server for its control port and token each
    // time.
    Reply Control(const std::string& action, const std::string& product) {
        Client control(server->ControlPort());
        control.always["Authorization"] = "Bearer " + server->ControlToken();
        return control.Json("POST", "/store", {{"action", action}, {"product", product}});
    }

    // A declined or cancelled purchase also answers 200, with "failure" in place of a receipt.
    json Buy() {
        const Reply bought = Post("purchase", Signed({{"product", "gems"}}));
        EXPECT_EQ(bought.status, 200) << bought.body;
        return bought.Json();
    }

    int Verify(const json& purchase, const std::string& account = "store_device") {
        return Post("verify",
                    Signed({{"receipt", purchase["receipt"]}, {"signature", purchase["signature"]}},
                           account))
            .status;
    }
};

TEST_F(Store, AReceiptHoldsUntilItsPurchaseIsConfirmedAndIsRedeliveredUntilThen) {
    const json purchase = Buy();
    EXPECT_EQ(Verify(purchase), 200);
    const json pending = Post("pending", Signed({})).Json()["purchases"];
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["transactionId"], purchase["transactionId"]);
    EXPECT_EQ(pending[0]["signature"], purchase["signature"]);
    ASSERT_EQ(Post("confirm", Signed({{"transactionId", purchase["transactionId"]}})).status, 200);
    // Replayed after its use, the receipt grants nothing, and nothing is delivered again.
    EXPECT_EQ(Verify(purchase), 403);
    EXPECT_TRUE(Post("pending", Signed({})).Json()["purchases"].empty());
    // Survives a restart of the server.
    const json second = Buy();
    // The same data folder is used again, so the receipt must have been stored there.
    RestartServer();
    EXPECT_EQ(Verify(second), 200);
}

TEST_F(Store, AForgedOrForeignReceiptAndAnUnprovenAccountAreRefused) {
    const json purchase = Buy();
    json forged = purchase;
    // The receipt is JSON text: it is parsed, changed and written back, while the signature still
    // belongs to the old text.
    forged["receipt"] = json::parse(purchase["receipt"].get<std::string>());
    forged["receipt"]["productId"] = "gems_big";
    forged["receipt"] = forged["receipt"].dump();
    EXPECT_EQ(Verify(forged), 403);
    json resigned = purchase;
    // A proof made over the receipt text is not accepted as its signature.
    resigned["signature"] = secrets.VouchFor(purchase["receipt"].get<std::string>());
    EXPECT_EQ(Verify(resigned), 403);
    // The other account's proof is right here; only the receipt is not its own.
    EXPECT_EQ(Verify(purchase, "store_other"), 403);
    json unproven = Signed({{"product", "gems"}});
    unproven["proof"] = secrets.VouchFor("store_other");
    EXPECT_EQ(Post("purchase", unproven).status, 401);
    EXPECT_EQ(Post("purchase", Signed({{"product", "unknown"}})).status, 404);
    // Uses Send because Json would turn the text into a valid JSON string.
    EXPECT_EQ(client->Send("POST", "/store/purchase", "[[[").status, 400);
}

TEST_F(Store, TheControlPortFailsCancelsAndRefunds) {
    ASSERT_EQ(Control("fail", "gems").status, 200);
    EXPECT_EQ(Buy()["failure"]["reason"], "PaymentDeclined");
    ASSERT_EQ(Control("cancel", "gems").status, 200);
    EXPECT_EQ(Buy()["failure"]["reason"], "UserCancelled");
    // Each fault plays once.
    const json paid = Buy();
    ASSERT_TRUE(paid.contains("receipt"));
    ASSERT_EQ(Control("refund", "gems").status, 200);
    EXPECT_EQ(Verify(paid), 403);
    EXPECT_EQ(Post("confirm", Signed({{"transactionId", paid["transactionId"]}})).status, 409);
    EXPECT_TRUE(Post("pending", Signed({})).Json()["purchases"].empty());
    EXPECT_EQ(Control("refund", "never_bought").status, 400);
    EXPECT_EQ(Control("explode", "gems").status, 400);
}

}  // namespace
}  // namespace localserver::testing

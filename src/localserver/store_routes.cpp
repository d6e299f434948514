/*
 * Serves the store's catalogue and the life of a purchase, with HandleStore routing each request
 * to its action. A purchase is stored as paid with a signed receipt, can be listed and verified as
 * long as it stays paid, and becomes consumed when confirmed; ControlStore can refund it or make
 * the next one fail. Every action but the catalogue first checks the account's proof. The table's
 * state decides what a receipt is worth, as the receipt's own text never changes. Purchase and
 * Confirm answer from the completion of their write, the others directly.
 */
#include "localserver/store_routes.h"

#include "engine/base/shared_secrets.h"
#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace localserver {
namespace {

using nlohmann::json;

// In bytes; it holds for each text field of a request and for the product given to ControlStore.
constexpr size_t kLongestText = 4096;
// A player keeps few unconfirmed purchases; the answer stays small whatever the table holds.
constexpr int kLongestPendingList = 50;

// Thrown by the checks that run before a write and turned into a response in HandleStore. Refusals
// found during a write are passed to its completion instead, which answers by itself.
struct StoreRefusal : std::runtime_error {
    StoreRefusal(int http, std::string message)
        : std::runtime_error(std::move(message)), http(http) {}
    int http;
};

Response Error(int http, std::string_view message) {
    return Response::Json(http, json{{"error", message}}.dump());
}

// Gathers the differences of all compared bytes instead of stopping at the first, so the time
// taken does not tell how much of the start matched. Unequal lengths leave a non-zero value from
// the start: lengths 3 and 4 give 7.
bool SameText(std::string_view given, std::string_view expected) {
    unsigned difference = given.size() ^ expected.size();
    for (size_t i = 0; i < std::min(given.size(), expected.size()); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

// Account proofs are made by the same VouchFor over the bare account. The prefix keeps the two
// kinds apart, so that the proof of a text is not also the signature of a receipt with that text.
std::string ReceiptSignature(const Context& context, std::string_view receipt) {
    return context.Secrets().VouchFor(std::string("store-receipt\n") + std::string(receipt));
}

json Body(const Request& request) {
    // Tested on the raw text, before the parser works through it.
    if (NestsTooDeep(request.body)) throw StoreRefusal(400, "The body nests too deeply");
    json body = ParseJson(request.body);
    if (body.is_discarded() || !body.is_object())
        throw StoreRefusal(400, "The body must be a JSON object");
    return body;
}

// A missing field, one of another type and an empty one are refused alike, so callers get a text
// of 1 to 4096 bytes.
std::string Text(const json& body, const char* name) {
    if (!body.contains(name) || !body[name].is_string() || body[name].get<std::string>().empty())
        throw StoreRefusal(400, fmt::format("\"{}\" must be a text", name));
    std::string text = body[name].get<std::string>();
    if (text.size() > kLongestText)
        throw StoreRefusal(400, fmt::format("\"{}\" is too long", name));
    return text;
}

// The account a request speaks for, once its proof holds.
std::string Account(const Context& context, const json& body) {
    // Actions use the account returned here, so none of them works with an account whose proof was
    // not checked.
    const std::string account = Text(body, "account");
    if (!SameText(Text(body, "proof"), context.Secrets().VouchFor(account)))
        throw StoreRefusal(401, "The store account's proof does not hold");
    return account;
}

json Catalogue(const Context& context) {
    // Read from disk on each call, so an edited catalogue counts from the next request on. A file
    // that cannot be opened gives an empty text, which fails the check below and answers 500.
    std::ifstream file(context.contentDir / "store" / "products.json");
    std::stringstream text;
    text << file.rdbuf();
    json catalogue = ParseJson(text.str());
    if (!catalogue.is_object() || !catalogue.contains("products") ||
        !catalogue["products"].is_array())
        throw StoreRefusal(500, "The store's catalogue is missing or malformed");
    return catalogue;
}

bool InCatalogue(const Context& context, const std::string& product) {
    const json catalogue = Catalogue(context);
    for (const json& entry : catalogue["products"]) {
        // Entries that are no objects are skipped, since value() throws on them.
        if (entry.is_object() && entry.value("id", "") == product) return true;
    }
    return false;
}

// Purchase and Pending share this form, so a client can handle a recovered purchase just like a
// new one.
json PurchaseJson(const std::string& receipt, const std::string& signature,
                  const std::string& transaction, const std::string& product) {
    return {{"receipt", receipt},
            {"signature", signature},
            {"transactionId", transaction},
            {"productId", product}};
}

// Checks, builds and signs the receipt first, then stores it; the receipt reaches the client only
// after the write has succeeded. The purchase stays open until Confirm.
void Purchase(Context& context, const json& body, const Respond& respond) {
    const std::string account = Account(context, body);
    const std::string product = Text(body, "product");
    if (!InCatalogue(context, product))
        throw StoreRefusal(404, fmt::format("No product {} in the store", product));
    const std::string transaction = NewToken().substr(0, 32);
    const json receiptJson = {{"transactionId", transaction},
                              {"productId", product},
                              {"account", account},
                              {"purchasedMs", context.clock.NowMilliseconds()}};
    // The signature covers these exact characters. The same text is stored and sent, because
    // writing the JSON anew with any difference would no longer match it.
    const std::string receipt = receiptJson.dump();
    const std::string signature = ReceiptSignature(context, receipt);
    // Carries a planned failure from the write to its completion; null means that there was none.
    // It is shared because both lambdas outlive this function's own variables.
    auto failure = std::make_shared<json>();
    context.db.Write(
        [&context, account, product, transaction, receipt, failure](Connection& connection) {
            {
                // The inner block ends this SELECT before the DELETE on the same table runs.
                Statement fault =
                    connection.Prepare("SELECT reason FROM store_faults WHERE product = ?");
                fault.Bind(1, product);
                if (fault.Step()) *failure = fault.Text(0);
            }
            if (!failure->is_null()) {
                // A planned failure is used up by the next purchase of the product, whichever
                // account makes it, and no purchase is stored for it. Trying again then goes
                // through.
                connection.Prepare("DELETE FROM store_faults WHERE product = ?")
                    .Bind(1, product)
                    .Run();
                return;
            }
            connection
                .Prepare(
                    "INSERT INTO store_purchases (transaction_id, account, product, state, "
                    "receipt, created_ms) VALUES (?, ?, ?, 'paid', ?, ?)")
                .Bind(1, transaction)
                .Bind(2, account)
                .Bind(3, product)
                .Bind(4, receipt)
                .Bind(5, context.clock.NowMilliseconds())
                .Run();
        },
        [respond, receipt, signature, transaction, product, failure](std::exception_ptr error) {
            // A failed write is looked at first, since `failure` says nothing about whether the
            // data was stored.
            if (error) return respond(Error(500, "The purchase could not be stored"));
            // A cancelled or declined purchase is an ordinary outcome and comes with status 200
            // and a "failure" object, unlike the errors of the request itself.
            if (!failure->is_null()) {
                const bool cancelled = failure->get<std::string>() == "cancel";
                return respond(Response::Json(
                    200, json{{"failure",
                               {{"reason", cancelled ? "UserCancelled" : "PaymentDeclined"},
                                {"message", cancelled ? "The player cancelled the purchase"
                                                      : "The payment was declined"}}}}
                             .dump()));
            }
            respond(
                Response::Json(200, PurchaseJson(receipt, signature, transaction, product).dump()));
        });
}

// Lets a client recover purchases it paid for but has not confirmed. The oldest 50 come first; as
// they are confirmed, later ones move up.
Response Pending(Context& context, const json& body) {
    const std::string account = Account(context, body);
    json purchases = json::array();
    context.db.Read([&](Connection& connection) {
        Statement rows = connection.Prepare(
            "SELECT transaction_id, product, receipt FROM store_purchases WHERE account = ? AND "
            "state = 'paid' ORDER BY created_ms, transaction_id LIMIT ?");
        rows.Bind(1, account).Bind(2, int64_t{kLongestPendingList});
        while (rows.Step()) {
            // The signature is not stored but made again from the stored text, and so equals the
            // one given at the purchase while the secret is the same.
            const std::string receipt = rows.Text(2);
            purchases.push_back(PurchaseJson(receipt, ReceiptSignature(context, receipt),
                                             rows.Text(0), rows.Text(1)));
        }
        // Read passes on what its lambda returns; the value is not used here.
        return 0;
    });
    return Response::Json(200, json{{"purchases", purchases}}.dump());
}

// Why the receipt grants nothing; none when it is valid for the account.
std::optional<std::string> ReceiptFault(Context& context, const std::string& account,
                                        const std::string& receipt, const std::string& signature) {
    // Comes before the parsing, so the fields below are taken only from a text the store has
    // signed.
    if (!SameText(signature, ReceiptSignature(context, receipt)))
        return "The receipt's signature does not hold";
    const json parsed = ParseJson(receipt);
    if (!parsed.is_object() || !parsed.contains("transactionId") ||
        !parsed["transactionId"].is_string())
        return "The receipt names no transaction";
    if (parsed.value("account", "") != account) return "The receipt is another account's";
    const std::string transaction = parsed["transactionId"].get<std::string>();
    // The receipt cannot show that it was used or refunded later, so the state comes from the
    // table. An empty text stands for no row.
    const std::string state = context.db.Read([&](Connection& connection) {
        Statement row =
            connection.Prepare("SELECT state FROM store_purchases WHERE transaction_id = ?");
        row.Bind(1, transaction);
        return row.Step() ? row.Text(0) : std::string();
    });
    if (state.empty()) return "The receipt's purchase is unknown";
    if (state == "consumed") return "The receipt was used already";
    if (state == "refunded") return "The receipt's purchase was refunded";
    return std::nullopt;
}

// Changes nothing: the same receipt verifies again and again until it is confirmed or refunded.
Response Verify(Context& context, const json& body) {
    const std::string account = Account(context, body);
    if (auto fault = ReceiptFault(context, account, Text(body, "receipt"), Text(body, "signature")))
        return Error(403, *fault);
    return Response::Json(200, R"({"valid":true})");
}

// Marks a purchase as consumed, after which Pending no longer lists it and Verify refuses its
// receipt.
void Confirm(Context& context, const json& body, const Respond& respond) {
    const std::string account = Account(context, body);
    const std::string transaction = Text(body, "transactionId");
    // Empty unless the write finds a reason to refuse; the completion answers with that reason and
    // status 409.
    auto refusal = std::make_shared<std::string>();
    context.db.Write(
        [account, transaction, refusal](Connection& connection) {
            Statement row = connection.Prepare(
                "SELECT state FROM store_purchases WHERE transaction_id = ? AND account = ?");
            // The account is part of the search, so another account's transaction looks just like
            // an unknown one.
            row.Bind(1, transaction).Bind(2, account);
            if (!row.Step()) {
                *refusal = "No such purchase of the account";
                return;
            }
            const std::string state = row.Text(0);
            // A refund is final. A purchase that is already consumed passes, though, and is set to
            // consumed again, so a client that lost the answer can repeat its confirmation.
            if (state == "refunded") {
                *refusal = "The purchase was refunded";
                return;
            }
            connection
                .Prepare("UPDATE store_purchases SET state = 'consumed' WHERE transaction_id = ?")
                .Bind(1, transaction)
                .Run();
        },
        [respond, refusal](std::exception_ptr error) {
            if (error) return respond(Error(500, "The confirmation could not be stored"));
            if (!refusal->empty()) return respond(Error(409, *refusal));
            respond(Response::Json(200, R"({"ok":true})"));
        });
}

}  // namespace

void HandleStore(Context& context, Request request, Respond respond) {
    try {
        // The action is the second of exactly two segments; a path of any other length leaves it
        // empty and ends in a 404.
        const std::string action = request.segments.size() == 2 ? request.segments[1] : "";
        if (action == "products" && request.method == "GET")
            return respond(Response::Json(200, Catalogue(context).dump()));
        if (request.method != "POST") {
            // A known action with the wrong method gets 405, an unknown one 404.
            if (action == "products" || action == "purchase" || action == "pending" ||
                action == "verify" || action == "confirm")
                return respond(Error(405, "Method not allowed"));
            return respond(Error(404, "Not found"));
        }
        // Purchase and Confirm are handed `respond` because their answer has to wait for the
        // write; the catch below covers only what they throw before it.
        if (action == "purchase") return Purchase(context, Body(request), respond);
        if (action == "pending") return respond(Pending(context, Body(request)));
        if (action == "verify") return respond(Verify(context, Body(request)));
        if (action == "confirm") return Confirm(context, Body(request), respond);
        respond(Error(404, "Not found"));
    } catch (const StoreRefusal& refusal) {
        respond(Error(refusal.http, refusal.what()));
    }
}

// Steers the store from outside the purchase flow: "fail" and "cancel" plan the outcome of the
// next purchase of a product, "refund" takes back one already made. Bad arguments are reported by
// std::invalid_argument, not by a response.
void ControlStore(Context& context, const std::string& action, const std::string& product) {
    if (product.empty() || product.size() > kLongestText)
        throw std::invalid_argument("\"product\" must be a text");
    // The action itself is stored as the reason, and Purchase tells "cancel" from the rest by this
    // word. Planning again for the same product replaces the earlier plan where the table's key
    // matches.
    if (action == "fail" || action == "cancel") {
        context.db.WriteAndWait([&](Connection& connection) {
            connection
                .Prepare("INSERT OR REPLACE INTO store_faults (product, reason) VALUES (?, ?)")
                .Bind(1, product)
                .Bind(2, action)
                .Run();
        });
        return;
    }
    if (action != "refund")
        throw std::invalid_argument("The store's action must be fail, cancel or refund");
    bool refunded = false;
    // Takes the product's newest purchase not yet refunded, of whichever account, even a consumed
    // one. With two purchases, a first refund takes the later, a second the earlier, and a third
    // finds none and throws.
    context.db.WriteAndWait([&](Connection& connection) {
        connection
            .Prepare(
                "UPDATE store_purchases SET state = 'refunded' WHERE transaction_id = (SELECT "
                "transaction_id FROM store_purchases WHERE product = ? AND state != 'refunded' "
                "ORDER BY created_ms DESC, rowid DESC LIMIT 1)")
            .Bind(1, product)
            .Run();
        refunded = connection.Changes() > 0;
    });
    if (!refunded) throw std::invalid_argument(fmt::format("No purchase of {} to refund", product));
}

}  // namespace localserver

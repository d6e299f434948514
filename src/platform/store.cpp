/*
 * Talks to the store over HTTP and tells one listener what came of it. Connecting fetches the
 * catalogue, keeps the products that were asked for, and then reports purchases still unconfirmed
 * on the server; a new purchase takes the same path of verifying the receipt, processing and
 * confirming. The state is one process-wide object shared by coroutines that suspend at their
 * requests, so they carry the generation they began with and drop an answer that comes back to a
 * newer one. Initialize must come first: without a listener a purchase request does nothing, and
 * before the catalogue is in it fails.
 */
#include "platform/store.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/base/shared_secrets.h"
#include "engine/web/web_request.h"
#include "platform/device_identity.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* kStoreUrl = "http://quorvane.localhost/store/";
constexpr const char* kEmitter = "Store";
constexpr int kTimeoutSeconds = 10;

struct State {
    // Borrowed: the owner calls RemoveListener before it destroys the listener.
    IStoreListener* listener = nullptr;
    // Each connection has its own number, so that the answers of an older one are dropped.
    uint64_t generation = 0;
    // Turns true once the catalogue has given at least one usable product, just before the
    // listener is told.
    bool initialized = false;
    // Covers the purchase request alone, not the receipt check and processing that follow it.
    bool purchasing = false;
    std::vector<std::string> asked;
    std::vector<StoreProduct> products;
    // The transaction that the listener left pending, by product.
    std::vector<std::pair<std::string, std::string>> pending;
    // Filled by the first signed request and kept through Reset, so the identity and its proof are
    // worked out once per process.
    std::string account;
    std::string proof;
};

State& Current() {
    static State state;
    return state;
}

// To be asked again after each suspension and after a listener call, since both can change the
// state. If a request left under generation 4 and Initialize has since moved on to 5, its answer
// is not live and is dropped. The null test also covers an Initialize that was given no listener.
bool Live(uint64_t generation) {
    return Current().generation == generation && Current().listener != nullptr;
}

// The store account is the device's; the platform vouches for it with the secrets that it
// shares with the server, as a real store signs in its user.
json Signed(json body) {
    State& state = Current();
    if (state.account.empty()) {
        state.account = "store_" + DeviceIdentity::DeviceId();
        state.proof = engine::SharedSecrets::LoadOrCreate().VouchFor(state.account);
    }
    body["account"] = state.account;
    body["proof"] = state.proof;
    return body;
}

// The parameters are taken by value because a coroutine keeps its own copies across the
// suspension, while references could outlive what the caller passed.
engine::Task<engine::WebResponse> Post(std::string action, json body) {
    engine::WebRequest request = engine::WebRequest::Post(
        kStoreUrl + action, Signed(std::move(body)).dump(), "application/json");
    request.SetTimeout(kTimeoutSeconds);
    co_return co_await request.Send();
}

// Parses without exceptions: malformed text, or JSON that is not an object, becomes an empty
// object. Callers can therefore use value() with a default straight away, which would throw on
// anything but an object.
json Parsed(const engine::WebResponse& response) {
    json parsed = json::parse(response.body, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

// The whole text must be a number, read the same in any locale: "1.99" gives 1.99, while "1,99"
// stops at the comma and gives none, as does an empty text.
std::optional<double> Decimal(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Returns a copy, which stays valid when a new connection replaces the product list. An id outside
// the list gives a product with the id alone, so a purchase of something no longer in the
// catalogue can still be reported.
StoreProduct ProductFor(const std::string& productId) {
    if (const StoreProduct* known = Store::WithId(productId)) return *known;
    StoreProduct unknown;
    unknown.id = productId;
    return unknown;
}

// Takes the product by value, so the listener may connect again from its callback without pulling
// the product from under the call.
void Fail(uint64_t generation, StoreProduct product, StorePurchaseFailureReason reason,
          std::string message) {
    if (!Live(generation)) return;
    StorePurchaseFailureDescription failure{product.id, reason, std::move(message)};
    Current().listener->OnPurchaseFailed(product, failure);
}

// A failure is logged and not retried here; the caller has already taken the transaction off the
// pending list.
engine::Task<void> Confirm(std::string transactionId) {
    const engine::WebResponse answer = co_await Post("confirm", {{"transactionId", transactionId}});
    if (!answer.IsSuccess())
        engine::Log::Warning("A purchase was not confirmed, the store will report it again: " +
                                 answer.error + " " + answer.body,
                             kEmitter);
}

// Checks the receipt with the store's server, then lets the listener process it.
engine::Task<void> Deliver(uint64_t generation, json purchase) {
    const std::string productId = purchase.value("productId", "");
    const std::string receipt = purchase.value("receipt", "");
    const std::string signature = purchase.value("signature", "");
    const std::string transactionId = purchase.value("transactionId", "");
    StoreProduct product = ProductFor(productId);
    const engine::WebResponse check =
        co_await Post("verify", {{"receipt", receipt}, {"signature", signature}});
    if (!Live(generation)) co_return;
    // Tested ahead of the general failure: an unreachable server says nothing about the receipt,
    // so the listener must not hear of an invalid signature.
    if (check.result == engine::WebResult::ConnectionError) {
        // Unconfirmed, it comes again with the next connection.
        engine::Log::Warning("A receipt could not be checked: " + check.error, kEmitter);
        co_return;
    }
    if (!check.IsSuccess()) {
        Fail(generation, product, StorePurchaseFailureReason::SignatureInvalid,
             Parsed(check).value("error", "The receipt is not valid"));
        co_return;
    }
    // The listener gets receipt and signature together as one JSON text, so whoever checks the
    // purchase later has both.
    product.receipt = json{{"receipt", receipt}, {"signature", signature}}.dump();
    product.transactionId = transactionId;
    // Listed before the listener hears of it, so that a confirmation it asks for while it
    // processes the purchase finds it.
    auto& pending = Current().pending;
    // Keeps one entry per product, the newest transaction replacing an earlier one, so a
    // confirmation by product id is unambiguous.
    std::erase_if(pending, [&](const auto& entry) { return entry.first == productId; });
    pending.emplace_back(productId, transactionId);
    const StorePurchaseProcessingResult result = Current().listener->ProcessPurchase(product);
    // The listener may have removed itself or connected again while it processed the purchase,
    // hence the second look at the generation.
    if (result != StorePurchaseProcessingResult::Complete || !Live(generation)) co_return;
    // Looked up afresh by transaction, because the listener may have called ConfirmPendingPurchase
    // during processing. The entry is then gone and the confirmation already under way, and
    // stopping here keeps it from being sent twice.
    const auto listed =
        std::find_if(Current().pending.begin(), Current().pending.end(),
                     [&](const auto& entry) { return entry.second == transactionId; });
    if (listed == Current().pending.end()) co_return;
    Current().pending.erase(listed);
    co_await Confirm(transactionId);
}

// Purchases are delivered one after another, the next starting when the last has been checked,
// processed and, if complete, confirmed. A listener that goes away midway ends the loop; what is
// left stays unconfirmed on the server.
engine::Task<void> DeliverPending(uint64_t generation) {
    const engine::WebResponse answer = co_await Post("pending", json::object());
    if (!Live(generation)) co_return;
    if (!answer.IsSuccess()) {
        engine::Log::Warning("The store's unconfirmed purchases could not be read: " +
                                 answer.error + " " + answer.body,
                             kEmitter);
        co_return;
    }
    const json purchases = Parsed(answer).value("purchases", json::array());
    if (!purchases.is_array()) co_return;
    for (const json& purchase : purchases) {
        if (!purchase.is_object()) continue;
        co_await Deliver(generation, purchase);
        if (!Live(generation)) co_return;
    }
}

void InitializeFailed(uint64_t generation, StoreInitializationFailureReason reason,
                      std::string message) {
    if (Live(generation)) Current().listener->OnInitializeFailed(reason, std::move(message));
}

engine::Task<void> Connect(uint64_t generation) {
    engine::WebRequest request = engine::WebRequest::Get(std::string(kStoreUrl) + "products");
    request.SetTimeout(kTimeoutSeconds);
    const engine::WebResponse answer = co_await request.Send();
    if (!Live(generation)) co_return;
    if (!answer.IsSuccess()) {
        InitializeFailed(generation, StoreInitializationFailureReason::PurchasingUnavailable,
                         "The store could not be reached: " + answer.error);
        co_return;
    }
    const json catalogue = Parsed(answer).value("products", json::array());
    std::vector<StoreProduct> products;
    // The outer loop runs over the ids asked for, so the products come in that order and not the
    // catalogue's: asking for a, b, c from a catalogue of c, a gives a, c. A catalogue that is not
    // an array counts as empty and ends in NoProductsAvailable.
    for (const std::string& id : Current().asked) {
        for (const json& entry : catalogue.is_array() ? catalogue : json::array()) {
            if (!entry.is_object() || entry.value("id", "") != id) continue;
            const std::optional<double> price = Decimal(entry.value("price", ""));
            // A product without a readable price is left out rather than offered at zero; the
            // others are still sold.
            if (!price) {
                engine::Log::Error(fmt::format("The store's price of {} is not a decimal", id),
                                   kEmitter);
                break;
            }
            StoreProduct product;
            product.id = id;
            product.availableToPurchase = entry.value("available", true);
            product.metadata = {*price, entry.value("priceText", ""), entry.value("currency", "")};
            products.push_back(std::move(product));
            break;
        }
    }
    if (products.empty()) {
        InitializeFailed(generation, StoreInitializationFailureReason::NoProductsAvailable,
                         "The store knows none of the products");
        co_return;
    }
    // Products and flag are set before the listener is called, so it can read the catalogue or
    // start a purchase from OnInitialized. Old purchases follow after that, when the listener
    // knows the store is ready.
    Current().products = std::move(products);
    Current().initialized = true;
    Current().listener->OnInitialized();
    co_await DeliverPending(generation);
}

engine::Task<void> Buy(uint64_t generation, std::string productId) {
    const engine::WebResponse answer = co_await Post("purchase", {{"product", productId}});
    // Cleared before the listener hears the outcome; otherwise a purchase started from its
    // callback would be refused as already pending.
    Current().purchasing = false;
    if (!Live(generation)) co_return;
    const StoreProduct product = ProductFor(productId);
    if (!answer.IsSuccess()) {
        Fail(generation, product, StorePurchaseFailureReason::PurchasingUnavailable,
             answer.error.empty() ? answer.body : answer.error);
        co_return;
    }
    const json parsed = Parsed(answer);
    // A successful response can still carry a refusal. The reason "UserCancelled" is passed on as
    // such; a different or absent reason counts as a declined payment.
    if (parsed.contains("failure") && parsed["failure"].is_object()) {
        const json& failure = parsed["failure"];
        const bool cancelled = failure.value("reason", "") == "UserCancelled";
        Fail(generation, product,
             cancelled ? StorePurchaseFailureReason::UserCancelled
                       : StorePurchaseFailureReason::PaymentDeclined,
             failure.value("message", ""));
        co_return;
    }
    co_await Deliver(generation, parsed);
}

// Runs a task that nobody awaits. The callback holds its own copy of the task to read the error
// from, and logs an exception that would otherwise go unnoticed.
void Background(engine::Task<void> task) {
    task.OnDone([task] {
        if (task.IsFaulted()) {
            try {
                std::rethrow_exception(task.Error());
            } catch (const std::exception& error) {
                engine::Log::Exception(error, kEmitter);
            }
        }
    });
}

}  // namespace

std::string_view NameOf(StoreInitializationFailureReason reason) {
    switch (reason) {
        case StoreInitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case StoreInitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case StoreInitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "Unknown";
}

std::string_view NameOf(StorePurchaseFailureReason reason) {
    switch (reason) {
        case StorePurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case StorePurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case StorePurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case StorePurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case StorePurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case StorePurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case StorePurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case StorePurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// Raising the generation cuts off whatever the previous connection still has in flight. The
// pending list is kept, so purchases left open before can still be confirmed.
void Store::Initialize(std::vector<std::string> productIds, IStoreListener* listener) {
    State& state = Current();
    state.listener = listener;
    state.asked = std::move(productIds);
    state.initialized = false;
    state.purchasing = false;
    state.products.clear();
    Background(Connect(++state.generation));
}

// A listener that has already been replaced changes nothing here, so a late call from an old owner
// cannot disconnect the new one.
void Store::RemoveListener(const IStoreListener* listener) {
    State& state = Current();
    if (state.listener != listener) return;
    state.listener = nullptr;
    ++state.generation;
}

bool Store::IsInitialized() { return Current().initialized; }

const std::vector<StoreProduct>& Store::Products() { return Current().products; }

// Points into the product list, so the pointer holds until the next Initialize or Reset.
const StoreProduct* Store::WithId(std::string_view productId) {
    for (const StoreProduct& product : Current().products) {
        if (product.id == productId) return &product;
    }
    return nullptr;
}

// Refusals found here reach the listener before this call returns; other outcomes come later, from
// the answer to the request.
void Store::InitiatePurchase(const std::string& productId) {
    State& state = Current();
    if (!state.listener) return;
    const StoreProduct* product = WithId(productId);
    if (!state.initialized || !product || !product->availableToPurchase) {
        Fail(state.generation, ProductFor(productId),
             StorePurchaseFailureReason::ProductUnavailable,
             fmt::format("The store cannot sell {} now", productId));
        return;
    }
    if (state.purchasing) {
        Fail(state.generation, *product, StorePurchaseFailureReason::ExistingPurchasePending,
             "Another purchase is waiting for the store");
        return;
    }
    state.purchasing = true;
    Background(Buy(state.generation, productId));
}

void Store::ConfirmPendingPurchase(const std::string& productId) {
    // A purchase that the listener completed was confirmed as it was processed.
    auto& pending = Current().pending;
    for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
        if (entry->first != productId) continue;
        // The coroutine takes its own copy of the transaction id, so the entry can be erased right
        // after.
        Background(Confirm(entry->second));
        pending.erase(entry);
        return;
    }
}

// The generation goes on counting instead of returning to zero. Otherwise an answer still in
// flight from generation 3 would pass as current once three new connections had been made.
void Store::Reset() {
    const std::string account = Current().account;
    const std::string proof = Current().proof;
    const uint64_t generation = Current().generation + 1;
    Current() = State();
    Current().generation = generation;
    Current().account = account;
    Current().proof = proof;
}

}  // namespace platform

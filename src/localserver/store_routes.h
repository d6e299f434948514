#pragma once

#include "localserver/http_message.h"

#include <string>

namespace localserver {

struct Context;

/// The desktop's stand-in for a phone's store, under /store/. Every request but the catalogue
/// names a store account and the proof that the platform vouches for it:
///
///   GET  /store/products                      the catalogue: id, price, currency, price text
///   POST /store/purchase {account, proof, product}
///        {"receipt", "signature", "transactionId"}, or {"failure": {"reason", "message"}}
///   POST /store/pending {account, proof}      {"purchases": [...]}: paid, not yet confirmed
///   POST /store/verify {account, proof, receipt, signature}   {"valid": true} or 403
///   POST /store/confirm {account, proof, transactionId}       the purchase is consumed
///
/// A receipt is a JSON text signed by the server; it is valid while it is the account's, its
/// signature holds and its purchase is paid and neither confirmed nor refunded.
void HandleStore(Context& context, Request request, Respond respond);

/// What the control port asks of the store: "fail" or "cancel" the next purchase of a product,
/// or "refund" its latest purchase. Throws std::invalid_argument for an unknown action or a
/// product without a purchase to refund.
void ControlStore(Context& context, const std::string& action, const std::string& product);

}  // namespace localserver

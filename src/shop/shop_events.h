#pragma once

#include <cstdint>
#include <functional>

#include "engine/object/object.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace game {

/// The parameterless event of a finished purchase.
using BuyEvent = engine::Signal<>;

/// A data asset that tells of a purchase: one for each that completes, one for each store
/// purchase that is cancelled or fails. The shop page listens to both.
class PurchaseEvent : public engine::Object {
public:
    void AddListener(BuyEvent::Handler listener) { _buyEvent.Add(std::move(listener)); }
    void RemoveListener(const BuyEvent::Handler& listener) { _buyEvent.Remove(listener); }
    void Invoke() { _buyEvent.Invoke(); }

private:
    REFLECT(PurchaseEvent);

    BuyEvent _buyEvent;
};

/// A data asset that announces a shortfall of one currency: the amount missing, a second amount
/// (the gems that would buy the missing gold) and what to run once it is bought.
class TransactionEvent : public engine::Object {
public:
    using ConfirmAction = std::function<void()>;
    using Listener = engine::Callback<void(int32_t, int32_t, ConfirmAction)>;

    void AddListener(Listener listener) { _gemTransactionEvent.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { _gemTransactionEvent.Remove(listener); }
    void Invoke(int32_t amount, int32_t secondAmount, ConfirmAction confirm) {
        _gemTransactionEvent.Invoke(amount, secondAmount, std::move(confirm));
    }

private:
    REFLECT(TransactionEvent);

    using GemTransactionEvent = engine::Signal<int32_t, int32_t, ConfirmAction>;
    GemTransactionEvent _gemTransactionEvent;
};

}  // namespace game

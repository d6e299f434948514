#pragma once

#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/callback.h"
#include "ui/flow/badges/red_dot_data.h"

namespace game {

/// What hears the events of one kind of badge: the badge widget.
class RedDotListener {
public:
    virtual void OnNotif(RedDotEvent& event) = 0;

protected:
    ~RedDotListener() = default;
};

/// The kinds of badge that follow a feature's counts on the game-wide bus, each declared by the
/// feature that owns it: a register type and the event class that its badges hear. A feature
/// declares its kind once, in a source of its own folder:
///
///     REGISTER_RED_DOT_KIND(GadgetRedDotEvent);
///
/// A badge whose register type no feature declares hears nothing, and the badge manager reports
/// it as an error naming the type, as it does a type declared twice. Declarations are made
/// while the program starts; the rest runs on the main thread.
class RedDotKinds {
public:
    /// How a badge is put on its kind's channel, or taken off it.
    using Subscribe = void (*)(events::EventBus& bus, engine::Object& owner,
                               RedDotListener& listener, bool add);
    struct Kind {
        RedDotRegisterType type = RedDotRegisterType::None;
        Subscribe subscribe = nullptr;
    };

    /// Declares the kind of the event class `E` (a `RedDotChannelEvent`); answers true.
    template <class E>
    static bool Declare() {
        return Add({E::ChannelType, &SubscribeTo<E>});
    }
    /// The kind of `type`; null when no feature declared it.
    static const Kind* Find(RedDotRegisterType type);
    /// Every declared register type, in ascending order.
    static std::vector<RedDotRegisterType> Types();
    /// The register types that were declared more than once.
    static std::vector<RedDotRegisterType> Doubled();

private:
    static bool Add(Kind kind);

    template <class E>
    static void SubscribeTo(events::EventBus& bus, engine::Object& owner, RedDotListener& listener,
                            bool add) {
        static constexpr const char* KEY = "RedDotKinds";
        if (add) {
            bus.AddListener<E>(
                events::EventListener<E>(&owner, KEY, [&listener](E& event) { listener.OnNotif(event); }),
                false);
        } else {
            bus.RemoveListener<E>(events::EventListener<E>::Named(&owner, KEY));
        }
    }
};

#define QV_RED_DOT_KIND_CONCAT2(a, b) a##b
#define QV_RED_DOT_KIND_CONCAT(a, b) QV_RED_DOT_KIND_CONCAT2(a, b)
/// Declares the badge kind of an event class, from the owning feature's folder.
#define REGISTER_RED_DOT_KIND(EventClass)                                              \
    [[maybe_unused]] static const bool QV_RED_DOT_KIND_CONCAT(qvRedDotKind, __LINE__) = \
        ::game::RedDotKinds::Declare<EventClass>()

}  // namespace game

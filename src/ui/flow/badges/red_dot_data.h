#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/events/event_bus.h"
#include "engine/render/color.h"

namespace game {

/// Which bus channel a badge follows. The numbers are stored in screens; 11 is unused.
enum class RedDotRegisterType : int32_t {
    None = 0,
    Skin = 1,
    Gadget = 2,
    Event = 3,
    Shop = 4,
    Emoji = 5,
    Collection = 6,
    Tournament = 7,
    Mission = 8,
    Friend = 9,
    FriendReferral = 10,
    HomeNavbar = 12,
    LiveEvent = 13,
    HofRevealableItems = 14,
    HofFrame = 15,
    HofGallery = 16,
};

/// What one badge shows on one display layer: a short text on a coloured dot. A badge holds at
/// most one content per layer and shows the highest layer; layer 0 is nothing.
struct RedDotData {
    std::string Text;
    engine::render::Color Color{0, 0, 0, 1};
    int32_t Layer = 0;

    /// Nothing to show: empty text on a fully transparent dot.
    static RedDotData Empty() { return {"", {0, 0, 0, 0}, 0}; }

    RedDotData() = default;
    explicit RedDotData(int32_t layer) : Layer(layer) {}
    RedDotData(std::string text, int32_t layer) : Text(std::move(text)), Layer(layer) {}
    RedDotData(std::string text, engine::render::Color color, int32_t layer)
        : Text(std::move(text)), Color(color), Layer(layer) {}

    /// Ordered by layer alone: two contents of one layer compare equal.
    int32_t CompareTo(const RedDotData& other) const { return Layer - other.Layer; }
    bool operator==(const RedDotData&) const = default;
};

/// A count for the badges of one feature, sent on the game-wide bus. Badges subscribe to the
/// subclass of their feature, since the bus delivers by exact class.
class RedDotEvent : public events::ObjectEvent {
public:
    RedDotEvent(int32_t value, RedDotData data, RedDotRegisterType registerType)
        : Value(value), Data(std::move(data)), RegisterType(registerType) {}

    /// The count; 1 or 0 for a yes-or-no feature.
    int32_t Value = 0;
    RedDotData Data;
    RedDotRegisterType RegisterType = RedDotRegisterType::None;
};

/// The event class of one feature. The older channels take their register type from the
/// sender; the later ones (`OwnType`) set their own.
template <RedDotRegisterType Channel, bool OwnType = false>
class RedDotChannelEvent : public RedDotEvent {
public:
    static constexpr RedDotRegisterType ChannelType = Channel;

    RedDotChannelEvent(int32_t value, RedDotData data, RedDotRegisterType registerType)
        requires(!OwnType)
        : RedDotEvent(value, std::move(data), registerType) {}
    RedDotChannelEvent(int32_t value, RedDotData data)
        requires(OwnType)
        : RedDotEvent(value, std::move(data), Channel) {}
};

using SkinRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Skin>;
using GadgetRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Gadget>;
using EventRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Event>;
using ShopRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Shop>;
using EmojiRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Emoji>;
using CollectionRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Collection>;
using MissionsRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Mission>;
using FriendRedDotEvent = RedDotChannelEvent<RedDotRegisterType::Friend>;
using FriendRewardRedDotEvent = RedDotChannelEvent<RedDotRegisterType::FriendReferral>;
using LiveEventRedDotEvent = RedDotChannelEvent<RedDotRegisterType::LiveEvent, true>;
using HofRevealableItemsRedDotEvent =
    RedDotChannelEvent<RedDotRegisterType::HofRevealableItems, true>;
using HofFrameRedDotEvent = RedDotChannelEvent<RedDotRegisterType::HofFrame, true>;
using HofGalleryRedDotEvent = RedDotChannelEvent<RedDotRegisterType::HofGallery, true>;

using RedDotEventPtr = std::shared_ptr<RedDotEvent>;

}  // namespace game

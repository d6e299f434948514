#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::events {
class LiveTimer;
}

namespace game {

/// What the features below the live events ask of them: the analytics, the local
/// notifications, the customer-support partner, the rolling offers, the shop and the hall of
/// fame. The live events register the calls as the program starts; until then, and in a
/// program without them, every call answers as if no live event existed. Main thread only.
class LiveEventCalls {
public:
    /// One notification text of a live event, due `hours` after the event's start.
    struct NoticeText {
        std::string text;
        float hours = 0;
    };
    /// A live event as the local notifications see it.
    struct Notice {
        bool available = false;
        /// Its timer's window, Unix seconds.
        int64_t startDate = 0;
        int64_t endDate = 0;
        std::vector<NoticeText> texts;
    };
    /// One resource of a gift the game makes at run time.
    struct GiftResource {
        std::string resourceId;
        int32_t quantity = 0;
        /// Granted but not listed by the gift's popup.
        bool hidden = false;
    };

    struct Calls {
        std::vector<std::string> (*availableEventIds)() = nullptr;
        std::vector<Notice> (*notices)() = nullptr;
        /// A term key for the test notification: the opening text of the earliest live event
        /// that has any, or empty.
        std::string (*firstCommunityEventText)() = nullptr;
        /// The live timer of the event `eventId`; null when there is no such event.
        const events::LiveTimer* (*liveTimer)(const std::string& eventId) = nullptr;
        /// A sharable offer was bought for the squad, with the funnel of the mates' gift.
        void (*squadOfferPurchased)(const std::string& offerId,
                                    const std::string& giftFunnel) = nullptr;
        /// A gift of the game's own for the next compensation popup; whether a compensation
        /// manager took it.
        bool (*addCustomCompensation)(const std::string& messageKey, const std::string& titleKey,
                                      const std::vector<GiftResource>& resources) = nullptr;
        /// An event of the customer-support partner, by name.
        void (*supportDeskEvent)(const std::string& name) = nullptr;
    };

    /// Registering twice stops the program with an error.
    static void Register(const Calls& calls);
    /// Takes the registration away again (tests).
    static void Unregister();

    static std::vector<std::string> AvailableEventIds();
    static std::vector<Notice> Notices();
    static std::string FirstCommunityEventText();
    static const events::LiveTimer* LiveTimer(const std::string& eventId);
    /// Whether a squad event heard of the purchase.
    static bool SquadOfferPurchased(const std::string& offerId, const std::string& giftFunnel);
    /// Whether a compensation manager took the gift; without one it is lost, and said so.
    static bool AddCustomCompensation(const std::string& messageKey, const std::string& titleKey,
                                      const std::vector<GiftResource>& resources);
    static void SupportDeskEvent(const std::string& name);
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/render/color.h"
#include "ui/flow/badges/red_dot_data.h"

namespace game {

class RedDotUI;

/// Builds the content of each kind of badge, and shows it on a badge or takes it off. The
/// layers say which content wins on a shared badge: the higher one.
class RedDotManagerSetup {
public:
    enum class RedDotLayer : int32_t {
        BagAvailable = 1,
        UpgradeAvailable = 2,
        NewGadget = 3,
        NewSkin = 4,
        NewOffer = 5,
        FreeOffer = 6,
        NewEmoji = 7,
        Collection = 8,
        Tournament = 9,
        NewMission = 10,
        Mission = 11,
        PendingInvites = 12,
        HofRevealableItem = 13,
        NewFrame = 14,
        NewGallery = 15,
    };

    /// Terms of the worded badges.
    static constexpr const char* NEW = "NEW";
    static constexpr const char* FREE = "FREE";
    /// The badges' red while no badge manager gives its own.
    static constexpr engine::render::Color32 DEFAULT_RED{253, 54, 54, 255};

    /// A badge colour from four bytes.
    static engine::render::Color ToColor(engine::render::Color32 color);

    // Counted contents: the count in decimal.
    static RedDotData CreateBagAvailable(int32_t count, engine::render::Color32 color);
    static RedDotData CreateUpgradeAvailable(int32_t count, engine::render::Color32 color);
    static RedDotData CreateNewGadget(int32_t count, engine::render::Color32 color);
    static RedDotData CreateNewSkin(int32_t count, engine::render::Color32 color);
    static RedDotData CreateNewEmoji(int32_t count, engine::render::Color32 color);
    static RedDotData CreateCollection(int32_t count, engine::render::Color32 color);
    static RedDotData CreateCompleteMission(int32_t count, engine::render::Color32 color);
    static RedDotData CreateNewInvites(int32_t count, engine::render::Color32 color);
    static RedDotData CreateHofRevealableItems(int32_t count, engine::render::Color32 color);
    /// "NEW" translated; the count is not shown.
    static RedDotData CreateNewMission(int32_t count, engine::render::Color32 color);
    /// An empty dot.
    static RedDotData CreateNewMission(engine::render::Color32 color);

    // Worded and marked contents.
    static RedDotData CreateFreeOffer(engine::render::Color32 color);
    static RedDotData CreateNewOffer(engine::render::Color32 color);
    /// "!" on the new-offer layer.
    static RedDotData CreateExclamationMark(engine::render::Color32 color);
    static RedDotData CreateTournamentMark(engine::render::Color32 color);
    static RedDotData CreateNewHofFrame(engine::render::Color32 color);
    static RedDotData CreateNewHofGallery(engine::render::Color32 color);

    // Each shows its content on `badge` when the condition holds and takes that layer off it
    // otherwise, and answers the condition.
    static bool SetFreeOffer(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewOffer(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewMission(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewDailyGiftExclamationMark(bool show, RedDotUI& badge,
                                               engine::render::Color32 color);
    static bool SetExclamationMark(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetTournamentMark(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewPendingInvites(int32_t count, RedDotUI& badge, engine::render::Color32 color);
    static bool SetSilhouette(int32_t count, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewHofFrame(int32_t count, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewHofGallery(int32_t count, RedDotUI& badge, engine::render::Color32 color);
    /// A game event's badges, for `show` = the event is new and in progress, or, for the mark, a
    /// live event that is available with a reward to claim: "NEW", or "!" on the same layer.
    static bool SetNewEvent(bool show, RedDotUI& badge, engine::render::Color32 color);
    static bool SetNewEventExclamationMark(bool show, RedDotUI& badge,
                                           engine::render::Color32 color);
};

}  // namespace game

/*
 * Turns counts and conditions into badge contents and puts them on badges. The Create functions
 * choose a text and a layer and end in `Make`, while the Set functions hand the content and a
 * condition to the badge's `SetFromBool`. The layer matters even when the condition is false,
 * because it says which content comes off, so the content is built either way.
 */
#include "ui/flow/badges/red_dot_manager_setup.h"

#include <string>

#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

using engine::render::Color32;
using Layer = RedDotManagerSetup::RedDotLayer;

RedDotData Make(std::string text, Color32 color, Layer layer) {
    return {std::move(text), RedDotManagerSetup::ToColor(color), static_cast<int32_t>(layer)};
}

// The count is not checked: 0 gives the text "0". The Set functions that show a count pass `count
// > 0` as the condition, which keeps such a text from being shown.
RedDotData Counted(int32_t count, Color32 color, Layer layer) {
    return Make(std::to_string(count), color, layer);
}

// The term is translated here and stored as finished text, so a content already made does not
// follow a later change of language.
RedDotData Worded(const char* term, Color32 color, Layer layer) {
    return Make(uiflow::Localize::Translate(term), color, layer);
}

}  // namespace

engine::render::Color RedDotManagerSetup::ToColor(Color32 color) {
    // The float divisor avoids integer division, which would turn every byte below 255 into 0.
    // DEFAULT_RED (253, 54, 54, 255) becomes about (0.992, 0.212, 0.212, 1).
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

RedDotData RedDotManagerSetup::CreateBagAvailable(int32_t count, Color32 color) {
    return Counted(count, color, Layer::BagAvailable);
}
RedDotData RedDotManagerSetup::CreateUpgradeAvailable(int32_t count, Color32 color) {
    return Counted(count, color, Layer::UpgradeAvailable);
}
RedDotData RedDotManagerSetup::CreateNewGadget(int32_t count, Color32 color) {
    return Counted(count, color, Layer::NewGadget);
}
RedDotData RedDotManagerSetup::CreateNewSkin(int32_t count, Color32 color) {
    return Counted(count, color, Layer::NewSkin);
}
RedDotData RedDotManagerSetup::CreateNewEmoji(int32_t count, Color32 color) {
    return Counted(count, color, Layer::NewEmoji);
}
RedDotData RedDotManagerSetup::CreateCollection(int32_t count, Color32 color) {
    return Counted(count, color, Layer::Collection);
}
// Layer 11 lies above NewMission's 10, so on a shared badge the number of completed missions hides
// the mark for new ones.
RedDotData RedDotManagerSetup::CreateCompleteMission(int32_t count, Color32 color) {
    return Counted(count, color, Layer::Mission);
}
RedDotData RedDotManagerSetup::CreateNewInvites(int32_t count, Color32 color) {
    return Counted(count, color, Layer::PendingInvites);
}
RedDotData RedDotManagerSetup::CreateHofRevealableItems(int32_t count, Color32 color) {
    return Counted(count, color, Layer::HofRevealableItem);
}
// Shares its layer with the overload without a count, so a badge holds one or the other, not both.
RedDotData RedDotManagerSetup::CreateNewMission(int32_t, Color32 color) {
    return Worded(NEW, color, Layer::NewMission);
}
// Not the same as `RedDotData::Empty`: the text is empty too, but the dot keeps its colour and a
// real layer.
RedDotData RedDotManagerSetup::CreateNewMission(Color32 color) {
    return Make("", color, Layer::NewMission);
}
RedDotData RedDotManagerSetup::CreateFreeOffer(Color32 color) {
    return Worded(FREE, color, Layer::FreeOffer);
}
RedDotData RedDotManagerSetup::CreateNewOffer(Color32 color) {
    return Worded(NEW, color, Layer::NewOffer);
}
// A badge cannot hold this and "NEW" for an offer together, as both use layer 5. A free offer, on
// layer 6, is shown over either.
RedDotData RedDotManagerSetup::CreateExclamationMark(Color32 color) {
    return Make("!", color, Layer::NewOffer);
}
RedDotData RedDotManagerSetup::CreateTournamentMark(Color32 color) {
    return Make("", color, Layer::Tournament);
}
RedDotData RedDotManagerSetup::CreateNewHofFrame(Color32 color) {
    return Worded(NEW, color, Layer::NewFrame);
}
RedDotData RedDotManagerSetup::CreateNewHofGallery(Color32 color) {
    return Worded(NEW, color, Layer::NewGallery);
}

bool RedDotManagerSetup::SetFreeOffer(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateFreeOffer(color));
}
bool RedDotManagerSetup::SetNewOffer(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateNewOffer(color));
}
// Picks the overload without a count, so the badge gets a dot with no text rather than "NEW".
bool RedDotManagerSetup::SetNewMission(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateNewMission(color));
}
bool RedDotManagerSetup::SetNewDailyGiftExclamationMark(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateExclamationMark(color));
}
// Uses the new offer's content and layer. On a badge that serves both, a false `show` here takes
// the offer's content off as well.
bool RedDotManagerSetup::SetNewEvent(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateNewOffer(color));
}
bool RedDotManagerSetup::SetNewEventExclamationMark(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateExclamationMark(color));
}
bool RedDotManagerSetup::SetExclamationMark(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateExclamationMark(color));
}
bool RedDotManagerSetup::SetTournamentMark(bool show, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(show, CreateTournamentMark(color));
}
// A count of 3 shows "3" on layer 12; 0 or a negative count takes that layer off.
bool RedDotManagerSetup::SetNewPendingInvites(int32_t count, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(count > 0, CreateNewInvites(count, color));
}
bool RedDotManagerSetup::SetSilhouette(int32_t count, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(count > 0, CreateHofRevealableItems(count, color));
}
// The count only decides whether the badge shows: 1 and 5 both give the translated "NEW".
bool RedDotManagerSetup::SetNewHofFrame(int32_t count, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(count > 0, CreateNewHofFrame(color));
}
// Uses layer 15, the highest, so it is shown over whatever else the badge holds from this class.
bool RedDotManagerSetup::SetNewHofGallery(int32_t count, RedDotUI& badge, Color32 color) {
    return badge.SetFromBool(count > 0, CreateNewHofGallery(color));
}

}  // namespace game

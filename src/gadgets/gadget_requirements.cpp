/*
 * Answers the "Gadget" requirement: Test looks the configured value up among the loaded gadgets
 * and reports whether the one it finds is unlocked.
 */
#include "gadgets/gadget_requirements.h"

#include "engine/base/log.h"
#include "engine/text/number_parse.h"
#include "gadgets/equipment.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::gamedata {

GadgetOwnedRequirement::GadgetOwnedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), GadgetId(RequirementValueOf(row)) {}

std::optional<bool> GadgetOwnedRequirement::Test(RequirementsFactory&) {
    std::shared_ptr<Equipment> gadget;
    if (const auto gadgets =
            DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>()) {
        // The text id is tried first: with the value 12, a gadget whose text id is "12" is taken
        // before the one numbered 12. A value that matches no text id and is no number finds
        // nothing.
        if (const auto byText = gadgets->GadgetsByStringId().find(GadgetId);
            byText != gadgets->GadgetsByStringId().end()) {
            gadget = byText->second;
        } else if (const auto number = engine::TryParseNumber<int32_t>(GadgetId)) {
            const auto byNumber = gadgets->GadgetsByNumericId().find(*number);
            if (byNumber != gadgets->GadgetsByNumericId().end()) gadget = byNumber->second;
        }
    }
    // A missing generator ends here too. The empty result keeps "could not be tested" apart from
    // false, the answer for a locked gadget.
    if (!gadget) {
        engine::Log::Error("Couldn't find gadget with id " + GadgetId +
                           " for requirements: " + Id());
        return std::nullopt;
    }
    return !gadget->IsLocked();
}

QUORVANE_REQUIREMENT_KIND("Gadget", GadgetOwnedRequirement);

}  // namespace game::gamedata

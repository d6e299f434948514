/*
 * Turns the rows of the restriction table into objects that hold or work out the gadgets they
 * allow, and intersects those lists to answer what an id allows. Build resolves rarity and tag
 * rows once against a catalogue of the gadgets given, while level rows ask the running manager or
 * that catalogue at each read. The soft query repeats the intersection with the hard rows alone,
 * which separates gadgets kept out by a level from those barred outright. The map must be built
 * before a query by id, which throws for an id it does not hold.
 */
#include "events/modifiers/restrictions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/text/unicode.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_catalogue.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/misc_tables.h"
#include "gamedata/tables/requirement_tables.h"
#include "ui/flow/localization/localize.h"

namespace game::events {

REGISTER_DATA_GENERATOR(RestrictionDataGenerator, "RestrictionDataGenerator");

namespace {

// Compares pointers, not ids: the intersections work only as long as the lists share the same
// gadget objects.
bool Holds(const EquipmentList& list, const std::shared_ptr<Equipment>& gadget) {
    return std::find(list.begin(), list.end(), gadget) != list.end();
}

// Rows are counted from 1 in messages, so index 0 reads as row 1. The text ends with a colon and a
// space, ready for the reason to be appended.
std::string RowName(size_t index, const gamedata::SerializedRestrictionItem& row,
                    const char* column) {
    return "RESTRICTIONS row " + std::to_string(index + 1) + " (" + row.RestrictionID() +
           "), column " + column + ": ";
}

}  // namespace

// ---- Rows ---------------------------------------------------------------------------------------

Restriction::Restriction(std::string id, EquipmentList equipments, std::string restrictionValue,
                         gamedata::ComparisonOperation operation, bool isHard)
    : _equipments(std::move(equipments)),
      _id(std::move(id)),
      _restrictionId(std::move(restrictionValue)),
      _operation(operation),
      _isHard(isHard) {}

// The reference is to the member list, which the next read overwrites; copy it to keep a result.
// Equipments() skips the update and gives the list of the last read.
const EquipmentList& DynamicRestriction::GetEquipments() {
    UpdateRestriction();
    return _equipments;
}

// The rarity is kept as a bare pointer, so its owner has to outlive this row.
RarityRestriction::RarityRestriction(std::string id, EquipmentList equipments, std::string value,
                                     gamedata::ComparisonOperation operation,
                                     const EquipmentRaritySpecs* rarity)
    : Restriction(std::move(id), std::move(equipments), std::move(value), operation, true),
      _rarity(rarity) {}

std::string RarityRestriction::LocalizedRestrictionValue() const {
    return uiflow::Localize::Translate(RestrictionID());
}

// `tag` is copied for the base and only then moved into `_tag`; this holds because a base is
// initialised before the members.
TagRestriction::TagRestriction(std::string id, EquipmentList equipments,
                               gamedata::ComparisonOperation operation, std::string tag)
    : Restriction(std::move(id), std::move(equipments), tag, operation, true),
      _tag(std::move(tag)) {}

// The table's spelling does not matter to the key: "boost" and "Boost" both give GADGET_TAG_BOOST.
std::string TagRestriction::LocalizedRestrictionValue() const {
    return uiflow::Localize::Translate("GADGET_TAG_" + engine::ToUpper(_tag));
}

// Starts with an empty gadget list, which the first GetEquipments fills.
GadgetLevelRestriction::GadgetLevelRestriction(std::string id, const std::string& value,
                                               gamedata::ComparisonOperation operation,
                                               std::shared_ptr<const GadgetCatalogue> unlocked)
    : DynamicRestriction(std::move(id), {}, value, operation, false),
      _unlocked(std::move(unlocked)) {
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, _restrictionValue);
    // The whole text must be consumed: "12" passes, while "12a" stops early and "+5" or " 5" does
    // not parse at all. A number too large for 32 bits is reported through `error`.
    if (value.empty() || error != std::errc() || stop != end)
        throw std::invalid_argument("the gadget level \"" + value + "\" is not a whole number");
    // Translated once, here, so a change of language shows only after the rows are built again.
    _localized = uiflow::Localize::TranslateSingleXParam(AtLeastLevelX, value);
}

void GadgetLevelRestriction::UpdateRestriction() {
    // The running gadget manager knows the player's collection; before it starts, the game
    // data's catalogue reads the same gadgets.
    if (const EquipmentManager* manager = EquipmentManager::Instance())
        _equipments = manager->GetAllUnlockedWithLevel(Operation(), _restrictionValue);
    else if (_unlocked)
        _equipments = _unlocked->GetAllUnlockedWithLevel(Operation(), _restrictionValue);
    else
        _equipments.clear();
}

// ---- The generator ------------------------------------------------------------------------------

void RestrictionDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Without game data the restrictions already held stay in place.
    if (!data) return;
    EquipmentList gadgets;
    // The build goes on without the gadget generator, over an empty list, so that generator has to
    // hold its gadgets by now.
    if (const auto generator = GetDataGenerator<deterministic::GadgetDataGenerator>()) {
        for (const auto& [id, gadget] : generator->GadgetsByStringId()) gadgets.push_back(gadget);
    }
    Build(data->RestrictionConfig().Restrictions().Rows(), gadgets);
}

void RestrictionDataGenerator::Build(const std::vector<gamedata::SerializedRestrictionItem>& rows,
                                     const EquipmentList& allGadgets) {
    // Shared with the level rows, which go on reading it after the build.
    auto catalogue = std::make_shared<GadgetCatalogue>();
    catalogue->SetEquipments(allGadgets);
    RestrictionMap built;
    for (size_t i = 0; i < rows.size(); ++i) {
        const gamedata::SerializedRestrictionItem& row = rows[i];
        // The type keys are lower case, so the column matches in any case.
        const std::string type = engine::ToLower(row.RestrictionType());
        const auto operation = gamedata::OperationUtil::ToOperation(row.OPERATION);
        std::shared_ptr<Restriction> restriction;
        if (type == RarityRestrictionKey) {
            const EquipmentRaritySpecs* rarity =
                catalogue->GetEquipmentRaritiesFromString(row.RestrictionValue());
            // An unknown rarity name stops the build, rather than leaving a row with no rarity to
            // compare against.
            if (!rarity)
                throw gamedata::UnknownImportedValueException(
                    RowName(i, row, "RESTRICTION_VALUE") + engine::ToLower(row.RestrictionValue()));
            restriction = std::make_shared<RarityRestriction>(
                row.RestrictionID(), catalogue->GetEquipmentsWithRarity(operation, rarity),
                row.RestrictionValue(), operation, rarity);
        } else if (type == TagRestrictionKey) {
            restriction = std::make_shared<TagRestriction>(
                row.RestrictionID(), catalogue->GetEquipmentsWithTag(row.RestrictionValue()),
                operation, row.RestrictionValue());
        } else if (type == GadgetLevelRestrictionKey) {
            try {
                restriction = std::make_shared<GadgetLevelRestriction>(
                    row.RestrictionID(), row.RestrictionValue(), operation, catalogue);
            } catch (const std::invalid_argument& error) {
                // The constructor knows only the value, so the row and column are added here,
                // keeping the type of the exception.
                throw std::invalid_argument(RowName(i, row, "RESTRICTION_VALUE") + error.what());
            }
        } else {
            // Skipping an unknown type would quietly loosen its id, since each further row of an
            // id can only take gadgets away.
            throw std::invalid_argument(RowName(i, row, "RESTRICTION_TYPE") +
                                        "Case not handled for restriction of type: " +
                                        row.RestrictionType());
        }
        // The key is made together with its first row. Rows of one id need not be adjacent in the
        // table; they keep their relative order.
        built[row.RestrictionID()].push_back(std::move(restriction));
    }
    // Only a whole table replaces the restrictions held.
    _restrictions = std::move(built);
    // Level rows share ownership of their catalogue, so one still held from an earlier build can
    // go on reading its own.
    _catalogue = std::move(catalogue);
}

// The reference points into the map and does not outlast the next successful build.
const RestrictionDataGenerator::RestrictionList& RestrictionDataGenerator::RestrictionsOf(
    const std::string& restrictionId) const {
    const auto found = _restrictions.find(restrictionId);
    if (found == _restrictions.end())
        throw gamedata::UnknownImportedValueException("No restriction with key " + restrictionId +
                                                      " found in dictionary");
    if (found->second.empty())
        throw std::invalid_argument("No restrictions were added for key " + restrictionId);
    return found->second;
}

EquipmentList RestrictionDataGenerator::GetAllowedEquipmentsByRestriction(
    const std::string& restrictionId) const {
    return GetAllowedEquipmentsByRestriction(RestrictionsOf(restrictionId));
}

// Starts from the first row's gadgets, each taken once, and removes those missing from any later
// row. Rows of A, B, C and of C, A leave A, C, in the first row's order.
EquipmentList RestrictionDataGenerator::GetAllowedEquipmentsByRestriction(
    const RestrictionList& restrictions) {
    EquipmentList allowed;
    // No rows means that nothing is allowed, not everything; a caller for whom no rows means no
    // limit has to handle that itself.
    if (restrictions.empty() || !restrictions.front()) return allowed;
    for (const auto& gadget : restrictions.front()->GetEquipments()) {
        if (!Holds(allowed, gadget)) allowed.push_back(gadget);
    }
    for (size_t i = 1; i < restrictions.size(); ++i) {
        if (!restrictions[i]) continue;
        // Read once for each row and not once for each gadget, as a level row works its list out
        // anew at every call.
        const EquipmentList& others = restrictions[i]->GetEquipments();
        std::erase_if(allowed, [&](const auto& gadget) { return !Holds(others, gadget); });
    }
    return allowed;
}

bool RestrictionDataGenerator::TryGetSoftDisallowedByRestriction(
    const std::string& restrictionId, const EquipmentList& disallowed,
    EquipmentList& softDisallowed) const {
    return TryGetSoftDisallowedByRestriction(RestrictionsOf(restrictionId), disallowed,
                                             softDisallowed);
}

// A gadget is softly disallowed when the hard rows alone would let it through. With A, B
// disallowed and hard rows that allow B, C, the output is B and the result true.
bool RestrictionDataGenerator::TryGetSoftDisallowedByRestriction(
    const RestrictionList& restrictions, const EquipmentList& disallowed,
    EquipmentList& softDisallowed) {
    RestrictionList hard;
    for (const auto& restriction : restrictions) {
        if (restriction && restriction->IsHard()) hard.push_back(restriction);
    }
    // Without a hard row every refusal is soft. This needs its own branch, because intersecting no
    // rows gives an empty list and would report none.
    if (hard.empty()) {
        softDisallowed = disallowed;
    } else {
        const EquipmentList allowedByHard = GetAllowedEquipmentsByRestriction(hard);
        // The output must be a different list from `disallowed`, which this would otherwise empty
        // before the loop reads it.
        softDisallowed.clear();
        for (const auto& gadget : disallowed) {
            if (Holds(allowedByHard, gadget)) softDisallowed.push_back(gadget);
        }
    }
    return !softDisallowed.empty();
}

}  // namespace game::events

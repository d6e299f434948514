#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A REQUIREMENTS row: one elementary condition of the requirement named by its id.
struct SerializedRequirementItem {
    std::optional<std::string> REQUIREMENT_ID;
    std::optional<std::string> REQUIREMENT_TYPE;
    std::optional<std::string> OPERATION;
    std::optional<std::string> REQUIREMENT_VALUE;
    std::optional<std::string> ADDITIONAL_VALUE;

    /// An absent value reads "0".
    void OnAfterDeserialize();
    auto Identity() const {
        return std::tie(REQUIREMENT_ID, REQUIREMENT_TYPE, OPERATION, REQUIREMENT_VALUE,
                        ADDITIONAL_VALUE);
    }
    friend bool operator==(const SerializedRequirementItem& a, const SerializedRequirementItem& b) {
        return a.Identity() == b.Identity();
    }
    /// "id(type) operation value additional", for logs.
    std::string ToString() const;
};

/// The requirement rows of one section, each once, in document order.
class RequirementConfig {
public:
    RequirementConfig() : _requirements(std::make_shared<RowSet<SerializedRequirementItem>>()) {}
    explicit RequirementConfig(const std::vector<SerializedRequirementItem>& rows)
        : _requirements(std::make_shared<RowSet<SerializedRequirementItem>>(rows)) {}

    const RowSet<SerializedRequirementItem>& Requirements() const { return *_requirements; }
    /// Live rows: a row equal in all five columns to a held one changes nothing.
    void AddRequirements(const std::vector<SerializedRequirementItem>& rows) {
        for (const auto& row : rows) _requirements->AddIfAbsent(row);
    }

private:
    SharedRowSet<SerializedRequirementItem> _requirements;
};

/// A RESTRICTIONS row: one limit on the gadgets that an event level allows.
struct SerializedRestrictionItem {
    std::optional<std::string> RESTRICTION_ID;
    std::optional<std::string> RESTRICTION_TYPE;
    std::optional<std::string> OPERATION;
    std::optional<std::string> RESTRICTION_VALUE;

    std::string RestrictionID() const { return KeyOf(RESTRICTION_ID); }
    std::string RestrictionType() const { return KeyOf(RESTRICTION_TYPE); }
    std::string Operation() const { return KeyOf(OPERATION); }
    std::string RestrictionValue() const { return KeyOf(RESTRICTION_VALUE); }
    auto Identity() const {
        return std::tie(RESTRICTION_ID, RESTRICTION_TYPE, OPERATION, RESTRICTION_VALUE);
    }
};

/// The restriction rows, each once, in document order; live rows only add.
class RestrictionConfig {
public:
    RestrictionConfig() : _restrictions(std::make_shared<RowSet<SerializedRestrictionItem>>()) {}
    explicit RestrictionConfig(const std::vector<SerializedRestrictionItem>& rows)
        : _restrictions(std::make_shared<RowSet<SerializedRestrictionItem>>(rows)) {}

    const RowSet<SerializedRestrictionItem>& Restrictions() const { return *_restrictions; }
    void AddRestrictions(const std::vector<SerializedRestrictionItem>& rows) {
        for (const auto& row : rows) _restrictions->AddIfAbsent(row);
    }

private:
    SharedRowSet<SerializedRestrictionItem> _restrictions;
};

}  // namespace game::gamedata

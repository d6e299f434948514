#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// Whether a skin is owned ("Skin").
class SkinOwnedRequirement : public ATestRequirement {
public:
    explicit SkinOwnedRequirement(const SerializedRequirementItem& row);
    std::string Value;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

}  // namespace game::gamedata

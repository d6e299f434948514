#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// Whether a gadget is owned, by text or numeric id ("Gadget").
class GadgetOwnedRequirement : public ATestRequirement {
public:
    explicit GadgetOwnedRequirement(const SerializedRequirementItem& row);
    std::string GadgetId;

protected:
    std::optional<bool> Test(RequirementsFactory& factory) override;
};

}  // namespace game::gamedata

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/requirements/requirement.h"

namespace game::gamedata {

/// Where each kind of the balancing's REQUIREMENTS rows is made from its type string. The
/// feature that owns a kind registers it beside the kind, in its own source:
///
///     QUORVANE_REQUIREMENT_KIND("Trophies", TrophyRequirement);
///
/// Kinds register while the program starts, before any is looked up. A kind whose feature is not
/// built yet is registered as waiting: it makes a requirement that does not hold, and the
/// feature's own registration of the same name takes its place whichever runs first. The same
/// name registered twice (or waiting twice) stops the program with an error naming it.
class RequirementKinds {
public:
    using Make = std::shared_ptr<IRequirement> (*)(const SerializedRequirementItem& row);

    static void Register(std::string_view name, Make make);
    static void RegisterWaiting(std::string_view name, Make make);
    /// The maker of a type string, exact in case and spacing; null when no kind has the name.
    static Make Find(std::string_view name);
    /// Every registered name, waiting ones included, in name order.
    static std::vector<std::string> Names();
};

template <class T>
std::shared_ptr<IRequirement> MakeRequirement(const SerializedRequirementItem& row) {
    return std::make_shared<T>(row);
}

#define QUORVANE_REQUIREMENT_KIND_JOIN2(a, b) a##b
#define QUORVANE_REQUIREMENT_KIND_JOIN(a, b) QUORVANE_REQUIREMENT_KIND_JOIN2(a, b)
/// Registers the kind `Type` (made from its row) under the type string `name`.
#define QUORVANE_REQUIREMENT_KIND(name, Type)                                                 \
    [[maybe_unused]] static const bool QUORVANE_REQUIREMENT_KIND_JOIN(qvRequirementKind_,    \
                                                                      __LINE__) =            \
        (::game::gamedata::RequirementKinds::Register(                                        \
             name, &::game::gamedata::MakeRequirement<Type>),                                 \
         true)

}  // namespace game::gamedata

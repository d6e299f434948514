/*
 * Supplies what requirement kinds share: reading a row's id and operation, answering yes-or-no
 * tests, the two constant requirements and the parsing of values. An ARequirement built from a row
 * keeps its operation, which Holds later uses to keep or invert a test. The parsers report no
 * failure to their caller, which gets 0 instead.
 */
#include "gamedata/requirements/requirement.h"

#include <cmath>

#include "engine/text/number_parse.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::gamedata {

// A row without OPERATION passes nullopt, which ToOperation turns into Equal, so Holds keeps the
// test as it is.
ARequirement::ARequirement(const SerializedRequirementItem& row)
    : _id(KeyOf(row.REQUIREMENT_ID)),
      _operation(OperationUtil::ToOperation(
          row.OPERATION ? std::optional<std::string_view>(*row.OPERATION) : std::nullopt)) {}

bool ARequirement::Holds(bool test) const {
    switch (_operation) {
        case ComparisonOperation::Inferior:
        case ComparisonOperation::InferiorOrEqual:
        case ComparisonOperation::NotEqual:
            return !test;
        default:
            return test;
    }
}

// Built on the first call; later calls return the same shared object.
const std::shared_ptr<IRequirement>& AlwaysTrueRequirement::Default() {
    static const std::shared_ptr<IRequirement> value = std::make_shared<AlwaysTrueRequirement>();
    return value;
}

const RequirementList& AlwaysTrueRequirement::DefaultAsList() {
    static const RequirementList list{Default()};
    return list;
}

const std::shared_ptr<IRequirement>& AlwaysFalseRequirement::Default() {
    static const std::shared_ptr<IRequirement> value = std::make_shared<AlwaysFalseRequirement>();
    return value;
}

const RequirementList& AlwaysFalseRequirement::DefaultAsList() {
    static const RequirementList list{Default()};
    return list;
}

int32_t RequirementValues::Integer(const std::string& text) {
    return engine::TryParseNumber<int32_t>(text).value_or(0);
}

float RequirementValues::Decimal(const std::string& text) {
    return engine::TryParseNumber<float>(text, engine::Groups::Refused).value_or(0.0f);
}

int64_t RequirementValues::Date(const std::string& text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ',') digits.push_back(c);
    }
    // Whole numbers are tried first because a double cannot hold every integer above 2^53 exactly.
    if (const auto whole = engine::TryParseNumber<int64_t>(digits)) return *whole;
    if (const auto decimal = engine::TryParseNumber<double>(digits, engine::Groups::Refused)) {
        // Casting NaN, infinity or a value beyond int64_t (about 9.22e18) is undefined, hence the
        // bound; "1,700.9" arrives as 1700.9 and gives 1700.
        if (std::isfinite(*decimal) && std::fabs(*decimal) < 9.2e18)
            return static_cast<int64_t>(*decimal);
    }
    return 0;
}

}  // namespace game::gamedata

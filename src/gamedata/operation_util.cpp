/*
 * Translates operator texts into ComparisonOperation values and back, and registers the names of
 * those values for reflection. Reading falls back to Equal, while writing throws for a value it
 * does not know. An unrecognised text therefore comes back as "=" after a round trip.
 */
#include "gamedata/operation_util.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

// No blanks are trimmed: "> " and "==" both fall through to the last line and give Equal.
ComparisonOperation OperationUtil::ToOperation(std::optional<std::string_view> text) {
    if (!text) return ComparisonOperation::Equal;
    if (*text == SUPERIOR) return ComparisonOperation::Superior;
    if (*text == SUPERIOR_OR_EQUAL) return ComparisonOperation::SuperiorOrEqual;
    if (*text == INFERIOR) return ComparisonOperation::Inferior;
    if (*text == INFERIOR_OR_EQUAL) return ComparisonOperation::InferiorOrEqual;
    if (*text == NOT_EQUAL) return ComparisonOperation::NotEqual;
    return ComparisonOperation::Equal;
}

std::string OperationUtil::ToStringOperator(ComparisonOperation operation) {
    switch (operation) {
        case ComparisonOperation::Superior:
            return SUPERIOR;
        case ComparisonOperation::SuperiorOrEqual:
            return SUPERIOR_OR_EQUAL;
        case ComparisonOperation::Inferior:
            return INFERIOR;
        case ComparisonOperation::InferiorOrEqual:
            return INFERIOR_OR_EQUAL;
        case ComparisonOperation::Equal:
            return EQUAL;
        case ComparisonOperation::NotEqual:
            return NOT_EQUAL;
    }
    // Reached only by a number outside 0 to 5 cast to the enum, since each named value returns
    // above.
    throw std::invalid_argument("Unknown comparison operation " +
                                std::to_string(static_cast<int32_t>(operation)));
}

// Registers enumerator names, not operator texts: ">" is matched by ToOperation, "Superior" is the
// name here.
REGISTER_TYPE(ComparisonOperation) {
    type.Value("Superior", ComparisonOperation::Superior);
    type.Value("SuperiorOrEqual", ComparisonOperation::SuperiorOrEqual);
    type.Value("Inferior", ComparisonOperation::Inferior);
    type.Value("InferiorOrEqual", ComparisonOperation::InferiorOrEqual);
    type.Value("Equal", ComparisonOperation::Equal);
    type.Value("NotEqual", ComparisonOperation::NotEqual);
}

}  // namespace game::gamedata

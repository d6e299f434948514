#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedata/operation_util.h"

namespace game::gamedata {

/// The span, in seconds since 1970, that the online-date requirements of a remotely configured
/// item allow.
class DateInterval {
public:
    static constexpr const char* LOG_EMITTER = "DateInterval";

    DateInterval(int64_t startDate, int64_t endDate) : _startDate(startDate), _endDate(endDate) {}

    int64_t StartDate() const { return _startDate; }
    int64_t EndDate() const { return _endDate; }

    /// From the earliest "now after" bound to the latest "now before" bound; equality bounds are
    /// ignored. A missing side is logged with `source` and gives (0, 0). `Requirement` is any
    /// online-date requirement with `RequirementOperation()` and `Value()`.
    template <class Requirement>
    static DateInterval GetDateInterval(const std::vector<Requirement>& onlineDates,
                                        std::string_view source);

    bool operator==(const DateInterval&) const = default;

private:
    static DateInterval FromBounds(std::vector<int64_t> starts, std::vector<int64_t> ends,
                                   std::string_view source);

    int64_t _startDate;
    int64_t _endDate;
};

template <class Requirement>
DateInterval DateInterval::GetDateInterval(const std::vector<Requirement>& onlineDates,
                                           std::string_view source) {
    std::vector<int64_t> starts;
    std::vector<int64_t> ends;
    for (const Requirement& requirement : onlineDates) {
        const ComparisonOperation operation = requirement.RequirementOperation();
        if (operation == ComparisonOperation::Superior ||
            operation == ComparisonOperation::SuperiorOrEqual)
            starts.push_back(requirement.Value());
        if (operation == ComparisonOperation::Inferior ||
            operation == ComparisonOperation::InferiorOrEqual)
            ends.push_back(requirement.Value());
    }
    return FromBounds(std::move(starts), std::move(ends), source);
}

}  // namespace game::gamedata

/*
 * Reduces collected bounds to the widest span they cover; starts are checked first, so two empty
 * lists log only the missing start.
 */
#include "gamedata/requirements/date_interval.h"

#include <algorithm>
#include <string>

#include "services/logging/zem_log.h"

namespace game::gamedata {

DateInterval DateInterval::FromBounds(std::vector<int64_t> starts, std::vector<int64_t> ends,
                                      std::string_view source) {
    if (starts.empty()) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "No start date found for " + std::string(source));
        return {0, 0};
    }
    if (ends.empty()) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "No end date found for " + std::string(source));
        return {0, 0};
    }
    // Both lists hold a value here, so dereferencing is valid; starts 100 and 200 with ends 300
    // and 400 give (100, 400).
    return {*std::min_element(starts.begin(), starts.end()),
            *std::max_element(ends.begin(), ends.end())};
}

}  // namespace game::gamedata

/*
 * Builds batch settings from checked and capped arguments. The single-limit factories pass 0 for
 * the limit they leave out and end in the combined one, which validates before it fills in
 * anything, so bad arguments throw std::invalid_argument and yield no options.
 */
#include "data/batch_manager.h"

#include <algorithm>

namespace pellwick::data::batching {

void BatchOptions::FormatValidator(uint32_t timeFrameInSeconds, uint32_t itemsLimitPerBatch,
                                   const std::string& dataCacheSuffix) {
    // One limit may be 0, but not both.
    if (timeFrameInSeconds == 0 && itemsLimitPerBatch == 0)
        throw std::invalid_argument(
            "Either a time or items limit must be used to use the BatchManager.");
    if (dataCacheSuffix.empty())
        throw std::invalid_argument(
            "You must provide a non null nor empty string (Parameter 'dataCacheSuffix')");
}

BatchOptions BatchOptions::WithSizeAndTimeLimit(uint32_t timeFrameInSeconds,
                                                uint32_t itemsLimitPerBatch,
                                                std::string dataCacheSuffix,
                                                uint32_t maxBatchesToKeep, uint32_t) {
    FormatValidator(timeFrameInSeconds, itemsLimitPerBatch, dataCacheSuffix);
    BatchOptions options;
    // The cap is applied while the value is still unsigned: 120 becomes 90, and 0 stays 0.
    options._timeFrameInSeconds = int(std::min<uint32_t>(timeFrameInSeconds, 90));
    // Keeps the cast from going negative: without the cap, 4294967295 would become -1.
    options._itemsLimitPerBatch = int(std::min<uint32_t>(itemsLimitPerBatch, INT32_MAX));
    options._dataCacheSuffix = std::move(dataCacheSuffix);
    // 60000 becomes 50000; 0 stays 0, and the manager then opens no batch and discards entries.
    options._maxBatchesToKeep = int(std::min<uint32_t>(maxBatchesToKeep, 50000));
    return options;
}

BatchOptions BatchOptions::WithTimeLimitOnly(uint32_t timeFrameInSeconds,
                                             std::string dataCacheSuffix, uint32_t maxBatchesToKeep,
                                             uint32_t amountToDeleteAtLimit) {
    return WithSizeAndTimeLimit(timeFrameInSeconds, 0, std::move(dataCacheSuffix),
                                maxBatchesToKeep, amountToDeleteAtLimit);
}

BatchOptions BatchOptions::WithSizeLimitOnly(uint32_t itemsLimitPerBatch,
                                             std::string dataCacheSuffix, uint32_t maxBatchesToKeep,
                                             uint32_t amountToDeleteAtLimit) {
    // A time frame of 0 means the manager arms no timer, so flushes come only from its other
    // triggers.
    return WithSizeAndTimeLimit(0, itemsLimitPerBatch, std::move(dataCacheSuffix),
                                maxBatchesToKeep, amountToDeleteAtLimit);
}

}  // namespace pellwick::data::batching

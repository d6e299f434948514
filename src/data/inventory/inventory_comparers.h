#pragma once

#include <cstdint>
#include <string>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data::inventory {

class PlayerInventory;

/// Which of two inventories to keep, and how fetching the back end's copy went.
enum class ComparerResult : int32_t {
    LOCAL_IS_MORE_ADVANCED = 0,
    REMOTE_IS_MORE_ADVANCED = 1,
    LOCAL_IS_EQUIVALENT_TO_REMOTE = 2,
    FAILED_FETCHING_REMOTE = 3,
    SKIPPED_FETCHING_REMOTE = 4,
};

/// The member's name, as issue codes carry it.
std::string ToString(ComparerResult result);

/// Decides which of two inventories is the more advanced; a settings asset.
class AInventoryComparer : public engine::Object {
public:
    virtual ComparerResult ShouldKeepLocal(const PlayerInventory& local,
                                           const PlayerInventory& remote) const = 0;

protected:
    AInventoryComparer() = default;
};

/// Keeps the inventory that holds more of one resource.
class MaxResourceInventoryComparer : public AInventoryComparer {
public:
    ComparerResult ShouldKeepLocal(const PlayerInventory& local,
                                   const PlayerInventory& remote) const override;

    std::string _resourceId;
};

/// Keeps the inventory that holds more entries; also the comparer used when none is set.
class NbResourceInventoryComparer : public AInventoryComparer {
public:
    ComparerResult ShouldKeepLocal(const PlayerInventory& local,
                                   const PlayerInventory& remote) const override {
        return ShouldKeepLocalStatic(local, remote);
    }
    static ComparerResult ShouldKeepLocalStatic(const PlayerInventory& local,
                                                const PlayerInventory& remote);
};

}  // namespace pellwick::data::inventory

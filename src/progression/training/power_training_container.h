#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace game {
class CharacterData;
class IInventoryManager;
}  // namespace game

namespace game::upgrader {

/// How an event power is kept: four terrain levels, or one level for all terrains.
enum class PowerTrainingType : int32_t { Default = 0, Unified = 1 };

/// The power of the player, or of a game event that replaces it: four training levels (run,
/// swim, climb, fly) read from the inventory. The player's levels are kept under
/// "training_run" and the like; an event's under "training_<id>.run" and the like.
///
/// The levels are a cache: the getters read it, `UpdateFromInventory` and `GetPowerLevel` fill
/// it from the inventory, and `SetTrainingLevels` overwrites it with a racer's levels. A plain
/// object owned by whoever made it; the inventory manager must outlive it. Main thread only.
class PowerTrainingContainer {
public:
    static constexpr const char* RunSuffix = "run";
    static constexpr const char* SwimSuffix = "swim";
    static constexpr const char* ClimbSuffix = "climb";
    static constexpr const char* FlySuffix = "fly";
    static constexpr const char* DEFAULT_ICON = "Star";

    PowerTrainingContainer() = default;
    /// An empty `id` is the player's own power; an empty `iconId` is "Star".
    PowerTrainingContainer(std::string id, IInventoryManager* inventoryManager, std::string iconId);
    /// The other's id, inventory and icon, with fresh levels {1, 1, 1, 1}.
    PowerTrainingContainer(const PowerTrainingContainer& other);
    PowerTrainingContainer& operator=(const PowerTrainingContainer&) = delete;
    virtual ~PowerTrainingContainer() = default;

    /// Reads the inventory, then answers the sum of the four levels.
    virtual int32_t GetPowerLevel();
    /// Each level becomes the inventory quantity of its id (0 when absent).
    virtual void UpdateFromInventory();
    virtual bool IsUnified() const { return false; }
    virtual std::unique_ptr<PowerTrainingContainer> Copy() const;

    int32_t GetRunTrainingLevel() const { return TrainingLevels[0]; }
    int32_t GetSwimTrainingLevel() const { return TrainingLevels[1]; }
    int32_t GetClimbTrainingLevel() const { return TrainingLevels[2]; }
    int32_t GetFlyTrainingLevel() const { return TrainingLevels[3]; }
    /// A racer's four power levels, truncated toward zero: an opponent's power, shown without
    /// any inventory.
    void SetTrainingLevels(const CharacterData& racer);

    std::string EventPowerId;
    std::string RunTrainingId;
    std::string SwimTrainingId;
    std::string ClimbTrainingId;
    std::string FlyTrainingId;
    /// The text style of the power icon.
    std::string IconId;
    /// Run, swim, climb, fly.
    std::array<int32_t, 4> TrainingLevels{1, 1, 1, 1};
    IInventoryManager* InventoryManager = nullptr;

protected:
    int32_t Quantity(const std::string& id) const;
};

/// An event power of one shared level: every terrain takes the quantity of the event power id,
/// which is created with 1 on the first read.
class UnifiedPowerTrainingContainer : public PowerTrainingContainer {
public:
    UnifiedPowerTrainingContainer(std::string id, IInventoryManager* inventoryManager,
                                  std::string iconId);
    explicit UnifiedPowerTrainingContainer(const PowerTrainingContainer& other);

    /// Reads the inventory, then answers the one level (not a sum).
    int32_t GetPowerLevel() override;
    void UpdateFromInventory() override;
    bool IsUnified() const override { return true; }
    std::unique_ptr<PowerTrainingContainer> Copy() const override;

    /// Made and read at once.
    static std::unique_ptr<UnifiedPowerTrainingContainer> GetUnifiedPowerTrainingContainer(
        std::string id, IInventoryManager* inventoryManager, std::string iconId);
};

}  // namespace game::upgrader

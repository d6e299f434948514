#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "progression/training/training_slot.h"

namespace game {

/// The terrain bags a generic bag becomes: of the common rarity, and of the others, whose
/// rarity takes the place of "[rarity]".
struct TrainingBagTemplates {
    std::string common = "chest_[terrain]packtuto";
    std::string rarity = "chest_[terrain]pack[rarity]";
};

/// Turns the generic power bags of the old training slots into terrain bags of the same
/// rarity, spreading the terrains over the slots.
class TrainingBagConverter {
public:
    static constexpr const char* TERRAIN_PLACEHOLDER = "[terrain]";
    static constexpr const char* RARITY_PLACEHOLDER = "[rarity]";
    using Templates = TrainingBagTemplates;
    static const std::vector<std::string>& TerrainTypes();
    enum class ValidPowerPackIds : int32_t {
        chest_trainingbagrare = 0,
        chest_trainingbagepic = 1,
        chest_trainingbaglegendary = 2,
        chest_trainingbagcommon = 3
    };
    static bool IsValidPowerPackId(const std::string& id);

    static std::vector<std::string> GetMatchingIds(const std::string& templateId);
    static std::vector<std::string> GetPowerIdToStatIds(const std::string& packId,
                                                        const Templates& templates = {});
    static std::string ConvertTrainingBagPowerToStat(const std::string& trainingPackId,
                                                     std::vector<std::string>* excludedTerrains,
                                                     const Templates& templates = {});
    static std::vector<std::string> ConvertTrainingBagsPowerToStat(
        const std::vector<std::string>& trainingPacksIds, const Templates& templates = {});
};

/// Converts the bags that sit in the training slots when the 5.2.0 update comes, keeping each
/// slot's state. A step of the 5.2.0 sequence. The training manager reads the slots' bags as it
/// starts, before any migration runs, so the bags are converted in the registration pass.
class TrainingBagsMigrator5_2_0 : public AUserDataSubMigrator {
public:
    void DoBeforeMigration() override;
    void MigrateBeforeManagersStart() override;
    bool DoMigration() override;

    static std::string GetCurrentTrainingId(int32_t slotNumber);
    static void SetCurrentTrainingId(int32_t slotNumber, const std::string& bagId);

    std::vector<engine::Ref<training::TrainingSlot>> trainingSlots;
    /// The ids of the game's terrain bags.
    TrainingBagConverter::Templates bagTemplates;

private:
    REFLECT(TrainingBagsMigrator5_2_0);

    /// `SetCurrentTrainingId` without the save.
    static void WriteCurrentTrainingId(int32_t slotNumber, const std::string& bagId);
    /// Writes the terrain bag of each slot that holds a generic one, and moves the bag from the
    /// generic id to the terrain one in the inventory; the slots then hold the converted ids.
    void ConvertSlotBags();

    std::map<int32_t, std::string> _packsToConvert;
    std::map<int32_t, training::TrainingSlot::Status> _prevStatus;
};

}  // namespace game

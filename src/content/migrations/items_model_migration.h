#pragma once

#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace game {

class Currency;
class SkinService;

/// Moves a save of the old flat inventory, whose ids were a family word, a dot and a name, to
/// the typed resources: currencies, terrain trainings, training bags, gadgets, skins and event
/// levels, in that order. The old entries stay where they are. A new entry whose old id the
/// save does not hold is left as it is, so that a save already on the new ids loses nothing.
class ItemsModelMigration : public AUserDataMigrator {
public:
    static constexpr const char* CURRENCIES_PREFIX = "currencies.";
    static constexpr const char* TOTAL_SPENT_PREFIX = "total_currency_spent_";
    static constexpr const char* TRAINING_PACKS_PART = "training_packs.";
    static constexpr const char* SKIN_PREFIX = "skin_";
    static constexpr const char* DEFAULT_SKIN_NAME = "base_white";
    static constexpr const char* CURRENT_SKIN_KEY = "game.skin.current_skin";

    std::string version() const override { return "3.0.0"; }
    bool DisplayInPopup() const override { return false; }
    bool ForceReSavePreviousState() const override { return true; }
    int32_t Priority() const override { return 100; }
    bool DoMigration() override;

    bool MigrateCurrencies();
    bool MigrateTrainings();
    bool MigrateTrainingBags();
    bool MigrateEquipments();
    bool MigrateSkins();
    bool MigrateEvents();
    /// Puts "skin_" in front of the saved current skin unless it is there already, and equips
    /// that skin in `skins` when given.
    static void MigrateCurrentSkin(pellwick::data::DataCacheLocal& local,
                                   SkinService* skins = nullptr);

    std::vector<engine::Ref<Currency>> _currencies;

private:
    REFLECT(ItemsModelMigration);
};

}  // namespace game

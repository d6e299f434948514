#pragma once

// The skin service as the game starts it, over the real data cache and remote settings of the
// local server, beside the typed inventory.

#include <string>

#include "engine/reflect/json.h"

#include "collection/skins/skin_service.h"
#include "inventory/inventory_fixture.h"
#include "services/core/service_wrapper.h"

namespace game::testing {

class SkinServiceTest : public TypedInventoryTest {
protected:
    /// Starts a new skin service as the framework does; answers its start's status.
    pellwick::services::ServiceStatus StartSkins() {
        skins = &engine::New<SkinService>();
        auto& wrapper =
            pellwick::services::ServiceWrapper::Create(&engine::TypeOf<SkinService>(), *skins);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<SkinService>(), wrapper);
        auto task = wrapper.InitializeService(30);
        Await(task, 30);
        return task.Result().Status();
    }
    /// The next launch over the same saves.
    void Relaunch() {
        dataCache->Save();
        Restart();
        ASSERT_EQ(StartSkins(), pellwick::services::ServiceStatus::SUCCESS);
    }
    /// Serves these catalogue rows, each with the columns it leaves out as a skin without model
    /// or pictures, of the skins' category, for players, of weight 1 and without requirement.
    void Catalogue(const std::string& rows) {
        server->SetRemoteValue("skins.SKIN", CompleteRows(rows));
        Restart();
    }
    static std::string CompleteRows(const std::string& rows) {
        const engine::JsonValue defaults = engine::JsonValue::Parse(
            R"({"SKIN_GRAPHICS":"","SKIN_SPRITE":"","SKIN_SQUARE_SPRITE":"","RARITY":"common",
                "COLLECTION_CATEGORY":"category_skins","AVAILABLE_FOR_PLAYERS":true,"WEIGHT":1,
                "REQUIREMENT":"","SHOW_REQUIREMENTS":"","OVERRIDE_SORT_ORDER":0})");
        engine::JsonValue table = engine::JsonValue::Parse(rows, "skin rows");
        for (engine::JsonValue& row : table.Items()) {
            for (const auto& [column, value] : defaults.Members()) {
                if (!row.Find(column)) row.Set(column, value);
            }
        }
        return table.Write();
    }

    SkinService* skins = nullptr;
};

}  // namespace game::testing

#pragma once

// The skin service as the game starts it, over the real data cache and remote settings of the
// local server, beside the typed inventory.

#include <string>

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
    void Catalogue(const std::string& rows) {
        server->SetRemoteValue("skins.SKIN", rows);
        Restart();
    }

    SkinService* skins = nullptr;
};

}  // namespace game::testing

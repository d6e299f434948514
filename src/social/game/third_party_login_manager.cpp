#include "social/game/third_party_login_manager.h"

#include "core/managers/plain_managers.h"

#include "backend/login/zem_login.h"
#include "engine/base/log.h"
#include "services/core/services_manager.h"

namespace game {

pellwick::backend::login::ZemLogin* ThirdPartyLoginManager::Login() {
    if (!_zemLogin) {
        // Skips the locator's start check: the service is handed out while it still starts.
        _zemLogin = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::login::ZemLogin>(true);
    }
    return _zemLogin.Get();
}

void ThirdPartyLoginManager::LoginThirdParty(std::function<void()> callback) {
    SignIn(std::move(callback));
}

engine::Task<void> ThirdPartyLoginManager::SignIn(std::function<void()> callback) {
    pellwick::backend::login::ZemLogin* login = Login();
    if (login) co_await login->LoginThirdParty(std::string(ProviderName));
    // The answer is not passed on: a caller that needs it asks IsLoggedThirdParty.
    if (callback) callback();
}

bool ThirdPartyLoginManager::IsLoggedThirdParty() {
    pellwick::backend::login::ZemLogin* login = Login();
    return login && login->IsLoggedThirdParty(ProviderName);
}

const pellwick::backend::login::SocialUser* ThirdPartyLoginManager::GetThirdPartyUser() {
    pellwick::backend::login::ZemLogin* login = Login();
    return login ? login->GetThirdPartyUser(ProviderName) : nullptr;
}

REGISTER_TYPE(ThirdPartyLoginManager, VIZORManager) {}

QUORVANE_PLAIN_MANAGER(ThirdPartyLoginManager);

}  // namespace game

#pragma once

#include <functional>
#include <string>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"

namespace pellwick::backend::login {
class ZemLogin;
struct SocialUser;
}  // namespace pellwick::backend::login

namespace game {

/// Answers for the game whether the player is signed in with the platform's external sign-in
/// provider and who that is, and signs in; it keeps no state and asks the login service each
/// time. Made at every game start with the other plain managers.
class ThirdPartyLoginManager : public VIZORManager {
public:
    enum class ProviderNames : int32_t { GooglePlay = 0, GameCenter = 1 };
    /// The provider of this platform's build.
    static constexpr const char* ProviderName = "GooglePlay";

    int32_t Priority() const override { return 0; }
    /// Signs in and calls `callback` (when given) whatever the answer; it returns at once.
    void LoginThirdParty(std::function<void()> callback = {});
    bool IsLoggedThirdParty();
    /// The provider's user, or null when the login service has no such provider.
    const pellwick::backend::login::SocialUser* GetThirdPartyUser();

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(ThirdPartyLoginManager);
    engine::Task<void> SignIn(std::function<void()> callback);
    pellwick::backend::login::ZemLogin* Login();

    engine::Ref<pellwick::backend::login::ZemLogin> _zemLogin;
};

}  // namespace game

#pragma once

#include <optional>
#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::debug_tools {

/// Settings of the network inspector of the running game
/// ("PellwickServices/Debug Tools/RemoteRuntimeInspectorConfig").
class RemoteRuntimeInspectorConfig : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null (logged) while it is missing.
    static RemoteRuntimeInspectorConfig* Instance();
    int32_t Port() const { return _port; }
    bool InitializeOnLoad() const { return _initializeOnLoad; }

    int32_t _port = 7759;
    bool _showConnectionInfo = true;
    bool _initializeOnLoad = false;

private:
    REFLECT(RemoteRuntimeInspectorConfig);
};

/// The inspector's place in the scene. The inspector itself is not part of the game.
class RemoteRuntimeInspector : public engine::Behaviour {
private:
    REFLECT(RemoteRuntimeInspector);
};

/// The inspector's service: there is no inspector to start, so it answers at once.
class RemoteRuntimeInspectorService : public services::Service {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

private:
    REFLECT(RemoteRuntimeInspectorService);
};

}  // namespace pellwick::debug_tools

namespace pellwick::admin_editor {

/// The member token of the maker's administration tools, kept on the device. It is a
/// credential: its file is readable by its owner only, and it is never logged or shown.
class PellwickAdminSession {
public:
    static constexpr const char* MemberTokenKey = "PellwickAdmin.MemberToken";

    /// The stored token; none when nothing or an empty text is stored, or the store cannot be
    /// read (logged without the token).
    static std::optional<std::string> GetToken();
    static void SetToken(const std::string& token);
    /// Deletes the preference of that name and the file.
    static void LogOut();
    static bool IsLoggedIn();
};

}  // namespace pellwick::admin_editor

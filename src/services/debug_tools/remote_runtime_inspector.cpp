#include "services/debug_tools/remote_runtime_inspector.h"

#include "data/file_storage.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "services/core/config_getter.h"
#include "services/logging/zem_log.h"

namespace pellwick::debug_tools {

RemoteRuntimeInspectorConfig* RemoteRuntimeInspectorConfig::Instance() {
    return services::ConfigGetter::Kept<RemoteRuntimeInspectorConfig>(
        "PellwickServices/Debug Tools", "RemoteRuntimeInspectorConfig");
}

engine::Task<services::ServiceInitializationResponse> RemoteRuntimeInspectorService::AsyncInit() {
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

REGISTER_TYPE(RemoteRuntimeInspectorConfig, engine::Object) {
    type.FullName("Pellwick.DebugTools.RemoteRuntimeInspectorConfig")
        .Field("_port", &RemoteRuntimeInspectorConfig::_port)
        .Field("_showConnectionInfo", &RemoteRuntimeInspectorConfig::_showConnectionInfo)
        .Field("_initializeOnLoad", &RemoteRuntimeInspectorConfig::_initializeOnLoad);
}

REGISTER_TYPE(RemoteRuntimeInspector, engine::Behaviour) {
    type.FullName("Pellwick.DebugTools.RemoteRuntimeInspector");
}

REGISTER_TYPE(RemoteRuntimeInspectorService, services::Service) {
    type.FullName("Pellwick.DebugTools.RemoteRuntimeInspectorService");
}

}  // namespace pellwick::debug_tools

namespace pellwick::admin_editor {

namespace {
// The token's file follows the device-local store's naming, so that its bulk clears reach it.
std::filesystem::path TokenFile() {
    return data::FileStorage::StoragePath() /
           data::FileStorage::SanitizeKey(PellwickAdminSession::MemberTokenKey).value();
}
}  // namespace

std::optional<std::string> PellwickAdminSession::GetToken() {
    if (!engine::DataFolder::IsOpen()) return std::nullopt;
    try {
        std::optional<std::string> token = engine::Files::Read(TokenFile());
        if (!token || token->empty()) return std::nullopt;
        return token;
    } catch (const engine::FileError&) {
        // The reason would name the file only; the token itself is never written out.
        logging::ZemLog::Error("PellwickAdminSession",
                               "The member token could not be read; treating it as absent.");
        return std::nullopt;
    }
}

void PellwickAdminSession::SetToken(const std::string& token) {
    // The store writes owner-only files (0600): a credential must not be readable by others.
    engine::Files::WriteAtomic(TokenFile(), token);
}

void PellwickAdminSession::LogOut() {
    engine::Preferences::DeleteKey(MemberTokenKey);
    engine::Preferences::Save();
    if (engine::DataFolder::IsOpen()) engine::Files::Delete(TokenFile());
}

bool PellwickAdminSession::IsLoggedIn() { return GetToken().has_value(); }

}  // namespace pellwick::admin_editor

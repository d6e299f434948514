#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::shared_data {

/// Where values shared between the maker's applications on one device are kept.
class ISharedDataController {
public:
    virtual ~ISharedDataController() = default;
    virtual void Init(data::DataCacheLocal& dataCache) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual std::string GetString(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual std::optional<int32_t> GetInt(std::string_view key) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::optional<float> GetFloat(std::string_view key) = 0;
    /// Whether values written here reach the other applications.
    virtual bool CanShareData() = 0;
    virtual void Reset() = 0;
};

/// The phone's controller: the platform offers no shared store, so it keeps nothing and every
/// caller falls back to its own storage.
class AndroidController : public ISharedDataController {
public:
    void Init(data::DataCacheLocal&) override {}
    void SetString(std::string_view, std::string_view) override {}
    std::string GetString(std::string_view) override { return {}; }
    void SetInt(std::string_view, int32_t) override {}
    std::optional<int32_t> GetInt(std::string_view) override { return std::nullopt; }
    void SetFloat(std::string_view, float) override {}
    std::optional<float> GetFloat(std::string_view) override { return std::nullopt; }
    bool CanShareData() override { return false; }
    void Reset() override {}
};

/// The desktop's controller: values in the device-local store under "SharedData_" + key. A read
/// of a number never set answers 0.
class EditorController : public ISharedDataController {
public:
    static constexpr std::string_view Prefix = "SharedData_";

    void Init(data::DataCacheLocal& dataCache) override { _dataCache = &dataCache; }
    void SetString(std::string_view key, std::string_view value) override;
    std::string GetString(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::optional<int32_t> GetInt(std::string_view key) override;
    void SetFloat(std::string_view key, float value) override;
    std::optional<float> GetFloat(std::string_view key) override;
    bool CanShareData() override { return true; }
    void Reset() override { _dataCache = nullptr; }

private:
    data::DataCacheLocal* _dataCache = nullptr;
};

/// Values the maker's applications on one device may share, and this application's version
/// stamp, written at every start. Without a controller (before the start, after a reset) it
/// stores nothing and answers empty values. Main thread.
class SharedDataService : public services::Service, public services::IServiceWithDependencies {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    void SetString(std::string_view key, std::string_view value);
    /// Null without a controller.
    std::optional<std::string> GetString(std::string_view key);
    void SetInt(std::string_view key, int32_t value);
    std::optional<int32_t> GetInt(std::string_view key);
    void SetFloat(std::string_view key, float value);
    std::optional<float> GetFloat(std::string_view key);
    bool CanShareData();

    /// The slug the stamp is kept under: `appSlug`, with ".ota" when the package identifier ends
    /// with ".ota".
    static std::string VersionSlug(std::string_view appSlug, std::string_view packageIdentifier);

    /// Replaces the controller the next start makes (tests and tools); null restores the
    /// platform's own.
    static void UseController(std::function<std::unique_ptr<ISharedDataController>()> make);

private:
    void SaveVersion();

    std::unique_ptr<ISharedDataController> _controller;
};

/// The version of the shared-data package.
struct SharedDataVersion {
    static constexpr std::string_view Version = "3.2.0";
};

}  // namespace pellwick::shared_data

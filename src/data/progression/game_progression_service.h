#pragma once

#include <memory>
#include <vector>

#include "data/progression/game_progression.h"
#include "engine/async/cancellation.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::data::progression {

/// Supplies the progressions the game keeps; a settings asset.
class AGameProgressionProvider : public engine::Object {
public:
    /// New progressions, which the caller takes over.
    virtual std::vector<AGameProgression*> GetGameProgressions() = 0;

protected:
    AGameProgressionProvider() = default;
};

/// The progression service's settings ("PellwickServices/Data/GameProgressionServiceSettings").
class GameProgressionServiceSettings : public engine::Object {
public:
    /// The asset, loaded once and kept; null (logged) while it is missing.
    static GameProgressionServiceSettings* Instance();

    /// May be empty: the service then keeps no progressions.
    engine::Ref<AGameProgressionProvider> progressionProvider;
};

/// Keeps the game's progressions in the data cache: loads and migrates them at start, saves the
/// changed ones every second and all of them, with an upload, when the application's focus
/// changes. A service of the process, reset in place. Main thread.
class GameProgressionService : public services::Service, public services::IServiceWithDependencies {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Ends the timed saves; they start again with the next start.
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    template <class T>
    T& GetProgression() const {
        return Progression().Get<T>();
    }
    /// The set of the last start; throws std::logic_error before one.
    GameProgression& Progression() const;

    static constexpr int SAVE_INTERVAL_MS = 1000;

private:
    REFLECT(GameProgressionService);

    engine::Task<void> TimerSave();
    void OnFocusChanged(bool focused);
    void DropProgressions();
    void OnDestroyed() override;

    DataCache* _dataCache = nullptr;
    GameProgressionServiceSettings* settings = nullptr;
    std::unique_ptr<GameProgression> gameProgression;
    std::shared_ptr<engine::CancellationSource> _flushCancellationToken;
    std::vector<engine::Ref<AGameProgression>> _owned;
};

/// The packages' version texts; nothing reads them.
struct Game_data_serviceVersion {
    static constexpr const char* Version = "1.0.8-preview-generators-connected.1";
};
struct Game_progression_serviceVersion {
    static constexpr const char* Version = "2.0.8-preview-datacache-save-and-upload.1";
};

}  // namespace pellwick::data::progression

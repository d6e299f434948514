#pragma once

#include <vector>

#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class Currency;
}

namespace game::addressables_cdn {

class AddressableCDN;
class AddressableCDNSettings;

/// Completes the initial content once the game runs: it starts the optional download at each
/// game start, and at every new trophy high fetches the initial entries whose requirements now
/// hold and whose content is not on the device yet. A data-asset manager; main thread only.
class DynamicAddressableCDNManager : public AScriptableManager {
public:
    static constexpr const char* LOG_EMITTER = "DynamicAddressableCDNManager";

    /// The listener of the trophies: a gain that reaches the recorded high examines the entries.
    void OnTrophiesChanged(int32_t currentValue, int32_t valueToAdd);
    /// Starts an examination and returns at once.
    void TryDownloadNewAssets();
    void DoDestroy() override;
    /// Uses this content service instead of looking it up (tests).
    void UseService(AddressableCDN* service) { _addressableCDN = service; }

protected:
    void OnStart() override;

private:
    REFLECT(DynamicAddressableCDNManager);

    AddressableCDN* Service();
    engine::Task<void> Examine();

    engine::Ref<Currency> trophiesCurrency;
    engine::Ref<AddressableCDNSettings> addressableCdnSettings;
    AddressableCDN* _addressableCDN = nullptr;
    // The candidates of the examination under way, in room made at the start (one that overlaps
    // it lists its own): the settings' own references.
    std::vector<const engine::AssetReference*> _candidates;
    bool _examining = false;
};

}  // namespace game::addressables_cdn

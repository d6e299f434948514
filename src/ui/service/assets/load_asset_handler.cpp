/*
 * Loads a sprite or prefab and ties the hold on it to a requesting scene object. LoadHeld checks
 * the address, awaits LoadCounted for one hold, and passes that hold to the requester's
 * RequesterReleaser, adding one when absent. Its null answers come with a log line, except when
 * the requester has gone.
 */
#include "ui/service/assets/load_asset_handler.h"

#include "engine/base/log.h"

namespace pellwick::addressables_essentials {

using engine::Ref;

engine::Task<std::string> LoadAssetHandler::GetAddressFromAssetReferenceAsync(
    engine::AssetReference reference) {
    // An invalid reference becomes an empty address, which LoadHeld and InstantiateObject log and
    // reject.
    co_return reference.RuntimeKeyIsValid() ? reference.address : std::string();
}

namespace {

/// One counted hold on the asset at `address`; empty when it does not load.
engine::Task<RequesterReleaser::Hold> LoadCounted(std::string address, bool prefab) {
    RequesterReleaser::Hold hold;
    if (prefab) {
        hold.prefab = co_await engine::Addressables::LoadPrefabAsync(address);
        hold.asset = hold.prefab.Get();
    } else {
        hold.asset = &engine::Addressables::LoadSprite({address});
    }
    co_return hold;
}

}  // namespace

engine::Task<Ref<engine::LoadedAsset>> LoadAssetHandler::LoadHeld(
    std::string address, Ref<engine::SceneObject> requester, bool prefab) {
    if (address.empty()) {
        engine::Log::Error("Address is null or empty!");
        co_return Ref<engine::LoadedAsset>();
    }
    RequesterReleaser::Hold hold;
    std::string cause;
    try {
        hold = co_await LoadCounted(address, prefab);
    } catch (const std::exception& error) {
        hold = {};
        cause = error.what();
    }
    if (!hold.asset) {
        LoadAssetHandler::LogLoadFailure(address, cause);
        co_return Ref<engine::LoadedAsset>();
    }
    // Tested after the await because the requester can be destroyed while the load runs; the hold
    // then has no owner and is given back here.
    if (!requester) {
        RequesterReleaser::Release(hold);
        co_return Ref<engine::LoadedAsset>();
    }
    auto* releaser = requester->GetComponent<RequesterReleaser>();
    if (!releaser) releaser = &requester->AddComponent<RequesterReleaser>();
    // Taken before the move, which hands the hold over to the releaser.
    Ref<engine::LoadedAsset> asset = hold.asset;
    releaser->AddHandler(std::move(hold));
    co_return asset;
}

void LoadAssetHandler::LogLoadFailure(const std::string& address, const std::string& cause) {
    std::string message = "Addressables failed loading asset at address [" + address + "]";
    if (!cause.empty()) message += ": " + cause;
    engine::Log::Error(message);
}

}  // namespace pellwick::addressables_essentials

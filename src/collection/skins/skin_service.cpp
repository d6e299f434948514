/*
 * Holds the skin catalogue and the player's choice from it. AsyncInit reads the rows into a list
 * and an id lookup that share the same objects, then restores the saved skin; the other methods
 * rely on that lookup. Icons come from one sprite atlas loaded on first demand, and models are
 * instantiated for a caller who may cancel. Answers about leagues and the trophy road are searched
 * for once per known id and then cached.
 */
#include "collection/skins/skin_service.h"

#include <algorithm>

#include <stdexcept>

#include "backend/remote_settings/remote_settings_service.h"
#include "collection/skins/character_skin_holder.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene_object.h"
#include "gamedata/balancing_check.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/loot/availability_data_generator.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "services/core/services_manager.h"
#include "ui/service/assets/addressable_assets_utility.h"

namespace game {
namespace {

using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServiceStatus;

constexpr const char* kEmitter = "SkinService";
constexpr const char* kSkinPrefix = "skin_";

void LogUnknownSkin(const std::string& id) {
    engine::Log::Error("Skin with ID " + id + " not found.", kEmitter);
}

}  // namespace

SkinService* SkinService::Instance() {
    return pellwick::services::ServicesManager::Instance().GetService<SkinService>(true);
}

// AsyncInit uses both services: the remote settings for the rows and the data cache for the saved
// choice.
std::vector<pellwick::services::ServiceClass> SkinService::GetDependencyClasses() {
    return {&engine::TypeOf<pellwick::backend::remote_settings::RemoteSettingsService>(),
            &engine::TypeOf<pellwick::data::DataCache>()};
}

engine::Task<ServiceInitializationResponse> SkinService::AsyncInit() {
    _loadedSpriteCount = 0;
    // A skin announced while the collection is not open stays new until its slot is looked at.
    onSkinUnlocked.Add(this, &SkinService::OnSkinUnlocked);
    auto& services = pellwick::services::ServicesManager::Instance();
    if (!_dataCache) _dataCache = services.GetService<pellwick::data::DataCache>(true);
    auto* remote =
        services.GetService<pellwick::backend::remote_settings::RemoteSettingsService>(true);
    // Remote settings are required, whereas a missing data cache only means that the default skin
    // is chosen below.
    if (!remote) throw std::runtime_error("no remote settings to read the skins from");
    // The skins of the document the balancing check let through: a refused one leaves the skins
    // the rest of the game plays with.
    SkinRemoteSettingsDto settings;
    if (const auto document = remote->RemoteSettingsDocument())
        engine::ReadValue(*gamedata::CheckedDocument(document),
                          engine::TypeOf<SkinRemoteSettingsDto>(), &settings);
    // Emptied first so that a second initialization replaces the catalogue and does not append to
    // it.
    _allSkins.clear();
    _skinDictionary.clear();
    for (const SkinDto& row : settings.SkinModule().Skins()) {
        auto skin = std::make_shared<const SkinDto>(row);
        // With a duplicated id the later row wins the lookup, while the list keeps both: two rows
        // with one id give two list entries and one dictionary entry. The pointer is copied here
        // before the next line moves it away.
        _skinDictionary.insert_or_assign(skin->SkinId(), skin);
        _allSkins.push_back(std::move(skin));
    }
    std::string saved = DEFAULT_SKIN_ID;
    if (_dataCache) saved = _dataCache->GetStringFromFile(CURRENT_SKIN_KEY, saved).value_or(saved);
    // Assigned directly and not through SetSkin, so restoring the choice raises no signal and
    // writes nothing back. A saved id that has left the catalogue becomes the default skin; if
    // that is absent too, GetSkin throws and initialization fails.
    _currentSkin = GetSkin(saved);
    co_return ServiceInitializationResponse(ServiceStatus::SUCCESS,
                                            "SkinModuleDto loaded successfully");
}

// Accepts ids with or without the prefix, so ab and skin_ab find the same row. An unknown id is
// logged and answered with the default skin, so the result may have another id than the one asked
// for. Callers must be ready for out_of_range when the default is absent.
SkinPtr SkinService::GetSkin(std::string id) const {
    if (!id.starts_with(kSkinPrefix)) id = kSkinPrefix + id;
    if (const auto found = _skinDictionary.find(id); found != _skinDictionary.end())
        return found->second;
    LogUnknownSkin(id);
    const auto fallback = _skinDictionary.find(DEFAULT_SKIN_ID);
    if (fallback == _skinDictionary.end())
        throw std::out_of_range(std::string("the skin catalogue has no ") + DEFAULT_SKIN_ID);
    return fallback->second;
}

bool SkinService::IsOwned(const SkinDto& skin) {
    // The default skin counts as owned without an inventory entry, and even without an inventory
    // service.
    if (skin.SkinId() == DEFAULT_SKIN_ID) return true;
    using pellwick::data::inventory::PlayerInventoryService;
    auto* inventory =
        pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
    return inventory && inventory->GetQuantity(skin.SkinId()) > 0;
}

bool SkinService::IsNotified(const SkinDto& skin) const {
    // Compares skins by id and not by pointer, so an entry still matches a row object created by a
    // later initialization.
    return std::ranges::any_of(_notifiedSkins, [&](const SkinPtr& held) { return *held == skin; });
}

// Keeps at most one entry per id and never a null, which lets the other two methods dereference
// entries freely. The result tells whether the list changed.
bool SkinService::AddNotified(const SkinPtr& skin) {
    if (!skin || IsNotified(*skin)) return false;
    _notifiedSkins.push_back(skin);
    return true;
}

bool SkinService::RemoveNotified(const SkinDto& skin) {
    return std::erase_if(_notifiedSkins, [&](const SkinPtr& held) { return *held == skin; }) > 0;
}

void SkinService::SetSkin(SkinPtr skin) {
    if (!skin) return;
    // Equipping the worn skin again raises no signal and writes nothing.
    if (_currentSkin && *_currentSkin == *skin) return;
    // Both fields are updated before the signal, so listeners that ask the service see the new
    // skin and the one it replaced.
    _previousSkin = _currentSkin;
    _currentSkin = skin;
    onSkinEquipped.Invoke(skin);
    if (_dataCache) _dataCache->SetStringInFile(CURRENT_SKIN_KEY, skin->SkinId(), true, false);
}

engine::Task<engine::render::SpriteAtlas*> SkinService::LoadAtlas() {
    engine::Object* loaded = co_await engine::Addressables::LoadAssetAsync(
        SKIN_SPRITE_ATLAS, &engine::TypeOf<engine::render::SpriteAtlas>());
    // An asset of another type becomes null here, which GetSprite reports like a missing atlas.
    co_return dynamic_cast<engine::render::SpriteAtlas*>(loaded);
}

// The id must match exactly: unlike GetSkin, this adds no prefix and falls back on no default.
engine::Task<std::optional<std::string>> SkinService::GetSprite(std::string skinId) {
    const auto found = _skinDictionary.find(skinId);
    if (found == _skinDictionary.end()) {
        engine::Log::Error("Could not find skin with ID: " + skinId, kEmitter);
        co_return std::nullopt;
    }
    // Holding the row itself keeps it alive across the wait below, even if the catalogue is
    // rebuilt meanwhile.
    const SkinPtr skin = found->second;
    if (!_atlas) {
        // Requests made while the atlas loads wait for that one load.
        if (!_atlasLoad) _atlasLoad = LoadAtlas();
        // Each waiter awaits its own copy of the task, because another waiter may reset _atlasLoad
        // first.
        const engine::Task<engine::render::SpriteAtlas*> load = *_atlasLoad;
        engine::render::SpriteAtlas* atlas = nullptr;
        std::string error = "no sprite atlas at that address";
        try {
            atlas = co_await load;
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        // The first waiter to resume drops the finished load, so after a failure the next request
        // starts a new one. Comparing states keeps a later waiter from dropping a newer load.
        if (_atlasLoad && _atlasLoad->State() == load.State()) _atlasLoad.reset();
        if (atlas) _atlas = engine::Ref<engine::render::SpriteAtlas>(atlas);
        if (!_atlas) {
            engine::Log::Error(std::string("Could not load sprite atlas: ") + SKIN_SPRITE_ATLAS +
                                   " (" + error + ")",
                               kEmitter);
            co_return std::nullopt;
        }
    }
    // Counted only once the atlas is there; a count above zero makes UnloadSprite keep it.
    ++_loadedSpriteCount;
    co_return _atlas->GetSprite(skin->SkinSpriteAddress());
}

void SkinService::UnloadSprite(const std::string& skinId) {
    if (!_skinDictionary.contains(skinId)) {
        engine::Log::Error("Could not find skin with ID: " + skinId, kEmitter);
        return;
    }
    // Once an icon is out, some screen may still show it: the atlas stays for the run.
    if (_atlas && _loadedSpriteCount <= 0) _atlas = {};
}

// Yields an empty holder for a null skin or a cancelled request. A holder that is returned belongs
// to the caller, who has to release its scene object.
engine::Task<engine::Ref<CharacterSkinHolder>> SkinService::InstantiateSkin(
    SkinPtr skin, engine::Ref<engine::Transform> parent,
    std::optional<engine::CancellationToken> cancellation) {
    if (!skin) co_return engine::Ref<CharacterSkinHolder>();
    if (cancellation && cancellation->IsCancellationRequested())
        co_return engine::Ref<CharacterSkinHolder>();
    using pellwick::addressables_essentials::AddressableAssetsUtility;
    using pellwick::addressables_essentials::Placement;
    engine::Task<engine::Ref<CharacterSkinHolder>> instantiation =
        AddressableAssetsUtility::InstantiateAssetAsync<CharacterSkinHolder>(
            skin->SkinGraphicsAddress(), Placement::Under(parent, false));
    if (!cancellation) co_return co_await instantiation;
    // Waits frame by frame so that the token is looked at while the model loads.
    while (!instantiation.IsCompleted() && !cancellation->IsCancellationRequested())
        co_await engine::NextFrame{};
    if (!cancellation->IsCancellationRequested()) co_return co_await instantiation;
    // The token does not stop the instantiation itself, so a cancelled request still waits for it
    // and gives the late model back. Returning at once would leave that model in the scene with no
    // owner.
    const engine::Ref<CharacterSkinHolder> late = co_await instantiation;
    if (late) engine::Addressables::ReleaseInstance(late->GetSceneObject());
    co_return engine::Ref<CharacterSkinHolder>();
}

// A null result has two meanings: an unknown id, which is logged on each call and not cached, or a
// known skin with no league found, which is cached like any other answer.
std::shared_ptr<League> SkinService::GetUnlockLeague(const std::string& skinId) {
    if (const auto cached = _unlockLeagueCache.find(skinId); cached != _unlockLeagueCache.end())
        return cached->second;
    if (!_skinDictionary.contains(skinId)) {
        LogUnknownSkin(skinId);
        return nullptr;
    }
    std::shared_ptr<League> league;
    using gamedata::AvailabilityDataGenerator;
    if (const auto availability =
            gamedata::DataClassGenerator::GetDataGenerator<AvailabilityDataGenerator>()) {
        for (const auto& item : availability->SkinAvailabilities().Items()) {
            // The first entry with this id decides; later ones are not looked at.
            if (item->ItemId != skinId) continue;
            league = item->GetLowestAvailableLeague();
            break;
        }
    }
    _unlockLeagueCache.insert_or_assign(skinId, league);
    return league;
}

bool SkinService::IsUnlockedOnTrophyRoad(const std::string& skinId) {
    // A cached false is an answer too, so skins that are not on the road are also searched for
    // only once.
    if (const auto cached = _trophyRoadCache.find(skinId); cached != _trophyRoadCache.end())
        return cached->second;
    if (!_skinDictionary.contains(skinId)) {
        LogUnknownSkin(skinId);
        return false;
    }
    bool onRoad = false;
    if (const auto road =
            gamedata::DataClassGenerator::GetDataGenerator<TrophyRoadDataGenerator>()) {
        for (const auto& level : road->TrophyRoadLevelsList()) {
            // Levels may be null and are passed over.
            if (level && level->RewardId() == skinId) {
                onRoad = true;
                break;
            }
        }
    }
    _trophyRoadCache.insert_or_assign(skinId, onRoad);
    return onRoad;
}

REGISTER_TYPE(SkinService, pellwick::services::Service) { type.FullName("Game.SkinService"); }

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/skins/skin_dto.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace engine {
class Transform;
}
namespace engine::render {
class SpriteAtlas;
}
namespace pellwick::data {
class DataCache;
}

namespace game {

class CharacterSkinHolder;
class League;
using SkinPtr = std::shared_ptr<const SkinDto>;

/// The skin catalogue of the remote "skins" section and the skin the player wears. It reads the
/// catalogue once at start, keeps the equipped skin in the synchronised data cache, hands out
/// skin icons from one sprite atlas, makes skin models for champs and answers where a skin
/// unlocks. A service of the process: the reset keeps everything. Main thread only.
class SkinService : public pellwick::services::Service,
                    public pellwick::services::IServiceWithDependencies {
public:
    static constexpr const char* DEFAULT_SKIN_ID = "skin_base_white";
    static constexpr const char* CURRENT_SKIN_KEY = "game.skin.current_skin";
    static constexpr const char* SKIN_SPRITE_ATLAS = "SkinsSpriteAtlas";

    /// The service of the running process; null before the services start.
    static SkinService* Instance();

    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override;
    /// Fails (the framework logs it) when the document has no readable settings or when neither
    /// the saved skin nor the default skin is in the catalogue.
    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

    /// The row of `id`, "skin_" put in front when it lacks it; the default row, logged, for an
    /// id the catalogue lacks. Throws std::out_of_range when the default row is missing too.
    SkinPtr GetSkin(std::string id) const;
    /// Equips and saves the skin (uploaded with the next upload); the skin equipped already, or
    /// one of the same id, changes nothing.
    void SetSkin(SkinPtr skin);

    /// The icon of a full skin id, as a sprite address; none, logged, for an unknown id or an
    /// atlas that cannot be loaded (the next request tries again).
    engine::Task<std::optional<std::string>> GetSprite(std::string skinId);
    /// Gives the atlas back while no icon has been handed out since the start.
    void UnloadSprite(const std::string& skinId);

    /// A new instance of the skin's model under `parent`, answered as its holder; null when the
    /// model cannot be made or when `cancellation` is cancelled first (a late instance is then
    /// released).
    engine::Task<engine::Ref<CharacterSkinHolder>> InstantiateSkin(
        SkinPtr skin, engine::Ref<engine::Transform> parent,
        std::optional<engine::CancellationToken> cancellation = std::nullopt);

    /// Whether the player owns the skin: the inventory holds one, or it is the default skin,
    /// which every champ wears from the start.
    static bool IsOwned(const SkinDto& skin);

    /// The league from which a full skin id can be found, cached per id; none for an unknown id
    /// (not cached) or a skin without availability.
    std::shared_ptr<League> GetUnlockLeague(const std::string& skinId);
    /// Whether a level of the trophy road rewards the skin, cached per id.
    bool IsUnlockedOnTrophyRoad(const std::string& skinId);

    const std::vector<SkinPtr>& AllSkins() const { return _allSkins; }
    const SkinPtr& CurrentSkin() const { return _currentSkin; }
    const SkinPtr& PreviousSkin() const { return _previousSkin; }
    const engine::OrderedMap<std::string, SkinPtr>& SkinDictionary() const {
        return _skinDictionary;
    }
    /// Icons handed out since the start.
    int32_t LoadedSpriteCount() const { return _loadedSpriteCount; }

    /// Raised by `SetSkin` with the newly equipped skin.
    engine::Signal<const SkinPtr&> onSkinEquipped;
    /// Raised by whoever grants a skin (the reward page), for the skin collection.
    engine::Signal<const SkinPtr&> onSkinUnlocked;

    /// The skins announced by `onSkinUnlocked` that the player has not looked at yet, in the
    /// order they came; kept in memory only, so that they are new until the process ends.
    const std::vector<SkinPtr>& NotifiedSkins() const { return _notifiedSkins; }
    bool IsNotified(const SkinDto& skin) const;
    /// Adds the skin unless it is there already; true when it was added.
    bool AddNotified(const SkinPtr& skin);
    /// True when the skin was there.
    bool RemoveNotified(const SkinDto& skin);

    /// The data cache to use instead of the registered one (tests).
    void UseDataCache(pellwick::data::DataCache* dataCache) { _dataCache = dataCache; }

private:
    REFLECT(SkinService);

    engine::Task<engine::render::SpriteAtlas*> LoadAtlas();
    void OnSkinUnlocked(const SkinPtr& skin) { AddNotified(skin); }

    pellwick::data::DataCache* _dataCache = nullptr;
    std::vector<SkinPtr> _allSkins;
    engine::OrderedMap<std::string, SkinPtr> _skinDictionary;
    SkinPtr _currentSkin;
    SkinPtr _previousSkin;
    engine::OrderedMap<std::string, std::shared_ptr<League>> _unlockLeagueCache;
    engine::OrderedMap<std::string, bool> _trophyRoadCache;
    int32_t _loadedSpriteCount = 0;
    std::vector<SkinPtr> _notifiedSkins;
    engine::Ref<engine::render::SpriteAtlas> _atlas;
    /// Set while the atlas loads, so that several requests wait for one load.
    std::optional<engine::Task<engine::render::SpriteAtlas*>> _atlasLoad;
};

}  // namespace game

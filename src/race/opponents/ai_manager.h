#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/opponents/ai_list_element.h"
#include "race/opponents/ai_profiles.h"

namespace game {

class ARace;
class AiDataGenerator;
class Character;
class Currency;
class OnlineMatchmaking;
class RandomString;
class SpeedCalculator;
namespace deterministic {
class PermaBoostAIManager;
}

/// What a race hands to the opponent generation: its racers (the player's among them), the
/// level's AI profile id, and the level's forced skin and ban lists.
struct RaceAIParams {
    RaceAIParams() = default;
    RaceAIParams(std::vector<engine::Ref<Character>> characters, std::string profileId,
                 std::shared_ptr<ARace> race)
        : characters(std::move(characters)),
          profileId(std::move(profileId)),
          currentRace(std::move(race)) {}

    std::vector<engine::Ref<Character>> characters;
    std::string profileId;
    std::string forcedSkin;
    std::vector<std::string> bannedGadgets;
    std::vector<std::string> bannedSkins;
    std::shared_ptr<ARace> currentRace;
};

/// Makes the field of opponents of every race. For each racer that is not the player it draws a
/// record from the level's AI profile, gives it perma-boosts, trophies and a VIP flag, fills
/// part of it from a recorded online player where the profile asks for them, picks its gadget,
/// holds the gadget levels inside an event's restriction, sets every racer's terrain speeds and
/// orders the racers with the player first.
///
/// It also answers every question on the opponents' ladder (the AI table) through class-level
/// operations, and keeps between races, for the features that read them then, the profile and
/// race last generated, the race's ban lists and whether recorded players took part.
/// Main thread only.
class AiManager : public AMonoManager, public INewDayListenerManager {
public:
    static constexpr int32_t MinTrophiesForEvents = 700;
    static constexpr int32_t ArbitraryEventTrophiesRangeIfBelowMinimum = 300;
    static constexpr const char* LOG_EMITTER = "AiManager";

    // ---- Generation ----
    /// Fills and orders the racers: on return `params.characters` holds the same characters,
    /// the player first, each with its final record, speeds included.
    void GenerateRaceAI(RaceAIParams& params);
    /// The profile of that id, else the default profile; null when neither exists.
    static std::shared_ptr<AiProfile> GetAiProfile(const std::string& profileId);
    /// Whether the lobby may set the race up now; with `launchDownload` a missing snapshot starts
    /// downloading and `loadingCallback` is called when it is done.
    bool CanStartRace(bool launchDownload, std::function<void()> loadingCallback);
    /// The forced skin, else a skin drawn among those the trophies allow and no ban names.
    static std::shared_ptr<const SkinDto> GetSkinWithCurrentParameters(int32_t trophies);
    static std::shared_ptr<const SkinDto> GetRandomSkin(int32_t trophies,
                                                        const std::vector<std::string>& exceptions);
    void SetAllCharactersSpeeds(const std::vector<engine::Ref<Character>>& characters,
                                const AiProfile& profile);
    /// Takes skin, VIP flag and coach icon from a recorded player of the current race, and while
    /// fewer than `numberOfOnlinePlayers` were applied, its gadget, name and trophies too.
    void FillCharacterDataWithOnlineData(CharacterData& record, int32_t numberOfOnlinePlayers,
                                         const AiProfile& profile);
    static std::shared_ptr<CharacterData> CreateCharacterDataFromOnlineCharacterData(
        const CharacterOnlineData& onlineRecord);
    static void FillCharacterWithVipAI(CharacterData& record);
    /// The number of online opponents among `racers` for an online share: r × (racers − 1) in
    /// single precision, halves to even.
    static int32_t NumberOfOnlineOpponents(float ratio, size_t racers);

    // ---- Gadget choice ----
    void PickAiGadgets(const ARace* race, std::vector<std::shared_ptr<AiCharacterData>>& aiRecords);
    /// The average opponent a race is simulated with to find its recommended gadgets.
    struct AverageChamp {
        float terrainLevel = 0;
        int32_t gadgetLevel = 0;
    };
    /// The average of the records whose gadget is still to be picked; none without one.
    static std::optional<AverageChamp> GetAverageChamp(
        const std::vector<std::shared_ptr<AiCharacterData>>& aiRecords);
    void SimulateRecommendedGadgets(const std::string& sequence, int32_t maxRecommendedGadget,
                                    std::vector<std::shared_ptr<AiCharacterData>> aiRecords);
    GadgetList GetWeightedRecommendedGadgetFromLevel(int32_t trophies) const;
    static GadgetList GetWeightedAvailableGadgetFromTrophies(int32_t trophies);
    static GadgetList GetAIGadgetPoolFromTrophies(int32_t trophies);
    static GadgetList WeightGadgetList(int32_t trophies, const GadgetList& gadgets);
    static void TryRemoveBannedGadgets(GadgetList& gadgets);
    /// Holds the opponents' gadget levels inside the current event level's gadget-level
    /// restriction.
    static void ApplyEventualGadgetRestriction(
        const std::vector<engine::Ref<Character>>& characters);
    /// The bounds of one gadget-level restriction ("<", "<=", "=", ">=", ">", "!=" and a value).
    static void GetMinAndMaxGadgetLevel(const std::string& operation, int32_t value, int32_t& min,
                                        int32_t& max);
    /// Clamps one opponent's gadget level inside the bounds and its gadget's own levels.
    static void ClampGadgetLevel(CharacterData& record, int32_t min, int32_t max);
    void GetGadgetsTEST() const;
    void GetRandomGadget() const;
    /// Every gadget of the catalogue, in catalogue order.
    static GadgetList AllGadgets();
    const GadgetList& RecommendedGadgetPool() const { return _recommendedGadgetPool; }

    // ---- The ladder ----
    static const AiListElement& GetAiElementFromTrophies(int32_t trophies,
                                                         const IAiDataGenerator* table = nullptr);
    static const AiListElement& GetNextAiElementFromTrophies(
        int32_t trophies, const IAiDataGenerator* table = nullptr);
    static float GetPowerLevelFromTrophies(int32_t trophies,
                                           const IAiDataGenerator* table = nullptr);
    static float GetTrophiesFromPowerLevel(float powerLevel);
    static float GetFlatPowerRatioFromTrophies(int32_t trophies);
    static float GetRecommendedRatioFromTrophies(int32_t trophies);
    static int32_t GetGadgetLevelFromTrophies(int32_t trophies);
    static int32_t GetPermaBoostLevelFromTrophies(int32_t trophies);
    static bool IsValidRange(IntRange range);
    /// The drawer of opponents' perma-boosts: the ladder's level range for their trophies, the
    /// player's trophies for an opponent with none. Null before the game data is loaded.
    static std::unique_ptr<deterministic::PermaBoostAIManager> PermaBoostAI();
    /// Forgets the one-row cache of the ladder look-up.
    static void ResetLastTrophies();
    float GetPowerLevelFromProfile(const std::string& profileId) const;
    /// The power level opponents of the profile are made around.
    float GetPowerLevelFromProfile(const AiProfile& profile) const;
    float GetTrophiesValueFromProfile(const AiProfile& profile) const;
    /// The same without a manager.
    static float ReferencePowerLevel(const AiProfile& profile);
    /// The share of recorded online players among the opponents of a profile.
    static float GetOnlinePlayersRatioFromProfile(const AiProfile& profile);
    static float GetOnlinePlayersRatioFromProfile(const std::string& profileId);

    // ---- The player, as the profiles see it ----
    static int32_t PlayerTrophies();
    /// The player's total training power.
    static float PlayerTotalPower();
    /// The player's own power (the default training container): its total and its levels on
    /// run, swim, climb and fly.
    static PowerSplit PlayerTrainingLevels();
    /// The power level of the training that applies to the lobby (an event's own power there).
    static float LobbyPowerLevel();

    // ---- State ----
    OnlineMatchmaking* GetOnlineMatchmaking() const { return _onlineMatchmaking.Get(); }
    int32_t NumberOfOnlineAIs() const { return _numberOfOnlineAIs; }
    static const std::vector<std::string>& BannedEmojis() { return _bannedEmojis; }
    /// The manager of the main scene; null outside it.
    static AiManager* Instance();

    void OnNewDay() override;

    inline static bool ShouldUseRealPlayers = false;
    inline static bool UsedRealPlayers = false;
    inline static std::shared_ptr<IAiDataGenerator> AiDataGenerator;
    inline static std::shared_ptr<ARace> CurrentRace;
    inline static std::shared_ptr<AiProfile> CurrentProfile;
    inline static RandomString* RandomNameGenerator = nullptr;
    inline static std::string DefaultProfileName;
    inline static std::string ForcedSkin;
    inline static std::vector<std::string> BannedSkins;
    inline static std::vector<std::string> BannedGadgets;
    inline static int32_t LastTrophySearched = 0;
    inline static std::optional<AiListElement> LastElementFound;

    // ---- Settings (scene data) ----
    engine::Ref<RandomString> randomNameGenerator;
    std::string defaultProfileName;
    engine::Ref<Currency> trophies;
    /// A gadget forced on every opponent (a developer setting); empty for none.
    std::string _forcedGadgetId;
    /// The trophy count of the developer gadget listings.
    int32_t TESTinteger = 0;
    /// Where the snapshots of recorded players are found; ends with "/".
    std::string _snapshotBaseUrl;
    engine::Ref<SpeedCalculator> _speedCalculator;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(AiManager);

    /// The generator of the loaded balancing, made and run here while the game-data loader does
    /// not run it.
    std::shared_ptr<game::AiDataGenerator> EnsureDataGenerator();
    void BanLaterEventRewards();
    /// Every perma-boost of the game at a level drawn for the opponent's trophies.
    std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> OpponentPermaBoosts(
        int32_t opponentTrophies) const;
    void AdjustTrophiesAndVip(AiCharacterData& record) const;
    /// One line per opponent of the field: name, trophies, power, gadget and speeds.
    static void LogOpponent(const CharacterData& record);
    void ForceGadget(AiCharacterData& record) const;

    inline static std::vector<std::string> _bannedEmojis;
    inline static engine::Ref<Currency> _trophyCurrency;
    inline static AiManager* _instance = nullptr;

    engine::Owned<OnlineMatchmaking> _onlineMatchmaking;
    std::shared_ptr<game::AiDataGenerator> aiDataGenerator;
    int32_t _numberOfOnlineAIs = 0;
    GadgetList _recommendedGadgetPool;
    int32_t _nbOnlinePlayersDone = 0;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/addressables.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/editor_race_chunk.h"

namespace engine::render {
class Material;
}

namespace game {

class EndCameraPlacer;

/// A piece template: the address of a prefab under assets/ ("race/generation/meadow/run").
using PieceTemplate = std::string;

/// One chunk module: interchangeable centre pieces for one terrain letter or change of terrain,
/// with their left and right edge decoration.
struct RaceModule {
    std::vector<PieceTemplate> center;
    std::vector<PieceTemplate> left;
    std::vector<PieceTemplate> right;
    PieceTemplate middle;  // replaces the centremost repeat; empty for none
    ModuleStatus status{};
    ModuleGenerationMode generationMode = ModuleGenerationMode::Duplicate;
    int32_t weight = 1;
    bool preventDuplicatePick = false;
    bool isDefault = false;
    std::string editorTitle;
    engine::render::Color titleColor{1, 1, 1, 1};

    /// The caption tools show: the flags' names, then the count of set templates; red when a
    /// list holds an empty entry.
    void UpdateEditorTitle();
};

/// The modules of one flag in a theme, with their total weight and the last one picked.
struct RaceModules {
    std::vector<RaceModule*> list;
    int32_t totalWeight = 0;
    RaceModule* lastPick = nullptr;
};

enum class FxElementType : int32_t { Default = 0, AutoSize = 1 };

/// An effect of a theme, tied to the markers of that name in the built track.
struct FxElement {
    std::string name;
    FxElementType fxType = FxElementType::Default;
    glm::vec3 offsetBounds{0};
    glm::vec3 offsetPosition{0};
    PieceTemplate linkedPrefab;
    PieceTemplate particleSystemPrefab;
};

/// The island at the end of a track, with the placer of the end camera.
class EndIsland : public engine::Behaviour {
public:
    EndCameraPlacer* GetEndCameraPlacer() const { return endCameraPlacer.Get(); }

    engine::Ref<EndCameraPlacer> endCameraPlacer;

private:
    REFLECT(EndIsland);
};

/// The answer of a pick: which templates make one chunk.
class ChunkData {
public:
    virtual ~ChunkData() = default;
    virtual std::string AssociatedSequence() const;

    char16_t TerrainCharacter = 0;
    const RaceModule* raceModule = nullptr;
    PieceTemplate Chunk;
    PieceTemplate LeftChunk;
    PieceTemplate RightChunk;
    std::vector<PieceTemplate> DuplicatedChunks;
};

/// The pick for a change of terrain: its sequence is the two letters.
class TransitionChunkData : public ChunkData {
public:
    std::string AssociatedSequence() const override;

    char16_t From = 0;
    char16_t To = 0;
};

/// One visual style of track: its chunk modules, sky, islands, end islands and effects. Picks
/// are weighted and drawn from the caller's seeded source, so one sequence always gives one
/// track. The asset is shared by every generation; `Init` clears the last picks of each.
class RaceTheme : public engine::Object {
public:
    void Init(bool forceRefresh = false);
    const std::vector<RaceModule*>& AllModules();
    std::map<ModuleStatus, RaceModules>& ModuleDictionary();
    void ResetAllLastPick();

    /// The weighted pick of a module for one flag, never the last pick of that flag when it
    /// prevents duplicates; null when nothing can be picked.
    RaceModule* PickRandomModuleSet(ModuleStatus flag, engine::SubtractiveRandom& random);

    bool TryPickRandomStartChunk(int32_t repeats, engine::SubtractiveRandom& random,
                                 ChunkData& chunk);
    bool TryPickRandomEndChunk(int32_t repeats, engine::SubtractiveRandom& random,
                               ChunkData& chunk);
    /// The pick for one sequence letter (B and E for the start and end).
    bool TryPickRandomChunk(char16_t letter, int32_t repeats, ChunkData& chunk,
                            const ChunkData* previous, engine::SubtractiveRandom& random);
    bool TryPickRandomTransition(char16_t from, char16_t to, int32_t repeats,
                                 engine::SubtractiveRandom& random, TransitionChunkData& chunk,
                                 const ChunkData* previous);
    bool TryPickRandomBumpIn(int32_t repeats, ChunkData& chunk, engine::SubtractiveRandom& random);
    bool TryPickRandomBumpOut(int32_t repeats, ChunkData& chunk, engine::SubtractiveRandom& random);
    bool TryPickRandomSlopeUp(int32_t repeats, ChunkData& chunk, engine::SubtractiveRandom& random);
    bool TryPickRandomSlopeDown(int32_t repeats, ChunkData& chunk,
                                engine::SubtractiveRandom& random);
    /// A one- or two-letter sequence picked as a letter or a transition; null otherwise.
    std::unique_ptr<ChunkData> TryPickRandomFromSequence(const std::string& sequence,
                                                         int32_t repeats,
                                                         engine::SubtractiveRandom& random);
    /// Puts `middle` in the centre of a row of `repeats` + 1 pieces when the count is even.
    static void PlaceMiddle(const PieceTemplate& middle, int32_t repeats,
                            std::vector<PieceTemplate>& repeatList);

    /// The built template of a piece, loaded on first use and held with the theme; readable
    /// (positions, bounds, markers) without being instantiated. Throws AssetError for a missing
    /// prefab.
    const engine::SceneObject& Template(const PieceTemplate& piece);

    // Tooling: see race_theme_tooling.cpp.
    void InitDefaultModule(std::vector<RaceModule> modules);
    void ClearRaceTheme();
    void MergeFrom(const std::vector<RaceTheme*>& themes);

    bool DuplicateCenterModulesWidth() const { return duplicateCenterModulesWidth; }
    bool RandomizeDuplicatedModules() const { return randomizeDuplicatedModules; }
    engine::render::Material* SkyboxMaterial() const { return skyboxMaterial.Get(); }
    const PieceTemplate& SkyboxPrefab() const { return skyboxPrefab; }
    float IslandRunSwimWeight() const { return islandRunSwimWeight; }
    float IslandClimbWeight() const { return islandClimbWeight; }
    float IslandFlyWeight() const { return islandFlyWeight; }
    float IslandOffset() const { return islandOffset; }
    float IslandMultiplier() const { return islandMultiplier; }
    const std::vector<PieceTemplate>& Islands() const { return islands; }
    bool AllowDuplicateIslandPicking() const { return allowDuplicateIslandPicking; }
    const std::vector<PieceTemplate>& EndIslands() const { return endIslands; }
    const std::vector<FxElement>& FxElements() const { return fxElements; }

    bool duplicateCenterModulesWidth = false;
    bool randomizeDuplicatedModules = true;
    engine::Ref<engine::render::Material> skyboxMaterial;
    PieceTemplate skyboxPrefab;
    std::vector<PieceTemplate> Path_Run_Bump_In, Side_L_Run_Bump_In, Side_R_Run_Bump_In;
    std::vector<PieceTemplate> Path_Run_Bump_Out, Side_L_Run_Bump_Out, Side_R_Run_Bump_Out;
    std::vector<PieceTemplate> Path_Run_Slope_Up, Side_L_Run_Slope_Up, Side_R_Run_Slope_Up;
    std::vector<PieceTemplate> Path_Run_Slope_Down, Side_L_Run_Slope_Down, Side_R_Run_Slope_Down;
    std::vector<RaceModule> defaultModules;
    std::vector<RaceModule> additionalModules;
    int32_t defaultModuleWeight = 1;
    float islandRunSwimWeight = 1;
    float islandClimbWeight = 1;
    float islandFlyWeight = 1;
    float islandOffset = 0;
    float islandMultiplier = 0;
    std::vector<PieceTemplate> islands;
    bool allowDuplicateIslandPicking = false;
    std::vector<PieceTemplate> endIslands;
    std::vector<FxElement> fxElements;

private:
    REFLECT(RaceTheme);

    void InitModuleList();
    void InitModuleDictionary();
    void AddModuleToDictionary(RaceModule& module);
    bool TryPickStartOrEnd(ModuleStatus flag, int32_t repeats, engine::SubtractiveRandom& random,
                           ChunkData& chunk);
    bool TryPickRandomChunkFromLists(ModuleStatus flag, int32_t repeats, ChunkData& chunk,
                                     engine::SubtractiveRandom& random);
    bool TryPickRandomChunkFromLists(int32_t repeats, ChunkData& chunk,
                                     const std::vector<PieceTemplate>& centers,
                                     const PieceTemplate& middle,
                                     const std::vector<PieceTemplate>& lefts,
                                     const std::vector<PieceTemplate>& rights,
                                     engine::SubtractiveRandom& random);

    std::optional<ChunkData> _previousChunk;
    std::vector<RaceModule*> _allModules;
    std::map<ModuleStatus, RaceModules> _moduleDictionary;
    std::map<PieceTemplate, engine::PrefabHandle> _templates;
};

}  // namespace game

/*
 * Registers the theme's types for reflection and picks the pieces that make up each chunk of a
 * track. Init gathers the modules into a flat list and then into one weighted entry per status
 * flag. A pick by letter or transition chooses a module from its flag's entry, then draws centre,
 * repeat, left and right pieces from that module, while bumps and slopes draw straight from the
 * theme's own lists. Picks share two pieces of state, the last module of each flag and the
 * previous chunk, so their results depend on call order as well as on the random source.
 */
#include "race/generation/track/race_theme.h"

#include <algorithm>

#include "core/collections/list_utility.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "engine/text/utf.h"
#include "race/generation/cameras/camera_placers.h"

namespace game {

// The names come from ModuleStatusName, which also builds the editor title, so a renamed flag
// changes in both places.
REGISTER_TYPE(ModuleStatus) {
    for (int i = 0; i < kModuleStatusCount; ++i) {
        const ModuleStatus flag = ModuleStatusAt(i);
        type.Value(std::string(ModuleStatusName(flag)), flag);
    }
}

REGISTER_TYPE(ModuleGenerationMode) {
    type.Value("Duplicate", ModuleGenerationMode::Duplicate);
    type.Value("ScaleAlongX", ModuleGenerationMode::ScaleAlongX);
    type.Value("Scale", ModuleGenerationMode::Scale);
}

REGISTER_TYPE(RaceModule) {
    type.Field("center", &RaceModule::center);
    type.Field("left", &RaceModule::left);
    type.Field("right", &RaceModule::right);
    type.Field("middle", &RaceModule::middle);
    type.Field("status", &RaceModule::status);
    type.Field("generationMode", &RaceModule::generationMode);
    type.Field("weight", &RaceModule::weight);
    type.Field("preventDuplicatePick", &RaceModule::preventDuplicatePick);
    type.Field("isDefault", &RaceModule::isDefault);
    type.Field("editorTitle", &RaceModule::editorTitle);
    type.Field("titleColor", &RaceModule::titleColor);
}

REGISTER_TYPE(FxElementType) {
    type.Value("Default", FxElementType::Default);
    type.Value("AutoSize", FxElementType::AutoSize);
}

REGISTER_TYPE(FxElement) {
    type.Field("name", &FxElement::name);
    type.Field("fxType", &FxElement::fxType);
    type.Field("offsetBounds", &FxElement::offsetBounds);
    type.Field("offsetPosition", &FxElement::offsetPosition);
    type.Field("linkedPrefab", &FxElement::linkedPrefab);
    type.Field("particleSystemPrefab", &FxElement::particleSystemPrefab);
}

REGISTER_TYPE(EndIsland, engine::Behaviour) {
    type.FullName("EndIsland");
    type.Field("endCameraPlacer", &EndIsland::endCameraPlacer, engine::Optional);
}

// Only authored data is registered. The module list, the dictionary, the loaded templates and the
// previous chunk are working state, built or filled while the theme is in use.
REGISTER_TYPE(RaceTheme, engine::Object) {
    type.FullName("RaceTheme");
    type.Field("duplicateCenterModulesWidth", &RaceTheme::duplicateCenterModulesWidth);
    type.Field("randomizeDuplicatedModules", &RaceTheme::randomizeDuplicatedModules);
    type.Field("skyboxMaterial", &RaceTheme::skyboxMaterial, engine::Optional);
    type.Field("skyboxPrefab", &RaceTheme::skyboxPrefab);
    type.Field("Path_Run_Bump_In", &RaceTheme::Path_Run_Bump_In);
    type.Field("Side_L_Run_Bump_In", &RaceTheme::Side_L_Run_Bump_In);
    type.Field("Side_R_Run_Bump_In", &RaceTheme::Side_R_Run_Bump_In);
    type.Field("Path_Run_Bump_Out", &RaceTheme::Path_Run_Bump_Out);
    type.Field("Side_L_Run_Bump_Out", &RaceTheme::Side_L_Run_Bump_Out);
    type.Field("Side_R_Run_Bump_Out", &RaceTheme::Side_R_Run_Bump_Out);
    type.Field("Path_Run_Slope_Up", &RaceTheme::Path_Run_Slope_Up);
    type.Field("Side_L_Run_Slope_Up", &RaceTheme::Side_L_Run_Slope_Up);
    type.Field("Side_R_Run_Slope_Up", &RaceTheme::Side_R_Run_Slope_Up);
    type.Field("Path_Run_Slope_Down", &RaceTheme::Path_Run_Slope_Down);
    type.Field("Side_L_Run_Slope_Down", &RaceTheme::Side_L_Run_Slope_Down);
    type.Field("Side_R_Run_Slope_Down", &RaceTheme::Side_R_Run_Slope_Down);
    type.Field("defaultModules", &RaceTheme::defaultModules);
    type.Field("additionalModules", &RaceTheme::additionalModules);
    type.Field("defaultModuleWeight", &RaceTheme::defaultModuleWeight);
    type.Field("islandRunSwimWeight", &RaceTheme::islandRunSwimWeight);
    type.Field("islandClimbWeight", &RaceTheme::islandClimbWeight);
    type.Field("islandFlyWeight", &RaceTheme::islandFlyWeight);
    type.Field("islandOffset", &RaceTheme::islandOffset);
    type.Field("islandMultiplier", &RaceTheme::islandMultiplier);
    type.Field("islands", &RaceTheme::islands);
    type.Field("allowDuplicateIslandPicking", &RaceTheme::allowDuplicateIslandPicking);
    type.Field("endIslands", &RaceTheme::endIslands);
    type.Field("fxElements", &RaceTheme::fxElements);
}

namespace {

std::optional<PieceTemplate> Draw(const std::vector<PieceTemplate>& list,
                                  engine::SubtractiveRandom& random) {
    return ListUtility::TryGetRandomElement(list, &random);
}

// Drops one occurrence of the piece so that it is less likely to be drawn again. A list of one is
// left alone, because emptying it would leave nothing to draw. Only the first match goes: {a, a,
// b} without a becomes {a, b}, so a can still come up.
void RemoveFirst(std::vector<PieceTemplate>& list, const PieceTemplate& piece) {
    if (list.size() <= 1) return;
    if (const auto found = std::find(list.begin(), list.end(), piece); found != list.end())
        list.erase(found);
}

}  // namespace

// The count covers the non-empty entries of centre, left and right; the middle piece is not
// included. With centre {a, empty} and left {b}, the title ends in "(2)" and turns red for the
// empty entry. A module without flags or pieces reads "Nothing(0)" in white.
void RaceModule::UpdateEditorTitle() {
    std::string names;
    for (int i = 0; i < kModuleStatusCount; ++i) {
        const ModuleStatus flag = ModuleStatusAt(i);
        if (!Contains(status, flag)) continue;
        if (!names.empty()) names += ", ";
        names += ModuleStatusName(flag);
    }
    if (names.empty()) names = "Nothing";
    int set = 0;
    bool hasEmpty = false;
    for (const auto* list : {&center, &left, &right}) {
        for (const PieceTemplate& piece : *list) {
            if (piece.empty())
                hasEmpty = true;
            else
                ++set;
        }
    }
    editorTitle = names + "(" + std::to_string(set) + ")";
    titleColor = hasEmpty ? engine::render::Color{1, 0, 0, 1} : engine::render::Color{1, 1, 1, 1};
}

std::string ChunkData::AssociatedSequence() const {
    // The view is given its length explicitly because it looks at a single character member with
    // no terminator after it.
    return engine::ToUtf8(std::u16string_view(&TerrainCharacter, 1));
}

std::string TransitionChunkData::AssociatedSequence() const {
    // Built from From and To rather than TerrainCharacter, which for a transition holds only the
    // letter being entered.
    const char16_t letters[] = {From, To};
    return engine::ToUtf8(std::u16string_view(letters, 2));
}

// A forced refresh rebuilds the list before the dictionary, since the dictionary is filled from
// the list. It is needed after the module vectors or their weights change. Otherwise the existing
// tables are kept and only the last picks are cleared, so an earlier generation cannot exclude a
// module from this one.
void RaceTheme::Init(bool forceRefresh) {
    if (forceRefresh) {
        InitModuleList();
        InitModuleDictionary();
        return;
    }
    if (_allModules.empty()) InitModuleList();
    if (!_moduleDictionary.empty())
        ResetAllLastPick();
    else
        InitModuleDictionary();
}

const std::vector<RaceModule*>& RaceTheme::AllModules() {
    if (_allModules.empty()) InitModuleList();
    return _allModules;
}

std::map<ModuleStatus, RaceModules>& RaceTheme::ModuleDictionary() {
    if (_moduleDictionary.empty()) InitModuleDictionary();
    return _moduleDictionary;
}

// The list holds pointers into defaultModules and additionalModules, so adding to or removing from
// those vectors can leave them dangling until the list and dictionary are rebuilt.
void RaceTheme::InitModuleList() {
    _allModules.clear();
    for (RaceModule& module : defaultModules) {
        // Default modules take the theme-wide weight and generation mode, overwriting whatever
        // they carried. Additional modules keep their own.
        module.weight = defaultModuleWeight;
        module.generationMode = duplicateCenterModulesWidth ? ModuleGenerationMode::Duplicate
                                                            : ModuleGenerationMode::ScaleAlongX;
        _allModules.push_back(&module);
    }
    for (RaceModule& module : additionalModules) _allModules.push_back(&module);
}

void RaceTheme::InitModuleDictionary() {
    _moduleDictionary.clear();
    // Every flag gets an entry even if no module serves it, so a lookup finds an empty list with
    // weight 0 and the pick returns null.
    for (int i = 0; i < kModuleStatusCount; ++i) _moduleDictionary[ModuleStatusAt(i)] = {};
    for (RaceModule* module : AllModules()) AddModuleToDictionary(*module);
}

// A module with several flags joins each matching entry and counts there with its full weight. The
// total is summed once here, so a weight changed later no longer agrees with it until the
// dictionary is rebuilt.
void RaceTheme::AddModuleToDictionary(RaceModule& module) {
    for (auto& [flag, entry] : _moduleDictionary) {
        if (!Contains(module.status, flag)) continue;
        entry.list.push_back(&module);
        entry.totalWeight += module.weight;
    }
}

void RaceTheme::ResetAllLastPick() {
    for (auto& [flag, entry] : _moduleDictionary) entry.lastPick = nullptr;
}

// Draws a number below the sum of the eligible weights and walks the list, subtracting weights
// until the number falls inside one. With weights 3, 2 and 5 and the second excluded, the bound is
// 8; a draw of 4 passes the first, leaving 1, skips the second and lands in the third. List order
// therefore affects the result for a given seed.
RaceModule* RaceTheme::PickRandomModuleSet(ModuleStatus flag, engine::SubtractiveRandom& random) {
    auto& dictionary = ModuleDictionary();
    const auto found = dictionary.find(flag);
    if (found == dictionary.end()) return nullptr;
    RaceModules& entry = found->second;
    RaceModule* excluded =
        entry.lastPick && entry.lastPick->preventDuplicatePick ? entry.lastPick : nullptr;
    // The excluded weight must leave the bound because the loop skips that module; otherwise high
    // draws would run off the end of the list.
    const int32_t bound = entry.totalWeight - (excluded ? excluded->weight : 0);
    int32_t drawn = random.Next(std::max(bound, 0));
    for (RaceModule* module : entry.list) {
        if (module == excluded) continue;
        if (drawn < module->weight) {
            entry.lastPick = module;
            return module;
        }
        drawn -= module->weight;
    }
    // Reached when the entry is empty or its only candidate was excluded. Clearing the last pick
    // lifts the exclusion, so the next call for this flag can choose that module again.
    entry.lastPick = nullptr;
    return nullptr;
}

bool RaceTheme::TryPickStartOrEnd(ModuleStatus flag, int32_t repeats,
                                  engine::SubtractiveRandom& random, ChunkData& chunk) {
    RaceModule* module = PickRandomModuleSet(flag, random);
    chunk.raceModule = module;
    if (!module) return false;
    // Only modules in Duplicate mode are widened with extra pieces; the scaling modes use a single
    // centre piece.
    if (module->generationMode != ModuleGenerationMode::Duplicate) repeats = 0;
    // The main piece and its repeats come from one draw, so its rule about neighbours covers the
    // main piece too. With 2 repeats and a result of a, b, a, Chunk becomes a and DuplicatedChunks
    // becomes b, a.
    const auto centers =
        ListUtility::TryGetRandomElementsNoConsecutive(module->center, repeats + 1, &random);
    if (centers) {
        chunk.Chunk = centers->front();
        chunk.DuplicatedChunks.assign(centers->begin() + 1, centers->end());
    }
    PlaceMiddle(module->middle, repeats, chunk.DuplicatedChunks);
    // The sides are drawn even when the centre draw gave nothing, and an undrawn side becomes an
    // empty name. Neither side affects the return value, nor is the previous chunk consulted here.
    chunk.LeftChunk = Draw(module->left, random).value_or(PieceTemplate());
    chunk.RightChunk = Draw(module->right, random).value_or(PieceTemplate());
    return centers.has_value();
}

bool RaceTheme::TryPickRandomStartChunk(int32_t repeats, engine::SubtractiveRandom& random,
                                        ChunkData& chunk) {
    chunk.TerrainCharacter = TerrainWrapper::START_CHAR;
    return TryPickStartOrEnd(ModuleStatus::Start, repeats, random, chunk);
}

bool RaceTheme::TryPickRandomEndChunk(int32_t repeats, engine::SubtractiveRandom& random,
                                      ChunkData& chunk) {
    chunk.TerrainCharacter = TerrainWrapper::END_CHAR;
    return TryPickStartOrEnd(ModuleStatus::End, repeats, random, chunk);
}

bool RaceTheme::TryPickRandomChunk(char16_t letter, int32_t repeats, ChunkData& chunk,
                                   const ChunkData* previous, engine::SubtractiveRandom& random) {
    chunk.TerrainCharacter = letter;
    // Copied by value, so the caller's chunk need not outlive the call. A transition passed here
    // is cut down to its ChunkData part, which is enough because only its side pieces are compared
    // later. Passing null forgets the previous chunk.
    _previousChunk = previous ? std::optional<ChunkData>(*previous) : std::nullopt;
    if (letter == TerrainWrapper::END_CHAR) return TryPickRandomEndChunk(repeats, random, chunk);
    if (letter == TerrainWrapper::START_CHAR)
        return TryPickRandomStartChunk(repeats, random, chunk);
    return TryPickRandomChunkFromLists(ModuleStatusUtils::GetStatus(letter), repeats, chunk,
                                       random);
}

bool RaceTheme::TryPickRandomTransition(char16_t from, char16_t to, int32_t repeats,
                                        engine::SubtractiveRandom& random,
                                        TransitionChunkData& chunk, const ChunkData* previous) {
    // The chunk counts as the terrain being entered, while the module is looked up by the pair of
    // letters.
    chunk.TerrainCharacter = to;
    chunk.From = from;
    chunk.To = to;
    _previousChunk = previous ? std::optional<ChunkData>(*previous) : std::nullopt;
    return TryPickRandomChunkFromLists(ModuleStatusUtils::GetTransitionStatus(from, to), repeats,
                                       chunk, random);
}

bool RaceTheme::TryPickRandomChunkFromLists(ModuleStatus flag, int32_t repeats, ChunkData& chunk,
                                            engine::SubtractiveRandom& random) {
    RaceModule* module = PickRandomModuleSet(flag, random);
    chunk.raceModule = module;
    if (!module) return false;
    if (module->generationMode != ModuleGenerationMode::Duplicate) repeats = 0;
    return TryPickRandomChunkFromLists(repeats, chunk, module->center, module->middle, module->left,
                                       module->right, random);
}

// The draws run in a fixed order: centre, repeats, left, right. Reordering them, or skipping one,
// would change the track a given seed produces. The result is true only if both the centre and the
// repeats were drawn; missing sides do not count as failure.
bool RaceTheme::TryPickRandomChunkFromLists(int32_t repeats, ChunkData& chunk,
                                            const std::vector<PieceTemplate>& centers,
                                            const PieceTemplate& middle,
                                            const std::vector<PieceTemplate>& lefts,
                                            const std::vector<PieceTemplate>& rights,
                                            engine::SubtractiveRandom& random) {
    // The main piece is drawn apart from the repeats, so the first repeat can be the same piece
    // even when repeats are randomized.
    const auto main = Draw(centers, random);
    if (main) chunk.Chunk = *main;
    const auto duplicates =
        randomizeDuplicatedModules
            ? ListUtility::TryGetRandomElementsNoConsecutive(centers, repeats, &random)
            : ListUtility::TryGetRandomElements(centers, repeats, &random);
    if (duplicates) chunk.DuplicatedChunks = *duplicates;
    PlaceMiddle(middle, repeats, chunk.DuplicatedChunks);
    // The lists are copied because the previous chunk's sides are removed from them, and the
    // originals belong to the theme.
    std::vector<PieceTemplate> leftCopy = lefts, rightCopy = rights;
    if (_previousChunk) {
        RemoveFirst(leftCopy, _previousChunk->LeftChunk);
        RemoveFirst(rightCopy, _previousChunk->RightChunk);
    }
    chunk.LeftChunk = Draw(leftCopy, random).value_or(PieceTemplate());
    chunk.RightChunk = Draw(rightCopy, random).value_or(PieceTemplate());
    return main.has_value() && duplicates.has_value();
}

// Bumps and slopes have no module, so no generation mode limits the repeats, no middle piece is
// placed and raceModule stays as the caller left it. They read the previous chunk stored by the
// latest letter or transition pick but do not store one themselves.
bool RaceTheme::TryPickRandomBumpIn(int32_t repeats, ChunkData& chunk,
                                    engine::SubtractiveRandom& random) {
    chunk.TerrainCharacter = TerrainWrapper::RUN_CHAR;
    return TryPickRandomChunkFromLists(repeats, chunk, Path_Run_Bump_In, {}, Side_L_Run_Bump_In,
                                       Side_R_Run_Bump_In, random);
}

bool RaceTheme::TryPickRandomBumpOut(int32_t repeats, ChunkData& chunk,
                                     engine::SubtractiveRandom& random) {
    chunk.TerrainCharacter = TerrainWrapper::RUN_CHAR;
    return TryPickRandomChunkFromLists(repeats, chunk, Path_Run_Bump_Out, {}, Side_L_Run_Bump_Out,
                                       Side_R_Run_Bump_Out, random);
}

bool RaceTheme::TryPickRandomSlopeUp(int32_t repeats, ChunkData& chunk,
                                     engine::SubtractiveRandom& random) {
    chunk.TerrainCharacter = TerrainWrapper::RUN_CHAR;
    return TryPickRandomChunkFromLists(repeats, chunk, Path_Run_Slope_Up, {}, Side_L_Run_Slope_Up,
                                       Side_R_Run_Slope_Up, random);
}

bool RaceTheme::TryPickRandomSlopeDown(int32_t repeats, ChunkData& chunk,
                                       engine::SubtractiveRandom& random) {
    chunk.TerrainCharacter = TerrainWrapper::RUN_CHAR;
    return TryPickRandomChunkFromLists(repeats, chunk, Path_Run_Slope_Down, {},
                                       Side_L_Run_Slope_Down, Side_R_Run_Slope_Down, random);
}

std::unique_ptr<ChunkData> RaceTheme::TryPickRandomFromSequence(const std::string& sequence,
                                                                int32_t repeats,
                                                                engine::SubtractiveRandom& random) {
    const std::u16string letters = engine::ToUtf16(sequence);
    // The pick calls overwrite the stored previous chunk with their argument, so the stored one is
    // handed back to keep it in effect; null would clear it.
    const std::optional<ChunkData> previous = _previousChunk;
    const ChunkData* before = previous ? &*previous : nullptr;
    if (letters.size() == 2) {
        auto chunk = std::make_unique<TransitionChunkData>();
        // A failed pick discards the chunk, but the random source and the flag's last pick may
        // already have moved on.
        if (!TryPickRandomTransition(letters[0], letters[1], repeats, random, *chunk, before))
            return nullptr;
        return chunk;
    }
    if (letters.size() == 1) {
        auto chunk = std::make_unique<ChunkData>();
        if (!TryPickRandomChunk(letters[0], repeats, *chunk, before, random)) return nullptr;
        return chunk;
    }
    return nullptr;
}

// The main piece stands first in the row and is not in repeatList, hence the minus one. With 4
// repeats the row has 5 pieces, its centre is the third, and that is repeatList[1]. An odd count
// gives an even row with no single centre, so nothing is replaced.
void RaceTheme::PlaceMiddle(const PieceTemplate& middle, int32_t repeats,
                            std::vector<PieceTemplate>& repeatList) {
    if (middle.empty() || repeats == 0 || repeats % 2 != 0) return;
    const size_t at = size_t(repeats / 2 - 1);
    // The list can be shorter than the count when the repeats could not be drawn.
    if (at < repeatList.size()) repeatList[at] = middle;
}

const engine::SceneObject& RaceTheme::Template(const PieceTemplate& piece) {
    // An entry whose handle is empty is loaded again. Loading happens before the insertion, so a
    // load that throws leaves the map unchanged.
    auto found = _templates.find(piece);
    if (found == _templates.end() || !found->second)
        found = _templates.insert_or_assign(piece, engine::Addressables::LoadPrefab(piece)).first;
    return found->second->Template();
}

}  // namespace game

/*
 * Turns a theme's effect list into scene objects on a finished track. The effects are first
 * grouped by name, then the chunk objects are walked to gather transforms whose names contain
 * those names, and last the prefabs are instantiated for the matches. The box for auto-sized
 * effects is computed separately and handed in by the caller, so the chunks must stand in their
 * final places before either step runs.
 */
#include "race/generation/track/track_effects.h"

#include <map>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/render/particles.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/cameras/camera_placers.h"
#include "race/generation/track/island.h"
#include "race/generation/track/race_theme.h"

namespace game {

namespace {

// A missing side gives default bounds, and a side without a renderer shrinks to the point where it
// stands, so the caller can combine the results without testing for null.
engine::render::MeshRenderer::Bounds BoundsOf(const engine::SceneObject* side) {
    if (!side) return {};
    const auto* renderer = side->GetComponentInChildren<engine::render::MeshRenderer>(true);
    if (!renderer) {
        const glm::vec3 at = side->GetTransform().Position();
        return {at, at};
    }
    return renderer->WorldBounds();
}

// Matches by substring, so a key "Tree" also finds "Tree_2", and one node can serve several keys.
// Keys are not added here: the map must already hold them.
void Search(engine::Transform& node,
            std::map<std::string, std::vector<engine::Transform*>>& markers) {
    const std::string& name = node.GetSceneObject().Name();
    for (auto& [key, found] : markers) {
        if (name.find(key) != std::string::npos) found.push_back(&node);
    }
    for (engine::Transform* child : node.Children()) Search(*child, markers);
}

}  // namespace

TrackBox TrackEffects::ComputeTrackBox(const EditorRaceChunks& chunks) {
    if (chunks.empty() || !chunks.front() || !chunks.back()) return {};
    const auto a = BoundsOf(chunks.front()->LeftSide());
    const auto b = BoundsOf(chunks.back()->RightSide());
    return {(a.min + b.max) * 0.5f, glm::abs(b.max - a.min) * 0.5f};
}

void TrackEffects::GenerateFxs(RaceTheme& theme, const TrackBox& box, engine::Transform& chunks,
                               engine::Transform& effects, const EndIsland* endIsland) {
    std::map<std::string, std::vector<engine::Transform*>> markers;
    std::vector<std::string> order;
    std::map<std::string, std::vector<const FxElement*>> elements;
    for (const FxElement& element : theme.FxElements()) {
        if (!elements.contains(element.name)) {
            order.push_back(element.name);
            // Creates the empty entry that Search needs in order to look for this name.
            markers[element.name];
        }
        elements[element.name].push_back(&element);
    }
    for (engine::Transform* child : chunks.Children()) {
        if (endIsland && &child->GetSceneObject() == &endIsland->GetSceneObject()) {
            const EndCameraPlacer* placer = endIsland->GetEndCameraPlacer();
            if (const Island* chosen = placer ? placer->ChosenIsland() : nullptr)
                Search(chosen->GetTransform(), markers);
            // Skips the general search, so markers on islands that were not chosen get no effects.
            continue;
        }
        Search(*child, markers);
    }
    // Follows the theme's own order, which iterating the map would replace with an alphabetical
    // one. Searching ended before this, so a new effect cannot become a marker itself.
    for (const std::string& name : order) {
        for (const FxElement* element : elements[name]) {
            for (engine::Transform* marker : markers[name]) {
                if (element->fxType == FxElementType::Default && !element->linkedPrefab.empty()) {
                    engine::SceneObject& made =
                        engine::Addressables::Instantiate(element->linkedPrefab, &effects);
                    made.GetTransform().SetPosition(marker->Position());
                    made.GetTransform().SetRotation(marker->Rotation());
                    made.GetTransform().SetLocalScale(marker->LocalScale());
                } else if (element->fxType == FxElementType::AutoSize &&
                           !element->particleSystemPrefab.empty()) {
                    engine::SceneObject& made =
                        engine::Addressables::Instantiate(element->particleSystemPrefab, &effects);
                    made.GetTransform().SetPosition(box.center);
                    if (auto* particles =
                            made.GetComponentInChildren<engine::render::ParticleSystem>(true)) {
                        particles->shape.box = true;
                        // Extents are half sizes, hence the doubling: 10 with an offset of 1 gives
                        // a width of 22.
                        particles->shape.scale = 2.0f * (element->offsetBounds + box.extents);
                        particles->shape.position = element->offsetPosition;
                        particles->shape.rotation = glm::vec3(0);
                    }
                }
            }
        }
    }
}

}  // namespace game

/*
 * Shows the home character's render texture in a picture of the page. Refresh runs on enabling and
 * in every LateUpdate, finds the character through a cached reference and brings size and texture
 * into line, writing only what differs.
 */
#include "shell/home/home_champ_view.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/home_champ_animation.h"

namespace game {

REGISTER_TYPE(HomeChampView, engine::Behaviour) {
    type.Field("image", &HomeChampView::image);
    type.Field("width", &HomeChampView::width);
    type.Field("height", &HomeChampView::height);
}

// The search through the scenes runs only while the reference is empty, so a character that loads
// later, or replaces a destroyed one, is picked up at a following refresh.
DynamicCharacterRenderer* HomeChampView::Champ() {
    if (DynamicCharacterRenderer* champ = _champ.Get()) return champ;
    _champ = FindChamp();
    return _champ.Get();
}

DynamicCharacterRenderer* HomeChampView::FindChamp() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            auto* home = root->GetComponentInChildren<HomeCharacterAnimator>(true);
            if (!home) continue;
            // The renderer must sit on the same object as the animator; otherwise the search goes
            // on with the next root.
            if (auto* champ = home->GetSceneObject().GetComponent<DynamicCharacterRenderer>())
                return champ;
        }
    }
    return nullptr;
}

void HomeChampView::OnEnable() { Refresh(); }

void HomeChampView::LateUpdate() { Refresh(); }

void HomeChampView::OnDisable() {
    // Lets go of the character's texture while the view is off; OnEnable sets it again.
    if (engine::ui::RawImage* picture = image.Get()) picture->SetTexture(nullptr);
}

void HomeChampView::Refresh() {
    engine::ui::RawImage* picture = image.Get();
    DynamicCharacterRenderer* champ = Champ();
    if (!picture || !champ) return;
    if (!champ->GetSceneObject().ActiveInHierarchy()) {
        // Hidden champ, empty picture: the page's own backdrop shows through.
        if (picture->GetTexture()) picture->SetTexture(nullptr);
        return;
    }
    // The size is settled before the texture is compared, so that a texture made anew by the
    // resize reaches the picture in the same refresh.
    if (!champ->RenderTexture() || champ->CurrentWidth() != width ||
        champ->CurrentHeight() != height) {
        champ->SetResolution(width, height);
    }
    if (picture->GetTexture() != champ->RenderTexture().get()) {
        picture->SetTexture(champ->RenderTexture());
    }
}

}  // namespace game

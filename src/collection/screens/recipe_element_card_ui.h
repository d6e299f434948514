#pragma once

#include <memory>

#include "collection/halloffame/selectable_element.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
}

namespace game {
class IRarityItem;
class SilhouetteInventory;
}  // namespace game
namespace game::rewards {
class RecapCardUi;
}

namespace game::collectionset::ui {

/// Shows one piece of a hall-of-fame set. The piece is drawn as a recap card. Once the player
/// has revealed it, the card dims and gains a tick. Selecting it plays its clips, and `onClick`
/// reports taps. Main thread only.
class RecipeElementCardUi : public engine::Behaviour {
public:
    static constexpr float IS_CHECK_ALPHA = 0.37f;
    static constexpr float IS_NOT_CHECK_ALPHA = 1.0f;

    void Init(std::shared_ptr<SilhouetteInventory> silhouetteInventory) {
        _silhouetteInventory = std::move(silhouetteInventory);
    }
    const std::shared_ptr<SilhouetteInventory>& GetSilhouetteInventory() const {
        return _silhouetteInventory;
    }
    void Select(bool selected) { selectableElement.Select(selected); }
    /// Shows a gadget on the recap card; any other item, or none, leaves the card as it is.
    void SetRarityItem(const IRarityItem* item);
    void Check(bool checked);
    /// Checked exactly while the element's silhouette is revealed.
    void UpdateSelfFromState();
    /// The card's tap.
    void OnClick();

    engine::Ref<engine::SceneObject> checkMark;
    SelectableElement selectableElement;
    engine::Ref<engine::ui::CanvasGroup> cardHolderCanvasGroup;
    engine::Ref<rewards::RecapCardUi> recapCardUi;
    engine::Signal<RecipeElementCardUi*> onClick;

protected:
    void Awake() override;

private:
    REFLECT(RecipeElementCardUi);

    std::shared_ptr<SilhouetteInventory> _silhouetteInventory;
};

}  // namespace game::collectionset::ui

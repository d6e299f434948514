#pragma once

#include "engine/object/ref.h"

namespace engine::ui {
class RawImage;
}
namespace game {

class DynamicCharacterRenderer;

/// The player's champ that a lobby page shows in its raw image: a view lent by the dynamic
/// character manager, held while the page is open and given back as it closes.
class LobbyChamp {
public:
    /// Shows a view in `image` unless one is held already; nothing without an image or a
    /// manager.
    void Borrow(engine::ui::RawImage* image);
    /// Clears `image` and gives the view back.
    void Return(engine::ui::RawImage* image);

private:
    engine::Ref<DynamicCharacterRenderer> _view;
};

}  // namespace game

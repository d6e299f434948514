#pragma once

#include <string>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SpriteAsset;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::events {

/// One rule line of an event's information popup: a title, a text and a picture loaded by its
/// address. The line holds the picture while it shows and gives it back once it is hidden.
class EventInfoPopupRuleUI : public engine::Behaviour {
public:
    /// Writes both texts and loads the picture. Without an address, or when the address names
    /// no picture, the picture is fully transparent; a failed load is logged.
    void Init(const std::string& title, const std::string& description,
              const std::string& imageAddress);
    /// Whether the line holds a loaded picture.
    bool HoldsImage() const;

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Image> ruleImage;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(EventInfoPopupRuleUI);

    engine::Task<void> LoadImage(std::string address);
    void ReleaseImage();

    engine::Ref<engine::SpriteAsset> _spriteHandle;
};

}  // namespace game::events

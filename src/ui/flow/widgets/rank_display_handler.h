#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::uiflow {

/// A rank or race position: a medal sprite for the ranks that have one (entry i - 1 for rank
/// i), the number as text for every other rank.
class RankDisplayHandler : public engine::Behaviour {
public:
    void SetRank(int rankIndex);
    /// An empty text and no image.
    void HideRank();

    engine::Ref<engine::ui::Image> _image;
    engine::Ref<engine::ui::Text> _text;
    std::vector<std::string> _rankSprites;
    /// Shows rank 0 (the text "0") when the component wakes.
    bool _initializeOnAwake = true;

protected:
    void Awake() override;

private:
    REFLECT(RankDisplayHandler);
};

}  // namespace game::uiflow

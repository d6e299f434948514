#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CharacterData;

/// The layer of name tags over the 3D world: the canvas that a champ's tag is made under. It
/// keeps the tags placed in the current frame, so that a tag placed later never covers one
/// placed before it: the names of champs side by side stack up instead.
class NameTagLayer : public engine::Behaviour {
public:
    /// The layer enabled last, or null.
    static NameTagLayer* Current();

    /// Where a tag whose lower middle belongs at `place`, `extent` wide and high (canvas units,
    /// y up), stands clear of the tags placed so far this frame, which it joins: moved up just
    /// above each one it would overlap.
    glm::vec2 Reserve(glm::vec2 place, glm::vec2 extent);
    /// The same against a list of placed rectangles, which the answer joins.
    static glm::vec2 Unstack(glm::vec2 place, glm::vec2 extent,
                             std::vector<engine::ui::Rect>& placed);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(NameTagLayer);

    int64_t _frame = -1;
    std::vector<engine::ui::Rect> _placed;
};

/// A champ's name over its head: a tag made under the name tag layer that follows the champ on
/// screen, in the VIP, online or default style.
class PlayerNameHandler : public engine::Behaviour {
public:
    void SetPlayerName(const std::string& text, bool isVip, bool isOnline);
    /// The record's name and VIP flag, not online.
    void SetPlayerName(const CharacterData& data);
    /// Shows or hides the tag.
    void Show(bool visible);
    bool IsShown() const { return _shown; }
    const std::string& DisplayedName() const { return _name; }
    engine::ui::Image* Arrow() const;
    /// The tag, made under the name tag layer on first use; null without a layer.
    engine::ui::RectTransform* Tag() { return EnsureTag(); }

    /// The tag's prefab address.
    std::string tagPrefab = "race/characters/name_tag";
    /// Where the tag stands above the champ's origin, in metres.
    glm::vec3 headOffset{0, 2.4f, 0};

    /// Where a tag whose lower middle belongs at `head` stands so that all of it, `extent`
    /// wide and high, lies in `safeArea` (canvas units from the lower left, y up); none when
    /// the head is farther off the area than the tag is wide or high.
    static std::optional<glm::vec2> PlaceTag(glm::vec2 head, glm::vec2 extent,
                                             engine::ui::Rect safeArea);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    REFLECT(PlayerNameHandler);
    engine::ui::RectTransform* EnsureTag();
    void Refresh();
    /// The width of what the tag shows and the height of its highest shown part.
    static glm::vec2 TagExtent(const engine::ui::RectTransform& tag);

    engine::Ref<engine::ui::RectTransform> _tag;
    std::string _name;
    bool _isVip = false;
    bool _isOnline = false;
    bool _shown = true;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CharacterData;
namespace ui {
class ConcealableText;
}

/// The layer of name tags over the 3D world: the canvas that a champ's tag is made under. It
/// keeps the tags placed in the current frame, so that a tag placed later never covers one
/// placed before it: the names of champs side by side stack up instead.
class NameTagLayer : public engine::Behaviour {
public:
    /// The layer enabled last, or null.
    static NameTagLayer* Current();

    /// Where a tag whose lower middle belongs at `place`, `extent` wide and high (canvas units,
    /// y up), stands clear of the tags placed so far this frame, which it joins: moved up just
    /// above each one it would overlap. Its lower edge stays between `lowest` and `highest`, the
    /// room the safe area leaves: where the stack would rise past it the tag goes down below the
    /// tags it meets instead, and where neither way fits it stays at `highest`, over the others.
    glm::vec2 Reserve(glm::vec2 place, glm::vec2 extent, float lowest, float highest);
    /// The same against a list of placed rectangles, which the answer joins.
    static glm::vec2 Unstack(glm::vec2 place, glm::vec2 extent, float lowest, float highest,
                             std::vector<engine::ui::Rect>& placed);

    /// The scale that the canvas over `object` takes for the current screen, 1 off any canvas.
    /// After a resize the canvas fits the new size only at the next layout, and a tag placed by
    /// the old scale would land off screen.
    static float CanvasScaleOver(const engine::SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(NameTagLayer);

    /// The rectangles of the enabled clearances, in this layer's units.
    void PlaceClearances();

    int64_t _frame = -1;
    std::vector<engine::ui::Rect> _placed;
    glm::vec2 _laidOutFor{0, 0};
};

/// A part of a screen over the race that names keep clear of, such as the buttons of its top
/// corners: while it is enabled, each frame's name tags stack around it as around another tag.
class NameTagClearance : public engine::Behaviour {
public:
    /// The clearances enabled, in the order they were.
    static const std::vector<NameTagClearance*>& Enabled();

    /// Whether the room to keep clear goes on up to the top of the screen, so that no name
    /// stands between this part and the screen's edge either.
    bool upToTheTop = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(NameTagClearance);
};

/// A racer's name in one of three looks: the default one, the one of an online player and the
/// golden one of a VIP while the season offers the golden-name perk. Each look is a label of its
/// own; one at most shows. Given a tag prefab, the handler makes the tag under the name tag layer,
/// takes its labels from it ("Label/Default", "Label/Online", "Label/Vip") and keeps it over the
/// champ on screen; without one it uses the labels it is given in place (a row, a card).
class PlayerNameHandler : public engine::Behaviour {
public:
    /// Hides every look, then shows `text` in the golden look when `isVip` holds and the perk is
    /// on, else in the online look when `isOnline` holds, else in the default one. A text that is
    /// the key of a term (hand-made opponents) shows translated.
    void SetPlayerName(const std::string& text, bool isVip, bool isOnline);
    /// The record's name and VIP flag, not online.
    void SetPlayerName(const CharacterData& data);
    /// Shows or hides the look last filled (nothing before the first name), and the tag with it.
    void Show(bool visible);
    void Hide() { Show(false); }
    bool IsShown() const { return _shown; }
    const std::string& DisplayedName() const { return _name; }
    /// The look last filled; null before the first name.
    ui::ConcealableText* ActiveText() const { return activeText.Get(); }
    /// The three looks in the order default, online, golden; those missing are left out.
    const std::vector<engine::Ref<ui::ConcealableText>>& AllText();
    engine::ui::Image* Arrow() const;
    /// The tag, made under the name tag layer on first use; null without a layer or a prefab.
    engine::ui::RectTransform* Tag() { return EnsureTag(); }

    /// The tag's prefab address; empty for labels in place.
    std::string tagPrefab;
    /// Where the tag stands above the champ's origin, in metres.
    glm::vec3 headOffset{0, 2.4f, 0};
    engine::Ref<ui::ConcealableText> defaultName;
    engine::Ref<ui::ConcealableText> onlineName;
    engine::Ref<ui::ConcealableText> vipName;

    /// Where a tag whose lower middle belongs at `head` stands so that all of it, `extent`
    /// wide and high, lies in `safeArea` (canvas units from the lower left, y up); none when
    /// the head is farther off the area than the tag is wide or high, and `slack` more (a tag
    /// shown goes only a little past where one hidden comes, so that a champ bobbing on that
    /// line does not make its tag blink).
    static std::optional<glm::vec2> PlaceTag(glm::vec2 head, glm::vec2 extent,
                                             engine::ui::Rect safeArea, float slack = 0);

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
    glm::vec2 TagExtent(const engine::ui::RectTransform& tag) const;

    std::vector<engine::Ref<ui::ConcealableText>> allText;
    bool _allTextBuilt = false;
    engine::Ref<ui::ConcealableText> activeText;
    engine::Ref<engine::ui::RectTransform> _tag;
    std::string _name;
    bool _named = false;
    bool _isVip = false;
    bool _isOnline = false;
    bool _shown = true;
};

}  // namespace game

#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace driver {

struct Target;

/// What a pointer line means to take it.
enum class PointerUse { Tap, Drag };

/// Where a pointer line would land: the screen point to press (target pixels, y down), or why a
/// player could not reach the target.
struct Aim {
    bool reachable = false;
    std::string reason;
    glm::vec2 point{0, 0};
};

/// Something a tap would reach now: the object that takes it and the screen point to press.
struct TapSpot {
    engine::SceneObject* object = nullptr;
    glm::vec2 point{0, 0};
};

/// Finds targets the way a player's finger does: through what is visible and the canvas's hit
/// testing, so that a target that is covered, inactive or outside the screen cannot be used.
/// Main thread only.
class Pointer {
public:
    static Aim Find(const Target& target, PointerUse use);
    /// The path of a graphic that is drawn now as part of the target (a text equal to it, or
    /// anything at or under an object whose path ends so), covered or not; nothing when none is.
    static std::optional<std::string> Drawn(const Target& target);
    /// Why the target's top edge is not on the top edge of what shows it (the view of a
    /// scrolling list, else the screen), within two pixels; none when it is.
    static std::optional<std::string> TopFault(const Target& target);
    /// What is drawn over the target, when anything is: a graphic outside the target that is
    /// drawn after it, over a part of it, and not nearly transparent (as a banner or a panel that
    /// slides over a page's title), or that the target is not drawn; none when it is drawn clear.
    /// A target with no picture of the canvases but renderers of the world (a champ's body) is
    /// covered by any picture drawn across what its renderers take of the screen.
    static std::optional<std::string> CoverFault(const Target& target);
    /// Which graphic of the target is drawn see-through (its colour's opacity times its canvas
    /// groups' under 99%, as a count on a dimmed card), or that the target is not drawn.
    static std::optional<std::string> FaintFault(const Target& target);
    /// Which graphic of the target reaches past its card (the nearest sliced picture drawn
    /// above it, or the frame that an object above it without a picture of its own draws over
    /// itself in another child), and by how much, or that the target is not drawn.
    static std::optional<std::string> OutsideFault(const Target& target);
    /// How far the box of every graphic of the target, taken together, lies off the middle of
    /// the screen across, beyond two pixels, and to which side, or that the target is not drawn;
    /// none when it is centred.
    static std::optional<std::string> OffCentreFault(const Target& target);
    /// Where a graphic of `target` and a graphic of `other` are drawn over each other (their
    /// rectangles, as a rank's box over a time pill that its glyphs happen not to reach), naming
    /// both and by how much; or that either is not drawn. A graphic of both is left out.
    static std::optional<std::string> OverlapFault(const Target& target, const Target& other);
    /// The visible texts (rich-text tags left out) drawn now at or under an object whose path
    /// ends in `pathEnd`, in drawing order.
    static std::vector<std::string> DrawnTexts(const std::string& pathEnd);
    /// The sprites of the pictures drawn now at or under an object whose path ends in
    /// `pathEnd`, by their names in the sprite library, in drawing order.
    static std::vector<std::string> DrawnSprites(const std::string& pathEnd);
    /// The pictures drawn now at or under an object whose path ends in `pathEnd` that are
    /// stretched past `most` times the pixels their sprite was rasterised at, in width or
    /// height, each described with both sizes; a sliced picture, whose middle stretches by
    /// design, is left out. `drawn` counts the pictures looked at.
    static std::vector<std::string> BlurredPictures(const std::string& pathEnd, float most,
                                                    int& drawn);
    /// The paths of the objects under `root` that a tap would reach now, in drawing order.
    static std::vector<std::string> Tappables(const engine::SceneObject& root);
    /// What a tap would reach now on the screens a player sees (those of the loaded scenes and
    /// the canvases kept across loads), once for each object that takes it, in drawing order.
    static std::vector<TapSpot> TapSpots();
};

}  // namespace driver

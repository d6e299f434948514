/*
 * Answers what a player could touch or see right now, working from the list of visible graphics
 * that each query asks of the canvas system afresh; nothing is kept between calls. To aim, a query
 * picks a graphic, climbs its parents to the component that would take the event, and casts a ray
 * at the graphic's centre to see whether that component is what the pointer meets. The fault
 * checks compare rectangles, depth and opacity instead: they return nothing when the layout holds
 * and a sentence when it does not, and a target that is not drawn is itself a fault. Paths are
 * matched by their end, in whole names.
 */
#include "driver/pointer.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "driver/script.h"
#include "engine/render/sprite.h"
#include "engine/render/world_components.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/rich_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/selectable.h"

namespace driver {
namespace {

using engine::SceneObject;
using engine::ui::Graphic;
using engine::ui::VisibleGraphic;

// A component that is no Behaviour has no enabled switch, so for it the active state of its object
// alone decides.
bool Usable(engine::Component* component) {
    if (!component->IsActiveInHierarchy()) return false;
    auto* behaviour = dynamic_cast<engine::Behaviour*>(component);
    return !behaviour || behaviour->Enabled();
}

// The component that the event system would hand the event to: the nearest usable one at or
// above the graphic, as it searches.
template <class Handler>
engine::Component* Nearest(Graphic& from) {
    for (engine::Transform* t = &from.GetTransform(); t; t = t->Parent()) {
        // Where one object holds several usable handlers of the kind, the first in component order
        // is taken.
        for (engine::Component* component : t->GetSceneObject().Components()) {
            if (dynamic_cast<Handler*>(component) && Usable(component)) return component;
        }
    }
    return nullptr;
}

// For a tap, a click handler anywhere up the chain wins over a press-down handler, even a nearer
// one: a graphic with a down handler on itself and a click handler on its grandparent yields the
// grandparent's. A drag looks for drag handlers alone and has no fallback.
engine::Component* HandlerOf(Graphic& graphic, PointerUse use) {
    if (use == PointerUse::Drag) return Nearest<engine::ui::DragHandler>(graphic);
    if (auto* click = Nearest<engine::ui::PointerClickHandler>(graphic)) return click;
    return Nearest<engine::ui::PointerDownHandler>(graphic);
}

glm::vec2 Centre(const engine::render::ClipRect& area) {
    return {(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
}

// Strips markup only from texts that interpret it, so a target is compared with what the player
// reads, while a plain text keeps its angle brackets.
std::string PlainText(const engine::ui::Text& text) {
    return text.RichText() ? engine::text::RichText::Strip(text.GetText()) : text.GetText();
}

// Lists a parent before its children and does not filter by active state, which lets the callers
// tell an inactive object from an unknown one.
void CollectObjects(SceneObject& object, std::vector<SceneObject*>& all) {
    all.push_back(&object);
    for (engine::Transform* child : object.GetTransform().Children())
        CollectObjects(child->GetSceneObject(), all);
}

// The persistent scene is added by hand to a local list of the loaded ones, so that objects kept
// across scene loads are searched too.
std::vector<SceneObject*> AllObjects() {
    std::vector<SceneObject*> all;
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    scenes.push_back(&engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (SceneObject* root : scene->RootObjects()) CollectObjects(*root, all);
    }
    return all;
}

// An object counts as under itself, which the callers rely on when the target is the very object
// that draws or handles.
bool IsUnder(const SceneObject& object, const SceneObject& ancestor) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (&t->GetSceneObject() == &ancestor) return true;
    }
    return false;
}

// The last name of a path end: an object whose own name differs cannot have a path ending so.
std::string_view LastName(std::string_view end) {
    // The result is a view into the caller's string, which must outlive it. "Shop/Buy" gives
    // "Buy", and an end without a slash is returned whole.
    const size_t slash = end.rfind('/');
    return slash == std::string_view::npos ? end : end.substr(slash + 1);
}

// The character before the match must be a slash, so "Buy" fits "Shop/Buy" but not
// "Shop/QuickBuy". The size test has to come first: it keeps the index in the last test from
// dropping below zero.
bool PathEndsWith(const std::string& path, const std::string& end) {
    return path == end || (path.size() > end.size() && path.ends_with(end) &&
                           path[path.size() - end.size() - 1] == '/');
}

// Checks that a press at the graphic's visible centre reaches `handler` and nothing in front.
Aim Reach(const VisibleGraphic& shown, engine::Component* handler, const std::string& name) {
    // Asked before the ray is cast, so a disabled control is reported as such even when something
    // also covers it. Handlers that are no Selectable have no such state and go on.
    if (auto* selectable = dynamic_cast<engine::ui::Selectable*>(handler);
        selectable && !selectable->IsInteractable()) {
        return {false, fmt::format("{} is not interactable", name)};
    }
    const glm::vec2 point = Centre(shown.area);
    const auto hits = engine::ui::CanvasSystem::Raycast(point);
    if (hits.empty())
        return {false, fmt::format("{} lets the pointer through: nothing there takes hits", name)};
    Graphic* front = hits.front().graphic;
    // Another graphic in front is fine as long as it leads to the same handler, as a label on its
    // button does. The intended use is not known here, so the front graphic is tried for both a
    // tap and a drag.
    if (front != shown.graphic && HandlerOf(*front, PointerUse::Tap) != handler &&
        HandlerOf(*front, PointerUse::Drag) != handler) {
        return {false, fmt::format("{} is covered by {}", name, front->GetSceneObject().Path())};
    }
    return {true, {}, point};
}

// True when the object itself or any parent has a path with this end, so naming a panel takes in
// all that hangs below it. Comparing the bare name first means the full path is asked for only
// where it could match.
bool UnderPathEnding(const SceneObject& object, const std::string& end) {
    const std::string_view name = LastName(end);
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const SceneObject& at = t->GetSceneObject();
        if (at.Name() == name && PathEndsWith(at.Path(), end)) return true;
    }
    return false;
}

// A renderer of the world and the part of the screen it takes (target pixels, y down).
struct WorldArea {
    // Points at the renderer's own object, which may lie below the one the target names, so that a
    // message can say which piece was covered.
    const SceneObject* object = nullptr;
    engine::render::ClipRect area;
};

// The screen rectangle around a world box as `camera` shows it on the whole screen, cut to the
// screen; empty when the box lies behind the camera or off the screen.
engine::render::ClipRect ScreenArea(const engine::render::Camera& camera,
                                    const engine::render::MeshRenderer::Bounds& box,
                                    glm::vec2 screen) {
    const glm::mat4 viewProjection = camera.ViewProjection(screen.x / screen.y);
    // Starts inside out, so the first corner sets all four sides and the later ones only widen
    // them.
    engine::render::ClipRect area{1e9f, 1e9f, -1e9f, -1e9f};
    // Each bit of the counter picks one axis: corner 5, binary 101, takes the greatest x, the
    // least y and the greatest z. Together the eight values visit every corner of the box.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 at{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                           corner & 4 ? box.max.z : box.min.z};
        const glm::vec4 clip = viewProjection * glm::vec4(at, 1);
        // A point at or behind the camera has no usable projection, since dividing by a w near
        // zero or below it would blow up or mirror the position. One such corner is enough to make
        // the whole area empty.
        if (clip.w <= 0.001f) return {0, 0, 0, 0};
        // Maps the range -1 to 1 onto pixels and turns y over. On a 540 x 960 screen the point (0,
        // 1) lands at x = 270, y = 0, the middle of the top edge.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * screen.x;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * screen.y;
        area = {std::min(area.x0, x), std::min(area.y0, y), std::max(area.x1, x),
                std::max(area.y1, y)};
    }
    return area.Intersect({0, 0, screen.x, screen.y});
}

// The world's renderers drawn now at or under an object whose path ends in `end`, each with what
// it takes of the screen through the cameras that draw on it.
std::vector<WorldArea> WorldAreas(const std::string& end) {
    std::vector<WorldArea> areas;
    const glm::vec2 screen = engine::ui::Screen::Size();
    // ScreenArea divides by the height to get the aspect ratio, so a screen without size ends the
    // search here.
    if (screen.x <= 0 || screen.y <= 0) return areas;
    engine::render::MeshRenderer::Live().ForEach([&](engine::render::MeshRenderer& renderer) {
        const SceneObject& object = renderer.GetSceneObject();
        if (!UnderPathEnding(object, end)) return;
        for (const engine::render::Camera* camera : engine::render::Camera::ByPriority()) {
            // A camera that renders into a target of its own puts nothing directly on the screen,
            // and one that does not see the object's layer never shows it. A renderer seen by two
            // remaining cameras yields two areas.
            if (camera->HasTarget() || !camera->SeesLayer(object.Layer())) continue;
            const engine::render::ClipRect area =
                ScreenArea(*camera, renderer.WorldBounds(), screen);
            if (!area.Empty()) areas.push_back({&object, area});
        }
    });
    return areas;
}

// Tries each visible text that matches until one can be reached, so a covered copy does not spoil
// a free one. If all of them fail, the first reason found is the one reported.
Aim FindText(const std::string& value, PointerUse use, bool containing) {
    const std::string name = fmt::format("\"{}\"", value);
    const auto matches = [&](const engine::ui::Text& text) {
        return containing ? PlainText(text).find(value) != std::string::npos
                          : PlainText(text) == value;
    };
    std::optional<Aim> firstFailure;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
        if (!text || !matches(*text)) continue;
        engine::Component* handler = HandlerOf(*text, use);
        Aim aim = handler ? Reach(shown, handler, name)
                          : Aim{false, fmt::format("{} takes no {}", name,
                                                   use == PointerUse::Tap ? "taps" : "drags")};
        if (aim.reachable) return aim;
        if (!firstFailure) firstFailure = aim;
    }
    if (firstFailure) return *firstFailure;
    // Reached only when no visible text matched. This search yields no aim; it separates a text
    // that exists but is not shown from one that no loaded scene holds, which is often a misspelt
    // target.
    for (SceneObject* object : AllObjects()) {
        for (auto* text : object->GetComponents<engine::ui::Text>()) {
            if (matches(*text)) {
                return {false, fmt::format("{} is not on screen: it is inactive, faded out, masked "
                                           "or outside the screen",
                                           name)};
            }
        }
    }
    return {false, fmt::format("unknown target: no text {} in the loaded scenes", name)};
}

// Several objects may share a path end, and the first one with a reachable graphic wins. Objects
// are tried in scene order and the graphics of each in the order of the visible list, which is
// read once for all of them.
Aim FindPath(const std::string& value, PointerUse use) {
    std::vector<SceneObject*> matches;
    const std::string_view name = LastName(value);
    for (SceneObject* object : AllObjects()) {
        if (object->Name() == name && PathEndsWith(object->Path(), value))
            matches.push_back(object);
    }
    if (matches.empty())
        return {false, fmt::format("unknown target: no object at a path ending in {}", value)};
    std::optional<Aim> firstFailure;
    const std::vector<VisibleGraphic> visible = engine::ui::CanvasSystem::VisibleGraphics();
    for (SceneObject* object : matches) {
        // An inactive match does not end the search, because a later object with the same path end
        // may be active.
        if (!object->ActiveInHierarchy()) {
            if (!firstFailure)
                firstFailure = Aim{false, fmt::format("{} is inactive", object->Path())};
            continue;
        }
        const std::string name = object->Path();
        bool shown = false;
        for (const VisibleGraphic& graphic : visible) {
            if (!IsUnder(graphic.graphic->GetSceneObject(), *object)) continue;
            shown = true;
            engine::Component* handler = HandlerOf(*graphic.graphic, use);
            if (!handler || (!IsUnder(handler->GetSceneObject(), *object) &&
                             !IsUnder(*object, handler->GetSceneObject()))) {
                continue;
            }
            Aim aim = Reach(graphic, handler, name);
            if (aim.reachable) return aim;
            if (!firstFailure) firstFailure = aim;
        }
        // Reached with no reason yet when nothing under the object could be tried. The flag then
        // tells the two cases apart: something was visible but had no handler for this use, or
        // nothing was visible at all.
        if (!firstFailure) {
            firstFailure =
                shown
                    ? Aim{false, fmt::format("{} takes no {}", name,
                                             use == PointerUse::Tap ? "taps" : "drags")}
                    : Aim{false, fmt::format(
                                     "{} is not on screen: faded out, masked or outside the screen",
                                     name)};
        }
    }
    // Always holds a value here: there is at least one match, and every pass of the loop that does
    // not return leaves a reason behind.
    return *firstFailure;
}

}  // namespace

// The containing flag matters to texts only; a path is matched by its end either way.
Aim Pointer::Find(const Target& target, PointerUse use) {
    return target.isText ? FindText(target.value, use, target.containing)
                         : FindPath(target.value, use);
}

// Lists the objects that would take the tap, not the graphics that are hit, so a button with an
// icon and a label appears once. Doubles are found by path, which means that two objects with
// equal paths share one entry.
std::vector<std::string> Pointer::Tappables(const SceneObject& root) {
    std::vector<std::string> paths;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        if (!IsUnder(shown.graphic->GetSceneObject(), root)) continue;
        engine::Component* handler = HandlerOf(*shown.graphic, PointerUse::Tap);
        // The name only feeds the failure message, which is dropped here, so an empty one will do.
        if (!handler || !Reach(shown, handler, {}).reachable) continue;
        std::string path = handler->GetSceneObject().Path();
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<TapSpot> Pointer::TapSpots() {
    std::vector<TapSpot> spots;
    engine::Scene* kept = &engine::SceneManager::PersistentScene();
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        SceneObject& object = shown.graphic->GetSceneObject();
        // A root kept across loads is a screen only when it is a canvas of the game's own.
        if (object.GetScene() == kept) {
            // Climbs to the root because the hide flags and the canvas that decide the matter are
            // looked for there, not on the graphic's own object.
            const engine::Transform* top = &object.GetTransform();
            while (top->Parent()) top = top->Parent();
            const SceneObject& root = top->GetSceneObject();
            if (root.GetHideFlags() != engine::HideFlags::None ||
                !root.GetComponent<engine::ui::Canvas>())
                continue;
        }
        engine::Component* handler = HandlerOf(*shown.graphic, PointerUse::Tap);
        if (!handler) continue;
        SceneObject* taker = &handler->GetSceneObject();
        // Doubles are found by object rather than by path, so two buttons with the same path each
        // get a spot. Only reachable takers are in the list: if a button's first graphic is
        // covered, its next one still gets a try, and the first that succeeds supplies the point.
        if (std::any_of(spots.begin(), spots.end(),
                        [&](const TapSpot& spot) { return spot.object == taker; }))
            continue;
        const Aim aim = Reach(shown, handler, {});
        if (aim.reachable) spots.push_back({taker, aim.point});
    }
    return spots;
}

// Keeps the order of the visible list and keeps repeats, so a caller can count equal texts. Markup
// is stripped where the text uses it.
std::vector<std::string> Pointer::DrawnTexts(const std::string& pathEnd) {
    std::vector<std::string> texts;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
        if (text && UnderPathEnding(text->GetSceneObject(), pathEnd))
            texts.push_back(PlainText(*text));
    }
    return texts;
}

// Images without a sprite name, such as plain coloured boxes, are left out; a sprite drawn twice
// is listed twice.
std::vector<std::string> Pointer::DrawnSprites(const std::string& pathEnd) {
    std::vector<std::string> sprites;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        auto* image = dynamic_cast<engine::ui::Image*>(shown.graphic);
        if (image && !image->SpriteName().empty() &&
            UnderPathEnding(image->GetSceneObject(), pathEnd))
            sprites.push_back(image->SpriteName());
    }
    return sprites;
}

// Compares the pixels a picture takes on screen with those it has in its sprite region, and
// reports it when either axis is stretched beyond the given ratio. A region of 100 x 50 drawn at
// 150 x 100 has ratios 1.5 and 2, so its stretch is 2: it passes a limit of 2 and fails one of
// 1.5.
std::vector<std::string> Pointer::BlurredPictures(const std::string& pathEnd, float most,
                                                  int& drawn) {
    std::vector<std::string> blurred;
    drawn = 0;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        auto* image = dynamic_cast<engine::ui::Image*>(shown.graphic);
        if (!image || image->SpriteName().empty() ||
            !UnderPathEnding(image->GetSceneObject(), pathEnd))
            continue;
        // Counted before the exceptions below, so sliced pictures and sprites the library does not
        // find are included. The caller can thus tell "nothing blurred" from "nothing drawn".
        ++drawn;
        // A sliced picture is made to be stretched between its borders, so its overall size says
        // nothing about blur.
        if (image->GetImageType() == engine::ui::Image::Type::Sliced) continue;
        const engine::render::Sprite* sprite =
            engine::render::SpriteLibrary::Shared().Find(image->SpriteName());
        // An empty region would make the ratios below divide by zero.
        if (!sprite || sprite->region.width <= 0 || sprite->region.height <= 0) continue;
        float width = shown.bounds.x1 - shown.bounds.x0;
        float height = shown.bounds.y1 - shown.bounds.y0;
        // With its aspect kept, the picture fills only part of its box, so the drawn size has to
        // be worked out first. A 100 x 100 sprite in a 300 x 200 box fits at min(3, 2) = 2 and is
        // drawn at 200 x 200; the raw box would overstate the width.
        if (image->PreserveAspect() && sprite->size.x > 0 && sprite->size.y > 0) {
            const float fit = std::min(width / sprite->size.x, height / sprite->size.y);
            width = sprite->size.x * fit;
            height = sprite->size.y * fit;
        }
        const float stretch = std::max(width / float(sprite->region.width),
                                       height / float(sprite->region.height));
        if (stretch <= most) continue;
        blurred.push_back(fmt::format("{} ({}) is drawn at {:.0f} x {:.0f} from {} x {} pixels",
                                      image->GetSceneObject().Path(), image->SpriteName(),
                                      width, height, sprite->region.width,
                                      sprite->region.height));
    }
    return blurred;
}

// Returns the path of the first graphic that matches, which for a path target may be a child of
// the object named. Here an empty result means that nothing is drawn, and a text has to match
// whole.
std::optional<std::string> Pointer::Drawn(const Target& target) {
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        const SceneObject& object = shown.graphic->GetSceneObject();
        if (target.isText) {
            auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
            if (text && PlainText(*text) == target.value) return object.Path();
        } else if (UnderPathEnding(object, target.value)) {
            return object.Path();
        }
    }
    return std::nullopt;
}

// Every drawn piece of the target is tested against every graphic of greater depth, and the first
// crossing is reported. Touching any part of the visible area is enough; the piece need not be
// hidden whole.
std::optional<std::string> Pointer::CoverFault(const Target& target) {
    const std::vector<VisibleGraphic> graphics = engine::ui::CanvasSystem::VisibleGraphics();
    const auto isPart = [&target](const VisibleGraphic& shown) {
        const SceneObject& object = shown.graphic->GetSceneObject();
        if (!target.isText) return UnderPathEnding(object, target.value);
        auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
        return text && PlainText(*text) == target.value;
    };
    // A picture fainter than this, such as a tap catcher, hides nothing.
    constexpr float kFaint = 0.1f;
    bool drawn = false;
    for (const VisibleGraphic& part : graphics) {
        if (!isPart(part)) continue;
        drawn = true;
        for (const VisibleGraphic& other : graphics) {
            // Pieces of the target may lie over one another, as a label does on its own button, so
            // they never count as cover.
            if (other.depth <= part.depth || other.alpha < kFaint || isPart(other)) continue;
            if (other.area.Intersect(part.area).Empty()) continue;
            return fmt::format("{} ({}) is covered by {}", target.Describe(),
                               part.graphic->GetSceneObject().Path(),
                               other.graphic->GetSceneObject().Path());
        }
    }
    // Some piece was found on a canvas and none was covered, so the world is not searched. The
    // steps below serve only path targets that no canvas draws.
    if (drawn) return std::nullopt;
    // A thing of the world (a champ in a lobby's view) lies under every canvas: any picture of
    // one drawn across it covers it.
    if (!target.isText) {
        const std::vector<WorldArea> world = WorldAreas(target.value);
        for (const WorldArea& part : world) {
            for (const VisibleGraphic& other : graphics) {
                if (other.alpha < kFaint || other.area.Intersect(part.area).Empty()) continue;
                return fmt::format("{} ({}) is covered by {}", target.Describe(),
                                   part.object->Path(), other.graphic->GetSceneObject().Path());
            }
        }
        // Renderers were found and no picture crosses them, so the target is in view. With none
        // found, the search falls through to the report that it is not drawn.
        if (!world.empty()) return std::nullopt;
    }
    return fmt::format("{} is not drawn", target.Describe());
}

// Every matching graphic has to be close to fully opaque, so one faded child of a named panel is a
// fault. The limit of 0.99 leaves room for rounding; an alpha of 0.5 is reported as 50%.
std::optional<std::string> Pointer::FaintFault(const Target& target) {
    bool drawn = false;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        const SceneObject& object = shown.graphic->GetSceneObject();
        if (target.isText) {
            auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
            if (!text || PlainText(*text) != target.value) continue;
        } else if (!UnderPathEnding(object, target.value)) {
            continue;
        }
        drawn = true;
        if (shown.alpha < 0.99f)
            return fmt::format("{} ({}) is drawn at {:.0f}% opacity", target.Describe(),
                               object.Path(), shown.alpha * 100);
    }
    if (!drawn) return fmt::format("{} is not drawn", target.Describe());
    return std::nullopt;
}

namespace {

/// Whether `shown` is drawn as part of the target: a text equal to it (or holding it), or
/// anything at or under an object whose path ends in it.
bool DrawnAs(const VisibleGraphic& shown, const Target& target) {
    if (!target.isText) return UnderPathEnding(shown.graphic->GetSceneObject(), target.value);
    auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
    if (!text) return false;
    return target.containing ? PlainText(*text).find(target.value) != std::string::npos
                             : PlainText(*text) == target.value;
}

}  // namespace

std::optional<std::string> Pointer::OverlapFault(const Target& target, const Target& other) {
    constexpr float kSlack = 1;
    // A picture that shows nothing (a flash at alpha 0) takes no room.
    constexpr float kSeen = 0.01f;
    // Both lists point into the vector of graphics declared next, which therefore must not change
    // while they are in use.
    std::vector<const VisibleGraphic*> ofTarget, ofOther;
    const std::vector<VisibleGraphic> graphics = engine::ui::CanvasSystem::VisibleGraphics();
    for (const VisibleGraphic& shown : graphics) {
        if (shown.alpha < kSeen) continue;
        const bool inTarget = DrawnAs(shown, target);
        const bool inOther = DrawnAs(shown, other);
        // A graphic that belongs to both sides goes into neither list, or it would be found to
        // overlap itself.
        if (inTarget && !inOther) ofTarget.push_back(&shown);
        if (inOther && !inTarget) ofOther.push_back(&shown);
    }
    if (ofTarget.empty()) return fmt::format("{} is not drawn", target.Describe());
    if (ofOther.empty()) return fmt::format("{} is not drawn", other.Describe());
    for (const VisibleGraphic* first : ofTarget) {
        for (const VisibleGraphic* second : ofOther) {
            const engine::render::ClipRect& a = first->bounds;
            const engine::render::ClipRect& b = second->bounds;
            // Each difference is the shared length along one axis and turns negative when there is
            // a gap. The lesser of the two is how far the boxes would have to move apart: 10
            // across and 40 down count as 10 px. Whole bounds are used, so parts that a mask hides
            // count as well.
            const float across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const float down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            const float overlap = std::min(across, down);
            if (overlap > kSlack)
                return fmt::format("{} ({}) overlaps {} ({}) by {:.0f} px", target.Describe(),
                                   first->graphic->GetSceneObject().Path(), other.Describe(),
                                   second->graphic->GetSceneObject().Path(), overlap);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Pointer::OutsideFault(const Target& target) {
    const std::vector<VisibleGraphic> graphics = engine::ui::CanvasSystem::VisibleGraphics();
    constexpr float kSlack = 1;
    const auto sliced = [](const VisibleGraphic& shown) {
        const auto* image = dynamic_cast<const engine::ui::Image*>(shown.graphic);
        return image && image->GetImageType() == engine::ui::Image::Type::Sliced;
    };
    // The card that `at` draws for the target drawn at `depth` under its child `branch`: its own
    // sliced picture, else its frame, the sliced picture of another child drawn beneath the
    // target over the whole of `at` (a card whose root only holds its layers).
    const auto cardOf = [&](const engine::Transform& at, const engine::Transform& branch,
                            int depth) -> const VisibleGraphic* {
        // The object's own sliced picture is preferred at any depth; the siblings are searched
        // only when it has none.
        for (const VisibleGraphic& shown : graphics) {
            if (sliced(shown) && &shown.graphic->GetTransform() == &at) return &shown;
        }
        const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(&at);
        if (!rect) return nullptr;
        const engine::render::ClipRect box =
            engine::ui::CanvasSystem::PixelsOf(*rect, rect->GetRect());
        const VisibleGraphic* frame = nullptr;
        for (const VisibleGraphic& shown : graphics) {
            const engine::Transform& own = shown.graphic->GetTransform();
            if (!sliced(shown) || own.Parent() != &at || &own == &branch) continue;
            // A frame has to be drawn beneath the target, and of several that fit the one of
            // greatest depth, nearest below the target, is kept.
            if (shown.depth >= depth || (frame && shown.depth < frame->depth)) continue;
            const engine::render::ClipRect& in = shown.bounds;
            // The frame must cover the whole object, give or take a pixel: with the object's left
            // edge at 20, a frame starting at 21 still counts and one starting at 22 does not.
            // This keeps a small badge or pill beside the target from passing for its card.
            if (in.x0 - kSlack > box.x0 || in.y0 - kSlack > box.y0 || in.x1 + kSlack < box.x1 ||
                in.y1 + kSlack < box.y1)
                continue;
            frame = &shown;
        }
        return frame;
    };
    bool drawn = false;
    for (const VisibleGraphic& shown : graphics) {
        const SceneObject& object = shown.graphic->GetSceneObject();
        if (target.isText) {
            auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
            if (!text || PlainText(*text) != target.value) continue;
        } else if (!UnderPathEnding(object, target.value)) {
            continue;
        }
        drawn = true;
        const VisibleGraphic* card = nullptr;
        const engine::Transform* branch = &object.GetTransform();
        // Climbs until the nearest card is found. The branch trails one step behind, so it is
        // always the child of the current parent through which the target hangs, and cardOf can
        // leave it out when looking for a frame.
        for (const engine::Transform* t = branch->Parent(); t && !card; t = t->Parent()) {
            card = cardOf(*t, *branch, shown.depth);
            branch = t;
        }
        // With no card above it there is no edge to pass, so the graphic is accepted, though it
        // still counts as drawn.
        if (!card) continue;
        const engine::render::ClipRect& in = card->bounds;
        const engine::render::ClipRect& at = shown.bounds;
        // The worst of the four sides, negative when the graphic lies well inside. On a card from
        // x = 20 to 220, a text from 30 to 228 gives 228 - 220 = 8 px past the right edge.
        const float past = std::max({in.x0 - at.x0, at.x1 - in.x1, in.y0 - at.y0, at.y1 - in.y1});
        if (past > kSlack)
            return fmt::format("{} ({}) reaches {:.0f} px past its card {}", target.Describe(),
                               object.Path(), past, card->graphic->GetSceneObject().Path());
    }
    if (!drawn) return fmt::format("{} is not drawn", target.Describe());
    return std::nullopt;
}

// Measures all matching graphics as one box, so a row of an icon and a label is judged as a whole
// and neither has to be centred alone. Only the horizontal position counts.
std::optional<std::string> Pointer::OffCentreFault(const Target& target) {
    bool drawn = false;
    float left = 0;
    float right = 0;
    for (const VisibleGraphic& shown : engine::ui::CanvasSystem::VisibleGraphics()) {
        if (target.isText) {
            auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
            if (!text || PlainText(*text) != target.value) continue;
        } else if (!UnderPathEnding(shown.graphic->GetSceneObject(), target.value)) {
            continue;
        }
        // The first match sets both edges; starting from the zeros above would pull the left edge
        // to the screen's border.
        left = drawn ? std::min(left, shown.bounds.x0) : shown.bounds.x0;
        right = drawn ? std::max(right, shown.bounds.x1) : shown.bounds.x1;
        drawn = true;
    }
    if (!drawn) return fmt::format("{} is not drawn", target.Describe());
    constexpr float kSlack = 2;
    const float width = engine::ui::Screen::Size().x;
    // Half the difference of the margins is how far the middle of the box lies off the screen's.
    const float off = ((left + right) - width) / 2;
    // For example, a box from 100 to 460 on a screen 540 wide has margins of 100 and 80, giving
    // (560 - 540) / 2 = 10, reported as 10 px right of the middle.
    if (std::abs(off) <= kSlack) return std::nullopt;
    return fmt::format("{} lies {:.0f} px {} of the middle ({:.0f} px left of it, {:.0f} px right)",
                       target.Describe(), std::abs(off), off > 0 ? "right" : "left", left,
                       width - right);
}

std::optional<std::string> Pointer::TopFault(const Target& target) {
    // The target's own graphic when it has one, else the highest drawn under it.
    const std::vector<VisibleGraphic> graphics = engine::ui::CanvasSystem::VisibleGraphics();
    // For a path, a graphic on the named object itself outranks its children wherever they lie,
    // and the children serve only when it draws nothing. A text target has no such fallback: the
    // first equal text is taken.
    const VisibleGraphic* own = nullptr;
    const VisibleGraphic* under = nullptr;
    for (const VisibleGraphic& shown : graphics) {
        const SceneObject& object = shown.graphic->GetSceneObject();
        if (target.isText) {
            auto* text = dynamic_cast<engine::ui::Text*>(shown.graphic);
            if (text && PlainText(*text) == target.value && !own) own = &shown;
        } else if (!own && PathEndsWith(object.Path(), target.value)) {
            own = &shown;
        } else if (UnderPathEnding(object, target.value) &&
                   (!under || shown.bounds.y0 < under->bounds.y0)) {
            under = &shown;
        }
    }
    const VisibleGraphic* top = own ? own : under;
    if (!top) return fmt::format("{} is not drawn", target.Describe());
    // Target pixels grow downwards: the view's top edge is the least y its masks leave.
    constexpr float kSlack = 2;
    // Positive when space is left above the target, negative when its top is masked away. With the
    // view's top at 100, a box starting at 118 lies 18 px below it and one starting at 88 is cut
    // by 12 px; up to 2 px either way passes.
    const float gap = top->bounds.y0 - top->clip.y0;
    const std::string path = top->graphic->GetSceneObject().Path();
    if (gap > kSlack)
        return fmt::format("{} ({}) lies {:.0f} px below the top of its view", target.Describe(),
                           path, gap);
    if (gap < -kSlack)
        return fmt::format("{} ({}) is cut {:.0f} px above the top of its view", target.Describe(),
                           path, -gap);
    return std::nullopt;
}

}  // namespace driver

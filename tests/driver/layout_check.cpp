#include "driver/layout_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/rich_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"

namespace driver {
namespace {

using engine::SceneObject;
using engine::render::ClipRect;
using engine::ui::RectTransform;
using engine::ui::VisibleGraphic;

float Width(const ClipRect& r) { return std::max(0.0f, r.x1 - r.x0); }
float Height(const ClipRect& r) { return std::max(0.0f, r.y1 - r.y0); }

ClipRect Union(const ClipRect& a, const ClipRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// How far `inner` reaches past `outer` on its worst side, in pixels (0 or less inside).
float Past(const ClipRect& inner, const ClipRect& outer) {
    return std::max(
        {outer.x0 - inner.x0, outer.y0 - inner.y0, inner.x1 - outer.x1, inner.y1 - outer.y1});
}
float PastSideways(const ClipRect& inner, const ClipRect& outer) {
    return std::max(outer.x0 - inner.x0, inner.x1 - outer.x1);
}
float PastUpOrDown(const ClipRect& inner, const ClipRect& outer) {
    return std::max(outer.y0 - inner.y0, inner.y1 - outer.y1);
}

bool IsUnder(const SceneObject& object, const SceneObject& ancestor) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (&t->GetSceneObject() == &ancestor) return true;
    }
    return false;
}

bool Related(const SceneObject& a, const SceneObject& b) { return IsUnder(a, b) || IsUnder(b, a); }

bool Usable(const engine::Component& component) {
    if (!component.IsActiveInHierarchy()) return false;
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&component);
    return !behaviour || behaviour->Enabled();
}

// The object that takes a click on the graphic, as the event system searches: the nearest
// usable click handler at or above it.
SceneObject* ButtonOf(const engine::ui::Graphic& graphic) {
    for (const engine::Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        for (engine::Component* component : t->GetSceneObject().Components()) {
            if (dynamic_cast<engine::ui::PointerClickHandler*>(component) && Usable(*component))
                return &t->GetSceneObject();
        }
    }
    return nullptr;
}

// The outermost canvas above the graphic: the layer its screen is drawn on.
const engine::ui::Canvas* RootCanvasOf(const engine::ui::Graphic& graphic) {
    const engine::ui::Canvas* root = nullptr;
    for (const engine::Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        if (const auto* canvas = t->GetSceneObject().GetComponent<engine::ui::Canvas>())
            root = canvas;
    }
    return root;
}

bool InScrollView(const SceneObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (auto* view = t->GetSceneObject().GetComponent<engine::ui::ScrollView>();
            view && Usable(*view))
            return true;
    }
    return false;
}

// A text as the screen shows it: the box its lines take, whole and as far as masks leave it.
struct Label {
    const engine::ui::Text* text = nullptr;
    std::string plain;
    ClipRect ink;
    ClipRect seen;
    ClipRect bounds;
    ClipRect clip;
    float lineHeight = 0;
    int depth = 0;
    int plane = 0;
};

// Something a player presses, with the graphics drawn for it.
struct Press {
    SceneObject* object = nullptr;
    ClipRect box;
    ClipRect seen;
    int plane = 0;
    int firstDepth = 0;
    struct Part {
        ClipRect area;
        int depth = 0;
        float alpha = 1;
    };
    std::vector<Part> parts;
    // Whether anything of it shows, beyond an all but transparent hit area.
    bool Shows() const {
        return std::any_of(parts.begin(), parts.end(),
                           [](const Part& part) { return part.alpha >= 0.3f; });
    }
};

// A tag drawn on the edge of its own card, on purpose: the text's parent holds the button.
bool TagOf(const Label& label, const Press& press) {
    const engine::Transform* parent = label.text->GetTransform().Parent();
    return parent && IsUnder(*press.object, parent->GetSceneObject());
}

std::optional<Label> LabelOf(const engine::ui::Text& text, const VisibleGraphic& shown) {
    Label label;
    label.text = &text;
    label.plain = text.RichText() ? engine::text::RichText::Strip(text.GetText()) : text.GetText();
    if (label.plain.find_first_not_of(" \n\t") == std::string::npos) return std::nullopt;
    const engine::text::TextLayout& layout = text.Layout();
    const RectTransform& rect = text.GetRectTransform();
    const engine::ui::Rect box = rect.GetRect();
    bool any = false;
    for (const engine::text::PlacedLine& line : layout.lines) {
        if (line.width <= 0) continue;
        // Lines are placed from the box's top-left, y down; the rectangle is y up.
        const float top = box.y + box.height - line.top;
        const ClipRect pixels = engine::ui::CanvasSystem::PixelsOf(
            rect, {box.x + line.left, top - line.height, line.width, line.height});
        label.ink = any ? Union(label.ink, pixels) : pixels;
        any = true;
    }
    if (!any) return std::nullopt;
    label.lineHeight = Height(label.ink) / float(std::max<size_t>(1, layout.lines.size()));
    label.bounds = shown.bounds;
    label.clip = shown.clip;
    label.seen = label.ink.Intersect(shown.clip);
    label.depth = shown.depth;
    return label;
}

struct Overlap {
    float x = 0, y = 0;
};
Overlap OverlapOf(const ClipRect& a, const ClipRect& b) {
    const ClipRect both = a.Intersect(b);
    return {Width(both), Height(both)};
}

// The panel a text is drawn on: the nearest sliced picture above it.
std::optional<std::pair<const SceneObject*, ClipRect>> PanelOf(
    const engine::ui::Text& text, const std::map<const SceneObject*, ClipRect>& panels) {
    for (const engine::Transform* t = text.GetTransform().Parent(); t; t = t->Parent()) {
        const auto found = panels.find(&t->GetSceneObject());
        if (found != panels.end()) return *found;
    }
    return std::nullopt;
}

std::string Quote(const std::string& text) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    if (shown.size() > 48) shown = shown.substr(0, 45) + "...";
    return "\"" + shown + "\"";
}

}  // namespace

std::vector<std::string> LayoutCheck::Faults() {
    const glm::vec2 size = engine::ui::Screen::Size();
    const ClipRect screen{0, 0, size.x, size.y};
    // Two pixels of a 960-high screen: what rounding and outlines may leave over.
    const float slack = 2.0f * size.y / 960.0f;
    const std::vector<VisibleGraphic> visible = engine::ui::CanvasSystem::VisibleGraphics();

    std::vector<Label> labels;
    std::vector<Press> presses;
    std::map<SceneObject*, size_t> pressIndex;
    // The layout groups in view, with the plane where they are first drawn, and every object
    // that has something drawn under it.
    std::map<const engine::ui::LayoutGroup*, int> groups;
    std::set<const SceneObject*> drawnUnder;
    // The panels drawn: sliced pictures (cards, bands, pills, popups' frames), whole.
    std::map<const SceneObject*, ClipRect> panels;
    int plane = 0;
    int seenFrom = 0;  // the first plane that no opaque sheet covers
    const engine::ui::Canvas* lastRoot = nullptr;
    for (const VisibleGraphic& shown : visible) {
        const auto* text = dynamic_cast<const engine::ui::Text*>(shown.graphic);
        // Each root canvas is a layer of its own, drawn over the ones below on purpose (the
        // coach's bubbles over the pages, name tags over the stage): it starts a plane.
        const engine::ui::Canvas* root = RootCanvasOf(*shown.graphic);
        if (root != lastRoot) {
            if (lastRoot) ++plane;
            lastRoot = root;
        }
        // So does a sheet over the whole screen (a popup's dimmer, a page's backdrop): what
        // lies beneath it is not read together with what lies on it.
        if (!text && shown.alpha >= 0.3f && Width(shown.area) >= 0.95f * size.x &&
            Height(shown.area) >= 0.9f * size.y) {
            ++plane;
            if (shown.alpha >= 0.99f) seenFrom = plane;
        }
        // A button's hit area may be all but transparent: it still says where the button is.
        if (SceneObject* button = ButtonOf(*shown.graphic)) {
            auto [at, added] = pressIndex.emplace(button, presses.size());
            if (added) {
                Press press;
                press.object = button;
                const auto& rect = static_cast<const RectTransform&>(button->GetTransform());
                press.box = engine::ui::CanvasSystem::PixelsOf(rect, rect.GetRect());
                press.seen = press.box.Intersect(shown.clip);
                press.plane = plane;
                press.firstDepth = shown.depth;
                presses.push_back(std::move(press));
            }
            presses[at->second].parts.push_back({shown.area, shown.depth, shown.alpha});
        }
        if (shown.alpha < 0.3f) continue;
        if (const auto* image = dynamic_cast<const engine::ui::Image*>(shown.graphic);
            image && image->GetImageType() == engine::ui::Image::Type::Sliced)
            panels.emplace(&image->GetSceneObject(), shown.bounds);
        for (const engine::Transform* t = &shown.graphic->GetTransform(); t; t = t->Parent()) {
            const SceneObject& object = t->GetSceneObject();
            if (!drawnUnder.insert(&object).second) break;
            if (auto* group = object.GetComponent<engine::ui::LayoutGroup>();
                group && Usable(*group))
                groups.emplace(group, plane);
        }
        if (text) {
            if (std::optional<Label> label = LabelOf(*text, shown)) {
                label->plane = plane;
                labels.push_back(std::move(*label));
            }
        }
    }
    // What an opaque sheet covers, the player does not see at all.
    std::erase_if(labels, [&](const Label& label) { return label.plane < seenFrom; });
    std::erase_if(presses, [&](const Press& press) { return press.plane < seenFrom; });
    // A text that an opaque picture drawn later hides whole, on purpose (a counter drawn anew
    // above a popup), is not read; one that a button hides is a fault found below.
    std::erase_if(labels, [&](const Label& label) {
        return std::any_of(visible.begin(), visible.end(), [&](const VisibleGraphic& other) {
            return other.depth > label.depth && other.alpha >= 0.99f &&
                   !dynamic_cast<const engine::ui::Text*>(other.graphic) &&
                   !ButtonOf(*other.graphic) && Past(label.seen, other.area) <= 0;
        });
    });
    // A press area over most of the screen catches taps around a popup: it is no button.
    std::erase_if(presses, [&](const Press& press) {
        return Width(press.box) >= 0.9f * size.x && Height(press.box) >= 0.8f * size.y;
    });

    std::vector<std::string> faults;
    const auto add = [&faults](std::string fault) {
        if (std::find(faults.begin(), faults.end(), fault) == faults.end())
            faults.push_back(std::move(fault));
    };
    const auto path = [](const engine::Component& component) {
        return component.GetSceneObject().Path();
    };

    for (const Label& label : labels) {
        const std::string where = path(*label.text);
        // Glyphs sit inside their line's height: a line may run a quarter of it past the box
        // above or below before letters do.
        const float upOrDown = slack + 0.25f * label.lineHeight;
        if (label.text->Layout().truncated) {
            add(fmt::format("{} is cut short to fit its box ({})", Quote(label.plain), where));
        } else if (PastSideways(label.ink, label.bounds) > slack ||
                   PastUpOrDown(label.ink, label.bounds) > upOrDown) {
            add(fmt::format("{} runs past its box by {:.0f} px ({})", Quote(label.plain),
                            std::max(PastSideways(label.ink, label.bounds),
                                     PastUpOrDown(label.ink, label.bounds)),
                            where));
        } else if (const auto panel = PanelOf(*label.text, panels)) {
            // A text whose box is put beside its panel or on its edge is a caption placed so
            // (a gauge's steps under and at the end of its bar); one whose box lies on the panel
            // and that runs over its edge is not.
            const ClipRect& on = panel->second;
            const float middleX = 0.5f * (label.bounds.x0 + label.bounds.x1);
            const float middleY = 0.5f * (label.bounds.y0 + label.bounds.y1);
            const bool placedOn = middleX > on.x0 + slack && middleX < on.x1 - slack &&
                                  middleY > on.y0 + slack && middleY < on.y1 - slack;
            const float sideways = PastSideways(label.ink, on);
            const float upOrDownPast = PastUpOrDown(label.ink, on);
            if (placedOn && (sideways > slack || upOrDownPast > upOrDown)) {
                add(fmt::format("{} runs past its panel {} by {:.0f} px ({})", Quote(label.plain),
                                panel->first->Path(), std::max(sideways, upOrDownPast), where));
            }
        }
        // A list scrolls its rows past its edges and the screen's.
        if (InScrollView(label.text->GetSceneObject())) continue;
        // Past the screen's edge, a text lies where it was put (a card of a carousel that
        // peeks in); inside it, a mask that cuts the text off is a fault.
        if (Past(label.ink, screen) > slack) continue;
        if (PastSideways(label.ink, label.clip) > slack ||
            PastUpOrDown(label.ink, label.clip) > upOrDown) {
            add(fmt::format("{} is cut by the mask it is drawn in ({})", Quote(label.plain),
                            where));
        }
    }

    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const Label& a = labels[i];
            const Label& b = labels[j];
            if (a.plane != b.plane) continue;
            // A copy of a label beside it is its shadow, and one in the same place a copy
            // drawn over it on purpose (a counter shown again above a popup).
            const engine::Transform* parentA = a.text->GetTransform().Parent();
            if (a.plain == b.plain && (parentA == b.text->GetTransform().Parent() ||
                                       Past(a.ink, b.ink) <= 0.2f * a.lineHeight + slack))
                continue;
            const Overlap overlap = OverlapOf(a.seen, b.seen);
            const float tall = std::min(a.lineHeight, b.lineHeight);
            if (overlap.x > slack && overlap.y > std::max(slack, 0.3f * tall)) {
                add(fmt::format("{} and {} are drawn over each other ({} and {})", Quote(a.plain),
                                Quote(b.plain), path(*a.text), path(*b.text)));
            }
        }
    }

    for (const Label& label : labels) {
        for (const Press& press : presses) {
            if (label.plane != press.plane || !press.Shows()) continue;
            if (Related(label.text->GetSceneObject(), *press.object)) continue;
            const Overlap overlap = OverlapOf(label.seen, press.seen);
            if (overlap.x <= slack || overlap.y <= slack) continue;
            const bool covered =
                std::any_of(press.parts.begin(), press.parts.end(), [&](const Press::Part& part) {
                    const Overlap over = OverlapOf(part.area, label.seen);
                    return part.depth > label.depth && part.alpha >= 0.5f && over.x > slack &&
                           over.y > slack;
                });
            if (covered) {
                add(fmt::format("{} is hidden behind the button {} ({})", Quote(label.plain),
                                press.object->Path(), path(*label.text)));
            } else if (Past(label.seen, press.box) > slack && !TagOf(label, press)) {
                add(fmt::format("{} lies across the edge of the button {} ({})", Quote(label.plain),
                                press.object->Path(), path(*label.text)));
            }
        }
    }

    for (size_t i = 0; i < presses.size(); ++i) {
        for (size_t j = i + 1; j < presses.size(); ++j) {
            const Press& a = presses[i];
            const Press& b = presses[j];
            if (a.plane != b.plane || Related(*a.object, *b.object)) continue;
            const Overlap overlap = OverlapOf(a.seen, b.seen);
            if (overlap.x <= slack || overlap.y <= slack) continue;
            // A hit area that shows nothing, in front, hides nothing from the eye; behind a
            // button that shows, it is a button the player cannot see.
            if (!(a.firstDepth > b.firstDepth ? a : b).Shows()) continue;
            // A button drawn whole on another, as on a card, is one the player can see.
            const bool bOnA = Past(b.seen, a.box) <= slack && b.firstDepth > a.firstDepth;
            const bool aOnB = Past(a.seen, b.box) <= slack && a.firstDepth > b.firstDepth;
            if (bOnA || aOnB) continue;
            add(fmt::format("the buttons {} and {} are drawn over each other", a.object->Path(),
                            b.object->Path()));
        }
    }

    for (const auto& [group, groupPlane] : groups) {
        const auto& rect = static_cast<const RectTransform&>(group->GetTransform());
        const ClipRect box = engine::ui::CanvasSystem::PixelsOf(rect, rect.GetRect());
        for (size_t i = 0; i < rect.ChildCount(); ++i) {
            const auto* child = dynamic_cast<const RectTransform*>(rect.Child(i));
            if (!child || !child->GetSceneObject().ActiveSelf()) continue;
            if (!drawnUnder.contains(&child->GetSceneObject())) continue;
            if (const auto* element = child->GetRoles().element;
                element && element->Enabled() && element->IgnoreLayout())
                continue;
            const float past =
                Past(engine::ui::CanvasSystem::PixelsOf(*child, child->GetRect()), box);
            if (past > slack) {
                add(fmt::format("{} leaves its layout group {} by {:.0f} px",
                                child->GetSceneObject().Path(), group->GetSceneObject().Path(),
                                past));
            }
        }
    }
    return faults;
}

}  // namespace driver

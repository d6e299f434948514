#include "race/runtime/characters/player_name_handler.h"

#include <algorithm>

#include <glm/vec4.hpp>

#include "engine/assets/addressables.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "race/opponents/character_data.h"
#include "race/racers/race_vip_look.h"
#include "ui/widgets/concealable_text.h"

namespace game {

REGISTER_TYPE(NameTagLayer, engine::Behaviour) {}

REGISTER_TYPE(NameTagClearance, engine::Behaviour) {
    type.Field("upToTheTop", &NameTagClearance::upToTheTop, engine::Optional);
}

REGISTER_TYPE(PlayerNameHandler, engine::Behaviour) {
    type.Field("tagPrefab", &PlayerNameHandler::tagPrefab, engine::Optional);
    type.Field("headOffset", &PlayerNameHandler::headOffset, engine::Optional);
    type.Field("defaultName", &PlayerNameHandler::defaultName, engine::Optional);
    type.Field("onlineName", &PlayerNameHandler::onlineName, engine::Optional);
    type.Field("vipName", &PlayerNameHandler::vipName, engine::Optional);
}

namespace {

NameTagLayer*& CurrentLayer() {
    static NameTagLayer* layer = nullptr;
    return layer;
}

std::vector<NameTagClearance*>& Clearances() {
    static std::vector<NameTagClearance*> enabled;
    return enabled;
}

// Room kept between a tag and the safe area's edge, in canvas units: the name's outline and a
// little air.
constexpr float kEdgeMargin = 24;
// How much farther off the screen than where a hidden tag shows a shown tag hides, in canvas
// units: more than a running champ's bob from one frame to the next.
constexpr float kHideSlack = 24;

}  // namespace

NameTagLayer* NameTagLayer::Current() { return CurrentLayer(); }

glm::vec2 NameTagLayer::Reserve(glm::vec2 place, glm::vec2 extent, float lowest, float highest) {
    const int64_t frame = engine::Clock::FrameCount();
    if (frame != _frame) {
        _frame = frame;
        PlaceClearances();
    }
    return Unstack(place, extent, lowest, highest, _placed);
}

void NameTagLayer::PlaceClearances() {
    _placed.clear();
    const glm::vec2 screen = engine::ui::Screen::Size();
    // In the frame of a resize the screens are laid out for the new size only as they are
    // drawn, after the tags are placed: their parts to keep clear of would stand where they were.
    if (screen != _laidOutFor && !Clearances().empty()) engine::ui::CanvasSystem::UpdateLayout();
    _laidOutFor = screen;
    const float scale = CanvasScaleOver(GetSceneObject());
    for (const NameTagClearance* clearance : Clearances()) {
        const engine::SceneObject& part = clearance->GetSceneObject();
        const auto* rect = part.GetComponent<engine::ui::RectTransform>();
        // A screen the flow has closed keeps its objects but no longer draws its canvas.
        const auto* canvas = part.GetComponentInParent<engine::ui::Canvas>();
        if (!rect || !canvas || !canvas->IsActiveAndEnabled()) continue;
        // Target pixels, y down, to this layer's units, y up.
        const engine::render::ClipRect pixels =
            engine::ui::CanvasSystem::PixelsOf(*rect, rect->GetRect());
        if (pixels.Empty()) continue;
        const float top = clearance->upToTheTop ? screen.y : screen.y - pixels.y0;
        const float bottom = screen.y - pixels.y1;
        _placed.push_back({pixels.x0 / scale, bottom / scale, (pixels.x1 - pixels.x0) / scale,
                           (top - bottom) / scale});
    }
}

float NameTagLayer::CanvasScaleOver(const engine::SceneObject& object) {
    const auto* canvas = object.GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) return 1.0f;
    const auto* scaler = canvas->GetSceneObject().GetComponentInParent<engine::ui::CanvasScaler>();
    float scale = canvas->ScaleFactor();
    if (scaler && scaler->Enabled()) scale = scaler->ScaleFor(engine::ui::Screen::Size());
    return scale > 0 ? scale : 1.0f;
}

namespace {

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The lower edge `mine` reaches moving up (or down) clear of the placed rectangles. Each move
// passes the farthest one it met, so the walk ends after one pass per rectangle.
float WalkClear(engine::ui::Rect mine, const std::vector<engine::ui::Rect>& placed, bool up) {
    for (size_t pass = 0; pass <= placed.size(); ++pass) {
        float to = mine.y;
        for (const engine::ui::Rect& other : placed) {
            if (!Overlap(mine, other)) continue;
            to = up ? std::max(to, other.y + other.height) : std::min(to, other.y - mine.height);
        }
        if (to == mine.y) break;
        mine.y = to;
    }
    return mine.y;
}

}  // namespace

glm::vec2 NameTagLayer::Unstack(glm::vec2 place, glm::vec2 extent, float lowest, float highest,
                                std::vector<engine::ui::Rect>& placed) {
    engine::ui::Rect mine{place.x - extent.x / 2, place.y, extent.x, extent.y};
    mine.y = WalkClear(mine, placed, true);
    if (mine.y > highest) {
        // Near the top of the screen the stack grows downwards, under the names already there.
        const float below = WalkClear({mine.x, place.y, mine.width, mine.height}, placed, false);
        mine.y = below >= lowest ? below : std::max(lowest, highest);
    }
    placed.push_back(mine);
    return {place.x, mine.y};
}

void NameTagLayer::OnEnable() { CurrentLayer() = this; }
void NameTagLayer::OnDisable() {
    if (CurrentLayer() == this) CurrentLayer() = nullptr;
}

const std::vector<NameTagClearance*>& NameTagClearance::Enabled() { return Clearances(); }

void NameTagClearance::OnEnable() {
    if (std::ranges::find(Clearances(), this) == Clearances().end()) Clearances().push_back(this);
}

void NameTagClearance::OnDisable() { std::erase(Clearances(), this); }

void PlayerNameHandler::SetPlayerName(const std::string& text, bool isVip, bool isOnline) {
    _name = text;
    _isVip = isVip;
    _isOnline = isOnline;
    _named = true;
    EnsureTag();
    Refresh();
}

void PlayerNameHandler::SetPlayerName(const CharacterData& data) {
    SetPlayerName(data.characterName, data.isVip, false);
}

void PlayerNameHandler::Show(bool visible) {
    _shown = visible;
    if (ui::ConcealableText* label = activeText.Get()) label->Show(visible);
    if (engine::ui::RectTransform* tag = _tag.Get()) {
        tag->GetSceneObject().SetActive(visible && IsActiveAndEnabled());
    }
}

const std::vector<engine::Ref<ui::ConcealableText>>& PlayerNameHandler::AllText() {
    // A handler with a prefab takes its looks from its tag.
    EnsureTag();
    if (_allTextBuilt) return allText;
    allText.clear();
    for (const engine::Ref<ui::ConcealableText>& label : {defaultName, onlineName, vipName}) {
        if (label) allText.push_back(label);
    }
    _allTextBuilt = true;
    return allText;
}

engine::ui::Image* PlayerNameHandler::Arrow() const {
    engine::ui::RectTransform* tag = const_cast<PlayerNameHandler*>(this)->EnsureTag();
    engine::SceneObject* arrow = tag ? tag->GetSceneObject().Find("Label/Arrow") : nullptr;
    return arrow ? arrow->GetComponent<engine::ui::Image>() : nullptr;
}

engine::ui::RectTransform* PlayerNameHandler::EnsureTag() {
    if (_tag) return _tag.Get();
    NameTagLayer* layer = NameTagLayer::Current();
    if (!layer || tagPrefab.empty()) return nullptr;
    engine::SceneObject& tag =
        engine::Addressables::Instantiate(tagPrefab, &layer->GetSceneObject().GetTransform());
    tag.SetName(GetSceneObject().Name());
    _tag = tag.GetComponent<engine::ui::RectTransform>();
    // The looks of a made tag are its own.
    const auto look = [&tag](const char* path) -> ui::ConcealableText* {
        engine::SceneObject* label = tag.Find(path);
        return label ? label->GetComponent<ui::ConcealableText>() : nullptr;
    };
    defaultName = look("Label/Default");
    onlineName = look("Label/Online");
    vipName = look("Label/Vip");
    _allTextBuilt = false;
    activeText.Reset();
    for (const engine::Ref<ui::ConcealableText>& label : AllText()) label->Hide();
    Refresh();
    return _tag.Get();
}

void PlayerNameHandler::Refresh() {
    if (!_named) return;
    for (const engine::Ref<ui::ConcealableText>& label : AllText()) {
        if (label) label->Hide();
    }
    // The golden look only while the season offers the golden-name perk.
    const bool golden = _isVip && RaceVipLook::GoldenNameAvailable();
    ui::ConcealableText* chosen =
        golden ? vipName.Get() : (_isOnline ? onlineName.Get() : defaultName.Get());
    activeText = chosen;
    if (!chosen) return;
    // Hand-made opponents carry the key of their name's term.
    const std::optional<std::string> translated = engine::Terms::Find(_name);
    chosen->SetText(translated ? *translated : _name, _shown);
}

void PlayerNameHandler::OnEnable() {
    if (engine::ui::RectTransform* tag = EnsureTag()) tag->GetSceneObject().SetActive(_shown);
}

void PlayerNameHandler::OnDisable() {
    if (engine::ui::RectTransform* tag = _tag.Get()) tag->GetSceneObject().SetActive(false);
}

void PlayerNameHandler::OnDestroy() {
    if (engine::ui::RectTransform* tag = _tag.Get())
        engine::Object::Destroy(&tag->GetSceneObject());
}

glm::vec2 PlayerNameHandler::TagExtent(const engine::ui::RectTransform& tag) const {
    const glm::vec2 size = tag.Size();
    float width = 0;
    float top = 0;
    // What the tag shows: the name as wide as it is drawn (an ellipsis stops it at the tag's
    // width), and each shown part up to its top edge.
    const ui::ConcealableText* label = activeText.Get();
    if (const engine::ui::Text* text = label ? label->Label() : nullptr)
        width = std::min(text->PreferredWidth(), size.x);
    const engine::Transform& transform = tag.GetSceneObject().GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        const engine::SceneObject& child = transform.Child(i)->GetSceneObject();
        const auto* part = child.GetComponent<engine::ui::RectTransform>();
        if (!part || !child.ActiveSelf()) continue;
        top = std::max(top, part->AnchorMax().y * size.y + part->OffsetMax().y);
        if (part->AnchorMin().x == part->AnchorMax().x) width = std::max(width, part->Size().x);
    }
    return {width, std::max(top, size.y)};
}

std::optional<glm::vec2> PlayerNameHandler::PlaceTag(glm::vec2 head, glm::vec2 extent,
                                                     engine::ui::Rect safeArea, float slack) {
    const float half = extent.x / 2;
    // A head farther off the screen than the tag is wide or high belongs to a champ the player
    // cannot see: no tag. Otherwise the tag slides inside the safe area, whole.
    if (head.x < safeArea.x - half - slack || head.x > safeArea.x + safeArea.width + half + slack ||
        head.y < safeArea.y - extent.y - slack || head.y > safeArea.y + safeArea.height + slack)
        return std::nullopt;
    const auto clamp = [](float value, float low, float high) {
        return low > high ? (low + high) / 2 : std::clamp(value, low, high);
    };
    return glm::vec2(clamp(head.x, safeArea.x + half, safeArea.x + safeArea.width - half),
                     clamp(head.y, safeArea.y, safeArea.y + safeArea.height - extent.y));
}

void PlayerNameHandler::LateUpdate() {
    engine::ui::RectTransform* tag = _tag.Get();
    const engine::render::Camera* camera = engine::render::Camera::Main();
    // Without a camera tagged as the main one, the tag follows the camera drawn last on the
    // screen: the one the player looks through.
    if (!camera) {
        for (const engine::render::Camera* drawn : engine::render::Camera::ByPriority()) {
            if (!drawn->HasTarget()) camera = drawn;
        }
    }
    if (!tag || !_shown || !camera) return;
    const glm::vec2 screen = engine::ui::Screen::Size();
    if (screen.x <= 0 || screen.y <= 0) return;
    const glm::vec3 head = GetSceneObject().GetTransform().Position() + headOffset;
    const glm::vec4 clip = camera->ViewProjection(screen.x / screen.y) * glm::vec4(head, 1);
    std::optional<glm::vec2> place;
    engine::ui::Rect area;
    const glm::vec2 extent = TagExtent(*tag);
    if (clip.w > 0.001f) {
        const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        const engine::Transform* parent = tag->GetSceneObject().GetTransform().Parent();
        const float scale = parent ? NameTagLayer::CanvasScaleOver(parent->GetSceneObject()) : 1;
        // Canvas units from the lower left corner, y up.
        const engine::ui::Rect safe = engine::ui::Screen::SafeArea();
        area = {safe.x / scale + kEdgeMargin, safe.y / scale + kEdgeMargin,
                safe.width / scale - 2 * kEdgeMargin, safe.height / scale - 2 * kEdgeMargin};
        place = PlaceTag((ndc * 0.5f + 0.5f) * screen / scale, extent, area,
                         tag->GetSceneObject().ActiveSelf() ? kHideSlack : 0);
    }
    if (place) {
        if (NameTagLayer* layer = NameTagLayer::Current()) {
            // The name and its arrow keep clear of the other names; an emoji's bubble, shown in
            // place of the name for a moment, may cover them.
            const engine::SceneObject* label = tag->GetSceneObject().Find("Label");
            const auto* labelRect =
                label ? label->GetComponent<engine::ui::RectTransform>() : nullptr;
            const float height = labelRect ? labelRect->Size().y : extent.y;
            // Moved by the others, the whole tag still stays inside the safe area.
            place =
                layer->Reserve(*place, {extent.x, height}, area.y, area.y + area.height - extent.y);
        }
    }
    tag->GetSceneObject().SetActive(place.has_value());
    if (place) tag->SetAnchoredPosition(*place);
}

}  // namespace game

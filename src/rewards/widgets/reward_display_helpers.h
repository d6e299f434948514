#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace game {

class IInventoryResource;
class Rarity;
using ResourcePtr = std::shared_ptr<IInventoryResource>;

/// The order of a premium reward track: by kind (gems first, trainings last, unlisted kinds
/// after them), then the higher rarity, then the higher training rarity, then the id.
class PremiumRewardComparer {
public:
    /// Negative when x comes first, positive when y does, 0 when they tie.
    int Compare(const ResourcePtr& x, const ResourcePtr& y) const;
    bool operator()(const ResourcePtr& x, const ResourcePtr& y) const { return Compare(x, y) < 0; }
    /// The place of the resource's kind in the order; past the end for a kind not listed.
    static size_t KindRank(const IInventoryResource& resource);

    /// Every resource kind, listed in the order the reward displays sort them by.
    static const std::array<std::type_index, 15> typeSorting;
};

/// Scrolls a horizontal reward strip back and forth by itself, pausing at each end, while the
/// player is not dragging it; it waits a moment after the player's own scroll, and stops while a
/// tooltip is open.
class RewardAutoScroller : public engine::Behaviour {
public:
    void StartAutoScroll();
    void StopAutoScroll();
    bool IsScrolling() const { return _routine.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(RewardAutoScroller);

    engine::Routine AutoScroll();
    void OnBeginDrag();
    void OnEndDrag();
    void OnTooltipOpened(const uiflow::Payload& payload);
    void OnTooltipClosed(const uiflow::Payload& payload);

    float autoScrollSpeed = 5;
    float waitScrollSeconds = 1;
    float afterPlayerScrolledDelay = 1.5f;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::RectTransform> scrollRectContent;
    engine::Ref<engine::ui::RectTransform> scrollRectTransform;
    double scrollDelayTimer = -1;
    bool isDragging = false;
    bool _forwards = true;
    bool _listening = false;
    engine::Routine _routine;
};

/// The label of the time left on an event or an offer: its holder widens with a long text.
class RemainingTime : public engine::Behaviour {
public:
    void SetText(const std::string& txt);
    /// The same over two frames, the holder's width once the text has been laid out.
    void SetTextRoutine(const std::string& txt);
    void Show() { SetVisibility(true); }
    void Hide() { SetVisibility(false); }
    void SetVisibility(bool isVisible);
    bool IsVisible() const { return _isVisible; }
    /// The holder's width for a text of that width.
    float HolderWidthFor(float textWidth) const;

private:
    REFLECT(RemainingTime);

    engine::Routine SetTextOverFrames(std::string txt);
    void SizeText();

    engine::Ref<engine::ui::RectTransform> holder;
    engine::Ref<engine::ui::Text> timeLeft;
    float minTimeLeftWidth = 123;
    float defaultTimeLeftHolderWidth = 180;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    bool _isVisible = true;
    engine::Routine _routine;
};

/// Keeps an image's rectangle turning about the pivot of whatever sprite it shows.
class ImageRecalculateRectOnSpriteChange : public engine::Behaviour {
protected:
    void Start() override;
    void LateUpdate() override;

private:
    REFLECT(ImageRecalculateRectOnSpriteChange);

    void Recalculate();

    engine::Ref<engine::ui::Image> _image;
    std::string _shownSprite;
};

/// Names the small token sprite of a training id where a display asks for small tokens.
class ResourceIdFormatter {
public:
    enum class TokenDisplayMode : int32_t { Normal = 0, Small = 1 };
    static constexpr const char* TRAINING_PREFIX = "training";
    static constexpr const char* TOKEN_SMALL_SUFFIX = "_small";

    explicit ResourceIdFormatter(TokenDisplayMode mode = TokenDisplayMode::Normal)
        : tokenDisplayMode(mode) {}
    std::string FormatResourceId(const std::string& resourceId) const;

    TokenDisplayMode tokenDisplayMode;
};

/// What the editor previews of reward displays show: an emoji template and rarity.
class DebugResourceDisplayerItems : public engine::Object {
public:
    const std::string& EmojiTemplate() const { return emojiTemplate; }
    const Rarity* EmojiRarity() const { return emojiRarity.Get(); }
    /// Previews show no perma-boost and no coach icon.
    std::string PermaBoost() const { return {}; }
    std::string CoachIcon() const { return {}; }

private:
    REFLECT(DebugResourceDisplayerItems);

    std::string emojiTemplate;
    engine::Ref<Rarity> emojiRarity;
    std::string permaBoost;
    std::string coachIcon;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/badges/red_dot_kinds.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

/// A badge: a dot with a short text that tells what waits behind the button it sits on. It holds
/// one content per display layer and shows the highest; with none it shows a transparent dot
/// with no text, so it never needs switching off. A badge of a feature (`register` not `None`)
/// subscribes to that feature's counts the first time its screen opens and is shown the counts
/// of the last refresh at once; other badges are set by their owner. Main thread only.
class RedDotUI : public uiflow::UIFlowComponent, public RedDotListener {
public:
    /// Shows `data` on its layer in place of what that layer held; layer 0 is ignored.
    void Add(const RedDotData& data);
    /// Takes the content of `layer` off; redraws only when there was one.
    void Remove(int32_t layer);
    /// A count above 0 shows `data`, any other takes its layer off; answers count > 0.
    bool SetFromInt(int32_t count, const RedDotData& data);
    /// True shows `data`, false takes its layer off; answers `show`.
    bool SetFromBool(bool show, const RedDotData& data);
    /// The bus listener: the event's count and content.
    void OnNotif(RedDotEvent& event) override;
    /// Shows `text` in red on the bag layer, or `data` when given, for a count above 0.
    void ForceToggleOn(const std::string& text, int32_t count, const RedDotData* data = nullptr);
    void Reset();
    void RemoveAll() { Reset(); }
    /// Draws the content of the highest layer, or the empty dot.
    void Set();
    /// Draws one content: its colour and text, the badge as wide as the text plus a margin but
    /// at least as wide as it is high, and never wider than `maxWidth` when that is set.
    void Set(const RedDotData& data);

    /// What is drawn: the highest layer's content, or `RedDotData::Empty()`.
    RedDotData Shown() const;
    bool Holds(int32_t layer) const;
    RedDotRegisterType SavedRegisterType() const { return _savedRegisterType; }
    bool IsInit() const { return isInit; }

    void OnOpen() override;

    engine::Ref<engine::ui::RectTransform> bgTransform;
    engine::Ref<engine::ui::RectTransform> textTransform;
    engine::Ref<engine::ui::Image> bgImage;
    engine::Ref<engine::ui::Text> textTM;
    RedDotRegisterType register_ = RedDotRegisterType::None;
    float maxWidth = 0;

    /// Room around the text, in canvas units.
    static constexpr float TEXT_MARGIN = 40;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RedDotUI);

    struct ByLayer {
        bool operator()(const RedDotData& a, const RedDotData& b) const {
            return a.CompareTo(b) < 0;
        }
    };

    void FindParts();
    void Draw(const RedDotData& data);

    RedDotRegisterType _savedRegisterType = RedDotRegisterType::None;
    std::set<RedDotData, ByLayer> dotSet;
    bool isInit = false;
    /// Whether the badge last drew the highest layer of its contents, rather than nothing (its
    /// parts missing) or a content it was handed directly.
    bool _drawsItsContents = false;
};

}  // namespace game

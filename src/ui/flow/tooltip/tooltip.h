#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game::uiflow {

/// Where a tooltip opens beside its button.
enum class TooltipPosition : int32_t { AUTOMATIC = 0, FORCE_DOWN = 1, FORCE_UP = 2 };

/// How a tooltip is laid out, in canvas units and seconds.
struct TooltipDisplay {
    TooltipPosition positionMode = TooltipPosition::AUTOMATIC;
    float tipWidth = 600;
    /// Space between the text and the bubble's edge: x on each side, y at top and bottom.
    glm::vec2 padding{50, 50};
    /// x: least distance to the bottom edge of the canvas; y: to its top edge.
    glm::vec2 upBorder{50, 50};
    /// x: least distance to the left edge; y: to the right edge.
    glm::vec2 rightBorder{50, 50};
    /// From the button's centre to the bubble's near edge.
    float buttonSpace = 75;
    /// Seconds before the bubble closes by itself; with 0 or less only a tap closes it.
    float closeAfter = 5;
};

/// What a tooltip shows and where. Payloads made from one display record share it.
struct TooltipData {
    TooltipData() = default;
    TooltipData(std::string text, std::string title, engine::ui::RectTransform* button,
                std::shared_ptr<TooltipDisplay> display = {});

    std::string Text;
    std::string TitleText;
    std::shared_ptr<TooltipDisplay> tooltipDisplay = std::make_shared<TooltipDisplay>();
    engine::Ref<engine::ui::RectTransform> ButtonTransform;

    TooltipPosition PositionMode() const { return tooltipDisplay->positionMode; }
    float TipWidth() const { return tooltipDisplay->tipWidth; }
    glm::vec2 Padding() const { return tooltipDisplay->padding; }
    glm::vec2 RightBorder() const { return tooltipDisplay->rightBorder; }
    glm::vec2 UpBorder() const { return tooltipDisplay->upBorder; }
    float ButtonSpace() const { return tooltipDisplay->buttonSpace; }
    float CloseAfter() const { return tooltipDisplay->closeAfter; }
};

/// Opens and closes the one tooltip screen (`Tooltip`).
class TooltipHelper {
public:
    /// A button in the top 30% of the canvas gets its tooltip below it.
    static constexpr float AutomaticThreshold = 0.7f;

    static void LaunchTip(TooltipData data);
    static void EndTip();
};

/// Makes a button open a tooltip with a translated term, or a text that code supplies.
class TooltipButton : public engine::Behaviour {
public:
    void OnClick();
    void SetInteractable(bool interactable);

    const std::string& TermId() const { return termId; }
    /// Sets the term and checks it again (see `IsTermInvalid`).
    void SetTermId(std::string term);
    /// The text providers, read and written in place; the dynamic one wins over the other,
    /// and either over the term.
    std::function<std::string()>& GetTextToReplace() { return getTextToReplace; }
    std::function<std::string()>& DynamicTextFunc() { return dynamicTextFunc; }
    std::function<std::string()> getTextToReplace;
    std::function<std::string()> dynamicTextFunc;
    std::function<std::string()> DynamicTitleFunc;

    /// Authoring aids, refreshed when the fields are loaded and when the term changes: the term
    /// is invalid when it is empty or has no text in the active language; `translatedPreview`
    /// is its text, and `missingPreview` says what is missing when it is invalid.
    bool IsTermInvalid() const { return isTermInvalid; }
    const std::string& TranslatedPreview() const { return translatedPreview; }
    const std::string& MissingPreview() const { return missingPreview; }
    void CheckTerm();

protected:
    void Start() override;
    void OnDestroy() override;
    void OnFieldsLoaded() override { CheckTerm(); }

private:
    REFLECT(TooltipButton);

    std::string termId;
    std::string titleId;
    engine::Ref<engine::ui::Button> button;
    std::shared_ptr<TooltipDisplay> tooltipDisplay = std::make_shared<TooltipDisplay>();
    engine::Ref<engine::ui::RectTransform> rectTransform;
    bool isTermInvalid = true;
    std::string translatedPreview;
    std::string missingPreview;
};

/// The tooltip screen: it places its bubble beside the button, inside the screen, and closes on
/// the next tap or after its delay.
class TooltipUI : public engine::Behaviour {
public:
    /// The local position that puts the centre of `to` on the centre of `from`, in the space of
    /// `to`'s parent.
    static glm::vec2 SwitchToRectTransform(const engine::ui::RectTransform& from,
                                           const engine::ui::RectTransform& to);
    /// `value` within [minimum, maximum]; the minimum wins when they cross.
    static float Range(float value, float minimum, float maximum);

    void Setup(const TooltipData& data);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(TooltipUI);

    void OnOpened(const Payload& payload);

    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::SceneObject> arrow;
    engine::Ref<engine::ui::RectTransform> bgTransform;
    engine::Ref<engine::ui::RectTransform> _textTransform;
    engine::Ref<engine::ui::RectTransform> _canvasTransform;
    engine::Ref<engine::ui::RectTransform> _arrowTransform;
    int64_t _startFrame = 0;
    double _closeTime = -1;
};

}  // namespace game::uiflow

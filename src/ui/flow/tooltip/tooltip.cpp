/*
 * Opens a tooltip when its button is clicked and lays the bubble out around that button.
 * TooltipButton resolves the text and title at click time and packs them, with its transform and
 * display settings, into a payload for the UI flow. TooltipUI listens for the tooltip opening and
 * runs Setup on the payload, which must measure the text before it can size, place and clamp the
 * bubble and aim the arrow. Setup leaves Update the frame it ran in and the closing time, and
 * Update closes the tooltip on a later click or when that time is past.
 */
#include "ui/flow/tooltip/tooltip.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "platform/localization.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/input/game_input.h"

namespace game::uiflow {
namespace {

/// The arrow stays this far inside the bubble's sides.
constexpr float kArrowSideMargin = 70;

}  // namespace

// A null display is replaced with default settings here, which is why Setup can dereference
// tooltipDisplay without a test.
TooltipData::TooltipData(std::string text, std::string title, engine::ui::RectTransform* button,
                         std::shared_ptr<TooltipDisplay> display)
    : Text(std::move(text)),
      TitleText(std::move(title)),
      tooltipDisplay(display ? std::move(display) : std::make_shared<TooltipDisplay>()),
      ButtonTransform(button) {}

void TooltipHelper::LaunchTip(TooltipData data) {
    UIFlowManager::OpenElement(UIIds::Tooltip, Payload::Of(std::move(data)), OpenType::DEFAULT);
}

void TooltipHelper::EndTip() { UIFlowManager::CloseElement(UIIds::Tooltip); }

// ---- TooltipButton ------------------------------------------------------------------------

void TooltipButton::Start() {
    if (!button) button = GetComponent<engine::ui::Button>();
    rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (button) button->onClick.Add(this, &TooltipButton::OnClick);
}

void TooltipButton::OnDestroy() {
    if (button) button->onClick.Remove(this, &TooltipButton::OnClick);
}

void TooltipButton::OnClick() {
    std::string text;
    // The first source that is set wins: dynamicTextFunc, then getTextToReplace, then the
    // translated termId. It is asked at each click, so the text follows the current state and
    // language.
    if (dynamicTextFunc) {
        text = dynamicTextFunc();
    } else if (getTextToReplace) {
        text = getTextToReplace();
    } else {
        text = Localize::Translate(termId);
    }
    std::string heading;
    if (DynamicTitleFunc) {
        heading = DynamicTitleFunc();
    } else if (!titleId.empty()) {
        heading = Localize::Translate(titleId);
    }
    TooltipHelper::LaunchTip(
        TooltipData(std::move(text), std::move(heading), rectTransform.Get(), tooltipDisplay));
}

void TooltipButton::SetTermId(std::string term) {
    termId = std::move(term);
    CheckTerm();
}

// Refreshes the preview fields for termId. OnClick does not read them, so a term marked invalid
// does not stop the tooltip from opening.
void TooltipButton::CheckTerm() {
    translatedPreview = termId.empty() ? std::string() : Localize::Translate(termId);
    isTermInvalid = termId.empty() || !Localize::CanTranslate(termId);
    if (!isTermInvalid) {
        missingPreview.clear();
    } else if (termId.empty()) {
        missingPreview = "no term";
    } else {
        missingPreview = "no text for " + std::string(Localize::LocalizationSuffix) +
                         Localize::FormatTerm(termId) + " in " +
                         platform::Localization::CurrentLanguage();
    }
}

void TooltipButton::SetInteractable(bool interactable) {
    if (button) button->SetInteractable(interactable);
}

// ---- TooltipUI ----------------------------------------------------------------------------

glm::vec2 TooltipUI::SwitchToRectTransform(const engine::ui::RectTransform& from,
                                           const engine::ui::RectTransform& to) {
    const auto corners = from.WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 200) and
    // (300, 260) give (200, 230).
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    const auto* parent = dynamic_cast<const engine::ui::RectTransform*>(to.Parent());
    const glm::vec2 local = parent ? parent->WorldToLocal(centre) : centre;
    return local - to.GetRect().Center();
}

float TooltipUI::Range(float value, float minimum, float maximum) {
    // The lower bound is applied last and so wins when the bounds cross: Range(5, 10, 3) gives 10,
    // a case std::clamp leaves undefined.
    return std::max(std::min(value, maximum), minimum);
}

void TooltipUI::Awake() {
    _textTransform = description
                         ? dynamic_cast<engine::ui::RectTransform*>(&description->GetTransform())
                         : nullptr;
    _canvasTransform = dynamic_cast<engine::ui::RectTransform*>(GetTransform().Parent());
    _arrowTransform =
        arrow ? dynamic_cast<engine::ui::RectTransform*>(&arrow->GetTransform()) : nullptr;
    // OnDestroy has to remove this same pairing of state, id and callback, or the flow would keep
    // a callback to a destroyed object.
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::Tooltip,
                               CallbackDelegate(this, &TooltipUI::OnOpened));
}

void TooltipUI::OnDestroy() {
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::Tooltip,
                                  CallbackDelegate(this, &TooltipUI::OnOpened));
}

void TooltipUI::OnOpened(const Payload& payload) {
    if (payload.Is<TooltipData>()) Setup(payload.As<TooltipData>());
}

void TooltipUI::Setup(const TooltipData& data) {
    const TooltipDisplay& d = *data.tooltipDisplay;
    _startFrame = 0;
    if (!bgTransform || !description || !_textTransform) return;
    bgTransform->SetLocalScale({1, 1, 1});
    bgTransform->SetSizeDelta({d.tipWidth, 0});
    // The width is fixed before the text is measured, since wrapping decides its height. A
    // tipWidth of 600 with padding.x of 30 leaves 540 for the text.
    _textTransform->SetSizeDelta({d.tipWidth - 2 * d.padding.x, 0});
    if (data.TitleText.empty()) {
        if (title) title->GetSceneObject().SetActive(false);
        description->SetHorizontalAlign(engine::text::HorizontalAlign::Center);
        description->SetVerticalAlign(engine::text::VerticalAlign::Middle);
    } else {
        if (title) {
            title->GetSceneObject().SetActive(true);
            title->SetText(data.TitleText);
        }
        description->SetHorizontalAlign(engine::text::HorizontalAlign::Center);
        description->SetVerticalAlign(engine::text::VerticalAlign::Top);
    }
    description->SetText(data.Text);
    glm::vec2 b{0, 0};
    // Without a button, b stays at (0, 0), the middle of the canvas in the terms of the limits
    // below.
    if (data.ButtonTransform) b = SwitchToRectTransform(*data.ButtonTransform, *bgTransform);
    // Lets Update ignore the click that opened the tooltip for as long as that frame lasts.
    _startFrame = engine::Clock::FrameCount();
    const float h = description->PreferredHeight();
    _textTransform->SetSizeDelta({d.tipWidth - 2 * d.padding.x, h});
    const glm::vec2 size{d.tipWidth, h + 2 * d.padding.y};
    bgTransform->SetSizeDelta(size);

    const glm::vec2 canvas = _canvasTransform ? _canvasTransform->Size() : glm::vec2(1080, 1920);
    float m = 0;
    switch (d.positionMode) {
        case TooltipPosition::FORCE_UP:
            m = 1;
            break;
        case TooltipPosition::FORCE_DOWN:
            m = -1;
            break;
        case TooltipPosition::AUTOMATIC:
            // Turns b.y into a share of the canvas height, counted from the bottom. On a canvas
            // 1920 high, 480 gives (480 + 960) / 1920 = 0.75. At or over the threshold the bubble
            // goes below the button, otherwise above.
            m = (b.y + canvas.y / 2) / canvas.y >= TooltipHelper::AutomaticThreshold ? -1 : 1;
            break;
    }
    // This is the bubble's centre. With b.y 100, buttonSpace 20 and a height of 200, m = 1 gives
    // 220, so the lower edge sits at 120.
    glm::vec2 position{b.x, b.y + m * (d.buttonSpace + size.y / 2)};
    // In rightBorder, x is the left margin and y the right one; in upBorder, x is the bottom and y
    // the top. A canvas 1080 wide, margins of 40 and a bubble of 600 allow -200 to 200.
    position.x = Range(position.x, -canvas.x / 2 + d.rightBorder.x + size.x / 2,
                       canvas.x / 2 - d.rightBorder.y - size.x / 2);
    position.y = Range(position.y, -canvas.y / 2 + d.upBorder.x + size.y / 2,
                       canvas.y / 2 - d.upBorder.y - size.y / 2);
    bgTransform->SetAnchoredPosition(position);
    if (_arrowTransform) {
        _arrowTransform->SetLocalEulerAngles({0, 0, m < 0 ? -180.0f : 0.0f});
        const float arrowHeight = _arrowTransform->Size().y;
        // The clamp may have moved the bubble off b.x, so the arrow makes up the difference,
        // within its margin: b.x 450 and position.x 200 ask for 250, but a bubble 600 wide stops
        // it at 300 - 70 = 230.
        const float x =
            Range(b.x - position.x, kArrowSideMargin - size.x / 2, size.x / 2 - kArrowSideMargin);
        // The sign opposite to m puts the arrow on the side facing the button, just outside the
        // bubble.
        _arrowTransform->SetAnchoredPosition({x, -m * (size.y / 2 + arrowHeight / 2)});
    }
    // Clears the time left by an earlier tooltip; with closeAfter at 0 or less this one has no
    // time limit.
    _closeTime = -1;
    if (d.closeAfter > 0) _closeTime = engine::Clock::Time() + d.closeAfter;
}

void TooltipUI::Update() {
    if (engine::Clock::FrameCount() != _startFrame &&
        pellwick::input_system::GameInput::GetMouseButtonDown(0)) {
        TooltipHelper::EndTip();
        return;
    }
    if (_closeTime > 0 && engine::Clock::Time() > _closeTime) TooltipHelper::EndTip();
}

REGISTER_TYPE(TooltipPosition) {
    type.Value("AUTOMATIC", TooltipPosition::AUTOMATIC);
    type.Value("FORCE_DOWN", TooltipPosition::FORCE_DOWN);
    type.Value("FORCE_UP", TooltipPosition::FORCE_UP);
}

REGISTER_TYPE(TooltipDisplay) {
    type.Field("positionMode", &TooltipDisplay::positionMode, engine::Optional);
    type.Field("tipWidth", &TooltipDisplay::tipWidth, engine::Optional);
    type.Field("padding", &TooltipDisplay::padding, engine::Optional);
    type.Field("upBorder", &TooltipDisplay::upBorder, engine::Optional);
    type.Field("rightBorder", &TooltipDisplay::rightBorder, engine::Optional);
    type.Field("buttonSpace", &TooltipDisplay::buttonSpace, engine::Optional);
    type.Field("closeAfter", &TooltipDisplay::closeAfter, engine::Optional);
}

REGISTER_TYPE(TooltipButton, engine::Behaviour) {
    type.Field("termId", &TooltipButton::termId);
    type.Field("titleId", &TooltipButton::titleId, engine::Optional);
    type.Field("button", &TooltipButton::button, engine::Optional);
    type.Field("tooltipDisplay", &TooltipButton::tooltipDisplay, engine::Optional);
    type.Field("isTermInvalid", &TooltipButton::isTermInvalid, engine::Optional);
    type.Field("translatedPreview", &TooltipButton::translatedPreview, engine::Optional);
    type.Field("missingPreview", &TooltipButton::missingPreview, engine::Optional);
    type.Method("OnClick", &TooltipButton::OnClick);
}

// Setup gives up without description or bgTransform, the two fields registered without Optional,
// while a missing title or arrow is just skipped.
REGISTER_TYPE(TooltipUI, engine::Behaviour) {
    type.Field("description", &TooltipUI::description);
    type.Field("title", &TooltipUI::title, engine::Optional);
    type.Field("arrow", &TooltipUI::arrow, engine::Optional);
    type.Field("bgTransform", &TooltipUI::bgTransform);
}

}  // namespace game::uiflow

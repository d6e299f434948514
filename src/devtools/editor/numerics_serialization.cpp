/*
 * Runs the numeric editors, which keep a text field, an optional slider and optional step buttons
 * in line with one edited value. A slider move is turned into text and handled as typing, while a
 * step button reads the field's text, steps it and bounds the sum. These paths end in ChangeValue,
 * which passes the value to the row, and the widgets are then refreshed without notification so
 * that a refresh does not count as a new edit. SetupNumerics has to run before bounds, slider or
 * step take effect. The bridge only forwards calls to whichever typed editor it finds.
 */
#include "devtools/editor/numerics_serialization.h"

#include <algorithm>
#include <cmath>

#include "devtools/editor/expose_attributes.h"
#include "devtools/editor/exposed_representation.h"
#include "devtools/editor/in_game_editor_cell.h"
#include "devtools/editor/in_game_editor_ui.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/input_field.h"
#include "engine/ui/widgets/slider.h"
#include "extensions/text/string_extensions.h"

namespace pellwick::ingame::editor {
namespace {

// These two extremes also mean "no bound": a marker whose Min or Max still equals them leaves that
// side unclamped unless a slider is used.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

// Integers are stepped as unsigned numbers because signed overflow is undefined in C++. The outer
// U cast cuts off what integer promotion added: for uint8_t, 250 + 10 is 260 as an int and becomes
// 4; for int8_t, -128 - 1 becomes 127.
template <class T>
T Wrapped(T value, T step, bool subtract) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        const U sum = subtract ? U(U(value) - U(step)) : U(U(value) + U(step));
        return T(sum);
    } else {
        return subtract ? T(value - step) : T(value + step);
    }
}

}  // namespace

// The handlers are virtual, so subscribing through the base class still reaches the override for
// the concrete number type. Widgets that are not assigned are skipped.
void BaseNumericsSerialization::Awake() {
    if (vars.inputField)
        vars.inputField->onValueChanged.Add(this, &BaseNumericsSerialization::OnInputChanged);
    if (vars.slider)
        vars.slider->onValueChanged.Add(this, &BaseNumericsSerialization::OnSliderInputChanged);
    if (vars.shifterPlusButton)
        vars.shifterPlusButton->onClick.Add(this, &BaseNumericsSerialization::IncreaseShifter);
    if (vars.shifterMinusButton)
        vars.shifterMinusButton->onClick.Add(this, &BaseNumericsSerialization::DecreaseShifter);
}

template <class T>
std::string NumericsSerialization<T>::TextOf(T value) const {
    if constexpr (std::is_same_v<T, engine::Decimal>) {
        return value.ToText(engine::CurrentCulture());
    } else {
        return engine::FormatNumber(value, {}, engine::CurrentCulture());
    }
}

// The second parameter is ignored; the result is always the value converted to float. Large
// integers lose precision here: 16777217 becomes 16777216, so bounds and slider positions are only
// as exact as a float.
template <class T>
float NumericsSerialization<T>::GetFloatValue(T val, float) {
    if constexpr (std::is_same_v<T, engine::Decimal>) {
        return val.ToFloat();
    } else {
        return float(val);
    }
}

template <class T>
T NumericsSerialization<T>::ClampValue(T value) const {
    // The comparison is done in float, but a value within bounds is returned in its own type,
    // unrounded. With an int32_t maximum of 2147483648.0f, the value 2147483647 rounds to the same
    // float, is not greater, and comes back unchanged.
    const float view = GetFloatValue(value, kLowest);
    if (vars.useMin && view < vars.min) {
        T bound{};
        // The bound reaches T through text in the current culture, by the same parser as typed
        // input. With min 5, an int32_t value of 3 gives the text "5" and returns 5.
        extensions::StringExtensions::TryParse<T>(
            engine::FormatFloat(vars.min, {}, engine::CurrentCulture()), bound);
        return bound;
    }
    if (vars.useMax && GetFloatValue(value, kHighest) > vars.max) {
        T bound{};
        extensions::StringExtensions::TryParse<T>(
            engine::FormatFloat(vars.max, {}, engine::CurrentCulture()), bound);
        return bound;
    }
    return value;
}

template <class T>
bool NumericsSerialization<T>::GetValue(const std::string& str, T& result) {
    // On failure the caller sees false and a zero result; both callers then stop without writing
    // anything.
    result = T{};
    T parsed{};
    if (!extensions::StringExtensions::TryParse<T>(str, parsed)) {
        engine::Log::Error("Couldn't parse '" + str + "' to " + TypeFullName(engine::TypeOf<T>()));
        return false;
    }
    result = ClampValue(parsed);
    return true;
}

template <class T>
void NumericsSerialization<T>::SetupNumerics(const ParentEditableExposeAttribute& a) {
    vars.useSlider = a.Slider;
    // A slider needs two ends, so it switches on both bounds even when the marker sets neither.
    vars.useMin = vars.useSlider || a.Min > kLowest;
    // The tighter of the marker's bound and the type's own limit wins: for uint8_t, a marker range
    // of -5 to 300 becomes 0 to 255. The kLowest term keeps the result finite when a double's
    // lowest value converts to minus infinity; the maximum below is treated the same way.
    if (vars.useMin) vars.min = std::max({a.Min, GetFloatValue(defaultMin(), kLowest), kLowest});
    vars.useMax = vars.useSlider || a.Max < kHighest;
    if (vars.useMax) vars.max = std::min({a.Max, GetFloatValue(defaultMax(), kHighest), kHighest});
    for (const auto& content : vars.sliderContent) {
        if (content) content->SetActive(vars.useSlider);
    }
    // The limits come from the narrowed bounds above, so this must stay after them.
    if (engine::ui::Slider* slider = vars.slider.Get(); slider && vars.useSlider) {
        slider->minValue = vars.min;
        slider->maxValue = vars.max;
        slider->wholeNumbers = WholeNumbers;
    }
    vars.useShifter = a.Shifter;
    for (const auto& content : vars.shifterContent) {
        if (content) content->SetActive(vars.useShifter);
    }
    if (vars.useShifter) {
        vars.shifterValue = a.ShifterValue;
        // The step is read without the member's bounds: they apply to the result only.
        const std::string text =
            engine::FormatFloat(vars.shifterValue, {}, engine::CurrentCulture());
        // Cleared first so that a step from an earlier setup cannot survive a failed parse.
        shifterTValue = T{};
        if (!extensions::StringExtensions::TryParse<T>(text, shifterTValue)) {
            engine::Log::Error("Couldn't parse '" + text + "' to " +
                               TypeFullName(engine::TypeOf<T>()));
        }
    }
}

template <class T>
void NumericsSerialization<T>::DisplayValue(const engine::BoxedValue& o) {
    // A value of another type is reported and leaves the widgets showing what they had.
    const T* value = o.As<T>();
    if (!value) {
        engine::Log::Warning("Unable to cast `" + o.ToText() + "` to " +
                             TypeFullName(engine::TypeOf<T>()));
        return;
    }
    // The text is compared first so that an unchanged value does not rewrite the field on each
    // refresh.
    const std::string text = TextOf(*value);
    if (vars.inputField && vars.inputField->GetText() != text)
        vars.inputField->SetTextWithoutNotify(text);
    if (vars.useSlider && vars.slider) vars.slider->SetValueWithoutNotify(GetFloatValue(*value, 0));
}

template <class T>
void NumericsSerialization<T>::OnInputChanged(std::string str) {
    if (str.empty()) {
        if (vars.inputField) vars.inputField->SetTextWithoutNotify("0");
        str = "0";
    }
    // Half-typed numbers wait for the next keystroke. Without this, "12." would be parsed and
    // SetValue would rewrite the field as "12", so the decimals could never be typed.
    if (str == "-" || str.ends_with(".")) return;
    InGameEditorCell* row = Cell();
    T value{};
    // A method parameter is converted to the type its row already holds, or to T if it has none
    // yet. This path skips GetValue, so the marker's bounds are not applied and the field keeps
    // the text as typed.
    if (row && row->IsParameterRow()) {
        const engine::TypeInfo* type =
            row->parameterValue.Type() ? row->parameterValue.Type() : &engine::TypeOf<T>();
        ChangeValue(engine::ConvertValue(engine::BoxedValue::Of(str), *type));
        if (vars.inputField) vars.inputField->SetTextWithoutNotify(str);
        return;
    }
    if (!GetValue(str, value)) return;
    // GetValue has already clamped, so no second clamp is needed. With a maximum of 10, typing
    // "25" writes 10 and the field then shows the bounded number.
    SetValue(value, false);
}

template <class T>
void NumericsSerialization<T>::OnSliderInputChanged(float val) {
    // Going through text gives slider moves the same parsing, bounds and parameter handling as
    // typing.
    OnInputChanged(engine::FormatFloat(val, {}, engine::CurrentCulture()));
}

template <class T>
void NumericsSerialization<T>::SetValue(T result, bool clamp) {
    if (clamp) result = ClampValue(result);
    // The write comes before the widget updates, so if it throws, the field and slider keep what
    // they showed.
    ChangeValue(engine::BoxedValue::Of(result));
    if (vars.inputField) vars.inputField->SetTextWithoutNotify(TextOf(result));
    if (vars.useSlider && vars.slider) vars.slider->SetValueWithoutNotify(GetFloatValue(result, 0));
}

template <class T>
void NumericsSerialization<T>::ChangeShifter(T step, bool subtract) {
    T current{};
    // The step starts from the field's text, not from the member, and GetValue bounds that text
    // first. Without a field the start is 0.
    if (!GetValue(vars.inputField ? vars.inputField->GetText() : std::string("0"), current)) return;
    // The clamp in SetValue follows the wrap. With a maximum of 10 and a step of 3, 9 goes to 12
    // and is written as 10.
    const T sum = Wrapped(current, step, subtract);
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
        // The small integer editors never let a failed write of a step reach the widget.
        try {
            SetValue(sum, true);
        } catch (const std::exception&) {
        }
    } else {
        SetValue(sum, true);
    }
}

template <class T>
void NumericsSerialization<T>::SetReadOnly(bool readOnly) {
    engine::ui::Selectable* widgets[] = {vars.inputField.Get(), vars.slider.Get(),
                                         vars.shifterPlusButton.Get(),
                                         vars.shifterMinusButton.Get()};
    for (engine::ui::Selectable* widget : widgets) {
        if (!widget) continue;
        widget->SetInteractable(!readOnly);
        // Colours are touched only when locking.
        if (!readOnly) continue;
        if (widget == vars.inputField.Get()) {
            Grey(widget->target.Get(), vars.inputField->textComponent.Get());
        } else if (widget == vars.slider.Get()) {
            // A slider has no text part, so its target takes the text colour and the background is
            // left out.
            Grey(nullptr, widget->target.Get());
        } else {
            // A button's picture may sit on the button itself or on a child, so the child search
            // runs only when the first lookup finds nothing.
            engine::ui::Image* image = widget->GetComponent<engine::ui::Image>();
            if (!image) image = widget->GetComponentInChildren<engine::ui::Image>(true);
            Grey(widget->target.Get(), image);
        }
    }
}

// The template bodies live in this source file, so other code can link only against the types
// instantiated here. A new number type needs a line here, a class in the header and a registration
// below.
template class NumericsSerialization<uint8_t>;
template class NumericsSerialization<int8_t>;
template class NumericsSerialization<int16_t>;
template class NumericsSerialization<uint16_t>;
template class NumericsSerialization<int32_t>;
template class NumericsSerialization<uint32_t>;
template class NumericsSerialization<int64_t>;
template class NumericsSerialization<uint64_t>;
template class NumericsSerialization<float>;
template class NumericsSerialization<double>;
template class NumericsSerialization<engine::Decimal>;

// An assigned editor takes precedence over one on the same object. The result can be null, in
// which case the forwarding methods do nothing.
BaseNumericsSerialization* NumericsSerializationBridge::Serialization() const {
    if (numericsSerialization) return numericsSerialization.Get();
    return GetComponent<BaseNumericsSerialization>();
}

void NumericsSerializationBridge::SetupNumerics(const ParentEditableExposeAttribute& attribute) {
    if (auto* s = Serialization()) s->SetupNumerics(attribute);
}
void NumericsSerializationBridge::OnInputChanged(std::string str) {
    if (auto* s = Serialization()) s->OnInputChanged(std::move(str));
}
void NumericsSerializationBridge::OnSliderInputChanged(float val) {
    if (auto* s = Serialization()) s->OnSliderInputChanged(val);
}
void NumericsSerializationBridge::IncreaseShifter() {
    if (auto* s = Serialization()) s->IncreaseShifter();
}
void NumericsSerializationBridge::DecreaseShifter() {
    if (auto* s = Serialization()) s->DecreaseShifter();
}

// Only the widget references are registered; the switches, bounds and step are filled in by
// SetupNumerics at run time.
REGISTER_TYPE(NumericsSerializationVars) {
    using V = NumericsSerializationVars;
    type.FullName("Pellwick.InGame.Editor.NumericsSerializationVars")
        .Field("inputField", &V::inputField, engine::Optional)
        .Field("slider", &V::slider, engine::Optional)
        .Field("sliderContent", &V::sliderContent, engine::Optional)
        .Field("shifterContent", &V::shifterContent, engine::Optional)
        .Field("shifterPlusButton", &V::shifterPlusButton, engine::Optional)
        .Field("shifterMinusButton", &V::shifterMinusButton, engine::Optional);
}

REGISTER_TYPE(BaseNumericsSerialization, TypeSerialization) {
    type.FullName("Pellwick.InGame.Editor.BaseNumericsSerialization")
        .Field("vars", &BaseNumericsSerialization::vars);
}

// The class name is pasted into the registered name, so ByteSerialization becomes
// "Pellwick.InGame.Editor.ByteSerialization". The registered parent is BaseNumericsSerialization;
// the template between them does not appear in reflection.
#define QV_REGISTER_NUMERIC(Name)                       \
    REGISTER_TYPE(Name, BaseNumericsSerialization) {    \
        type.FullName("Pellwick.InGame.Editor." #Name); \
    }

QV_REGISTER_NUMERIC(ByteSerialization)
QV_REGISTER_NUMERIC(SbyteSerialization)
QV_REGISTER_NUMERIC(ShortSerialization)
QV_REGISTER_NUMERIC(UshortSerialization)
QV_REGISTER_NUMERIC(IntSerialization)
QV_REGISTER_NUMERIC(UintSerialization)
QV_REGISTER_NUMERIC(LongSerialization)
QV_REGISTER_NUMERIC(UlongSerialization)
QV_REGISTER_NUMERIC(FloatSerialization)
QV_REGISTER_NUMERIC(DoubleSerialization)
QV_REGISTER_NUMERIC(DecimalSerialization)

REGISTER_TYPE(NumericsSerializationBridge, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.NumericsSerializationBridge")
        .Field("numericsSerialization", &NumericsSerializationBridge::numericsSerialization,
               engine::Optional)
        .Method("IncreaseShifter", &NumericsSerializationBridge::IncreaseShifter)
        .Method("DecreaseShifter", &NumericsSerializationBridge::DecreaseShifter);
}

}  // namespace pellwick::ingame::editor

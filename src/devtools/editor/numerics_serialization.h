#pragma once

#include <limits>
#include <string>
#include <vector>

#include "devtools/editor/type_serialization.h"
#include "engine/base/decimal.h"

namespace pellwick::ingame::editor {

/// The widgets of a numeric editor and how the member's marker configured them.
struct NumericsSerializationVars {
    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Slider> slider;
    std::vector<engine::Ref<engine::SceneObject>> sliderContent;
    bool useMin = false;
    bool useMax = false;
    bool useSlider = false;
    int32_t minusValue = -1;
    int32_t plusValue = 1;
    float min = std::numeric_limits<float>::lowest();
    float max = std::numeric_limits<float>::max();
    bool useShifter = false;
    float shifterValue = 1;
    std::vector<engine::Ref<engine::SceneObject>> shifterContent;
    engine::Ref<engine::ui::Button> shifterPlusButton;
    engine::Ref<engine::ui::Button> shifterMinusButton;
};

/// A numeric value editor of any numeric type: a text field, an optional slider and optional
/// increase and decrease buttons, bounded by the member's marker.
class BaseNumericsSerialization : public TypeSerialization {
public:
    virtual void SetupNumerics(const ParentEditableExposeAttribute& attribute) = 0;
    virtual void OnSliderInputChanged(float val) = 0;
    virtual void OnInputChanged(std::string str) = 0;
    virtual void IncreaseShifter() = 0;
    virtual void DecreaseShifter() = 0;

    NumericsSerializationVars vars;

protected:
    void Awake() override;

private:
    REFLECT(BaseNumericsSerialization);
};

/// The numeric editor of one type T; the per-type classes fix T, its default bounds and
/// whether the slider snaps to whole numbers.
template <class T>
class NumericsSerialization : public BaseNumericsSerialization {
public:
    void DisplayValue(const engine::BoxedValue& o) override;
    void SetReadOnly(bool readOnly) override;
    void SetupNumerics(const ParentEditableExposeAttribute& attribute) override;
    void OnSliderInputChanged(float val) override;
    void OnInputChanged(std::string str) override;
    void IncreaseShifter() override { ChangeShifter(shifterTValue, false); }
    void DecreaseShifter() override { ChangeShifter(shifterTValue, true); }

    void SetValue(T result, bool clamp);
    /// Reads the text as T (a number beyond T's range gives T's nearest limit) and bounds it.
    bool GetValue(const std::string& str, T& result);
    static float GetFloatValue(T val, float defaultValue);
    T ClampValue(T value) const;

    static T defaultMin() { return std::numeric_limits<T>::lowest(); }
    static T defaultMax() { return std::numeric_limits<T>::max(); }
    static constexpr bool WholeNumbers = std::numeric_limits<T>::is_integer;

    /// The step of both buttons; the decrease button subtracts it.
    T shifterTValue{};

private:
    /// Adds or subtracts a step: integers wrap around, floats add in their own precision, and a
    /// decimal sum whose whole part does not fit throws to the widget.
    void ChangeShifter(T step, bool subtract);
    std::string TextOf(T value) const;
};

#define QV_NUMERIC_SERIALIZATION(Name, T)          \
    class Name : public NumericsSerialization<T> { \
    private:                                       \
        REFLECT(Name);                             \
    };

QV_NUMERIC_SERIALIZATION(ByteSerialization, uint8_t)
QV_NUMERIC_SERIALIZATION(SbyteSerialization, int8_t)
QV_NUMERIC_SERIALIZATION(ShortSerialization, int16_t)
QV_NUMERIC_SERIALIZATION(UshortSerialization, uint16_t)
QV_NUMERIC_SERIALIZATION(IntSerialization, int32_t)
QV_NUMERIC_SERIALIZATION(UintSerialization, uint32_t)
QV_NUMERIC_SERIALIZATION(LongSerialization, int64_t)
QV_NUMERIC_SERIALIZATION(UlongSerialization, uint64_t)
QV_NUMERIC_SERIALIZATION(FloatSerialization, float)
QV_NUMERIC_SERIALIZATION(DoubleSerialization, double)
QV_NUMERIC_SERIALIZATION(DecimalSerialization, engine::Decimal)

#undef QV_NUMERIC_SERIALIZATION

/// Gives the template's widgets one target whatever the numeric type; the serializer's record
/// is the only one, so what the marker configured stays in force.
class NumericsSerializationBridge : public engine::Behaviour {
public:
    void SetupNumerics(const ParentEditableExposeAttribute& attribute);
    void OnInputChanged(std::string str);
    void OnSliderInputChanged(float val);
    void IncreaseShifter();
    void DecreaseShifter();
    BaseNumericsSerialization* Serialization() const;

    engine::Ref<BaseNumericsSerialization> numericsSerialization;

private:
    REFLECT(NumericsSerializationBridge);
};

}  // namespace pellwick::ingame::editor

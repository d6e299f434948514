#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace game::ui {

/// Sets one visual property of its object to one of several looks kept in a list. A UI state
/// picks the look by index; `ResetModifier` puts back the neutral look.
class UIModifier : public engine::Behaviour {
public:
    /// One look of one modifier, as a UI state lists it.
    struct UIModifierState {
        int _stateId = 0;
        engine::Ref<UIModifier> _uiModifier;

        void SetModifier() const;
    };

    virtual void SetModifier(int index);
    virtual void ResetModifier();
    void TestModifier() { SetModifier(_testStateId); }

    int _testStateId = 0;

private:
    REFLECT(UIModifier);
};

class CanvasAlphaModifier : public UIModifier {
public:
    /// Entry `index` of `targetAlphas`, not wrapped: an index outside the list throws.
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetAlpha(float alpha);

    std::vector<float> targetAlphas;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

private:
    REFLECT(CanvasAlphaModifier);
};

/// A modifier of a UI rectangle, its own unless another is set.
class RectModifier : public UIModifier {
protected:
    void Awake() override;
    engine::ui::RectTransform& Rect() const;

public:
    engine::Ref<engine::ui::RectTransform> _rectTransform;

private:
    REFLECT(RectModifier);
};

class HorizontalPositionModifier : public RectModifier {
public:
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetPosition(float x);

    std::vector<float> _positions;

private:
    REFLECT(HorizontalPositionModifier);
};

class VerticalPositionModifier : public RectModifier {
public:
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetPosition(float y);

    std::vector<float> _positions;

private:
    REFLECT(VerticalPositionModifier);
};

class VerticalSizeModifier : public RectModifier {
public:
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetVerticalSize(float height);

    std::vector<float> _sizes;

private:
    REFLECT(VerticalSizeModifier);
};

class RotationModifier : public UIModifier {
public:
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetRotation(float degrees);

    std::vector<float> _rotations;

private:
    REFLECT(RotationModifier);
};

class UIScaleModifier : public UIModifier {
public:
    void SetModifier(int index) override;
    void ResetModifier() override;
    void SetScale(float scale);

    std::vector<float> _scales;

private:
    REFLECT(UIScaleModifier);
};

}  // namespace game::ui

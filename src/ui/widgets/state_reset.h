#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace pellwick::statereset {

/// Records one kind of look of the objects under a root and puts it back on demand.
class AInitialStateReset : public engine::Behaviour {
public:
    /// Forgets what it recorded and records the objects' current look, in list order.
    virtual void FillInitialStates(const std::vector<engine::SceneObject*>& objects) = 0;
    /// Puts back what it recorded.
    virtual void ResetState() = 0;

private:
    REFLECT(AInitialStateReset);
};

/// Alpha and input flags of canvas groups.
class CanvasGroupStateReset : public AInitialStateReset {
public:
    struct CanvasGroupState {
        engine::Ref<engine::ui::CanvasGroup> canvasGroup;
        float alpha = 1;
        bool interactable = true;
        bool blockRaycasts = true;
    };

    void FillInitialStates(const std::vector<engine::SceneObject*>& objects) override;
    void ResetState() override;

    std::vector<CanvasGroupState> _canvasGroupStates;

private:
    REFLECT(CanvasGroupStateReset);
};

/// Sprite and colour of images.
class ImageStateReset : public AInitialStateReset {
public:
    struct ImageState {
        engine::Ref<engine::ui::Image> image;
        std::string sprite;
        engine::render::Color color;
    };

    void FillInitialStates(const std::vector<engine::SceneObject*>& objects) override;
    void ResetState() override;

    std::vector<ImageState> _imageStates;

private:
    REFLECT(ImageStateReset);
};

/// Local position, scale and rotation of every object, each restored when its switch is set.
class TransformStateReset : public AInitialStateReset {
public:
    struct TransformState {
        engine::Ref<engine::Transform> transform;
        glm::vec3 position{0, 0, 0};
        glm::vec3 scale{1, 1, 1};
        glm::quat rotation{1, 0, 0, 0};
    };

    void FillInitialStates(const std::vector<engine::SceneObject*>& objects) override;
    void ResetState() override;

    bool _resetPosition = true;
    bool _resetScale = true;
    bool _resetRotation = true;
    std::vector<TransformState> _transformStates;

private:
    REFLECT(TransformStateReset);
};

/// Puts a piece of scene back into the look it had when it loaded: every resetter on its object
/// and its active children records the objects under it when it wakes.
class StateResetter : public engine::Behaviour {
public:
    void ResetStates();
    /// Finds the resetters and records the objects again (done once when it wakes).
    void RecordInitialStates();

    std::vector<engine::Ref<AInitialStateReset>> _initialStates;

protected:
    void Awake() override { RecordInitialStates(); }

private:
    REFLECT(StateResetter);
};

}  // namespace pellwick::statereset

#include "race/generation/cameras/camera_placers.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "race/generation/track/island.h"

namespace game {

REGISTER_TYPE(EndCameraParameters) {
    type.Field("weight", &EndCameraParameters::weight);
    type.Field("transform", &EndCameraParameters::transform);
    type.Field("cameraChunkPosition", &EndCameraParameters::cameraChunkPosition);
    type.Field("parameters", &EndCameraParameters::parameters);
    type.Field("blendingParameter", &EndCameraParameters::blendingParameter);
}

REGISTER_TYPE(EndCameraElement) {
    type.Field("camerasList", &EndCameraElement::camerasList);
    type.Field("island", &EndCameraElement::island, engine::Optional);
    type.Field("regularExpression", &EndCameraElement::regularExpression);
    type.Field("maximumPatternDistance", &EndCameraElement::maximumPatternDistance);
}

REGISTER_TYPE(EndCameraPlacer, engine::Behaviour) {
    type.FullName("EndCameraPlacer");
    type.Field("waygateDistance", &EndCameraPlacer::waygateDistance);
    type.Field("cameraPlacements", &EndCameraPlacer::cameraPlacements);
}

CameraGenerationParameters EndCameraParameters::GetCameraGenerationParameters() const {
    CameraGenerationParameters generation;
    generation.cameraParameters = std::make_shared<CameraParameters>(parameters);
    generation.blendingParameter = blendingParameter;
    generation.cameraName = std::string(END_CAMERA_NAME);
    return generation;
}

const std::regex& EndCameraElement::Regexe() const {
    if (!_regexe) _regexe.emplace(regularExpression);
    return *_regexe;
}

const EndCameraElement* EndCameraPlacer::ChosenCameraElement() const {
    if (chosenCameraElement < 0 || size_t(chosenCameraElement) >= cameraPlacements.size())
        return nullptr;
    return &cameraPlacements[size_t(chosenCameraElement)];
}

Island* EndCameraPlacer::ChosenIsland() const {
    const EndCameraElement* chosen = ChosenCameraElement();
    return chosen ? chosen->GetIsland() : nullptr;
}

}  // namespace game

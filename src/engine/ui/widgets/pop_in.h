#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {

/// Pops its object in when it is enabled: from a little small to its size with a slight
/// overshoot, over `duration` seconds of real time, with a sound. Enabled again within the frame
/// that it sounded in (a pool makes a screen, puts it away and the flow shows it), it sounds once.
class PopIn : public Behaviour {
public:
    float duration = 0.22f;
    float startScale = 0.8f;
    std::string sound = "kit/popup";

    bool IsDone() const { return _time >= duration; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    REFLECT(PopIn);
    void Apply();
    float _time = 0;
    int64_t _soundedFrame = -1;
};

}  // namespace engine::ui

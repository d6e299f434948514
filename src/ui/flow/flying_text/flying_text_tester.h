#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::uiflow {

class FlyingTextDisplayer;

/// A developer aid: every key pressed shows a numbered flying message through the displayer.
class FlyingTextTester : public engine::Behaviour {
public:
    void OnKeyPressed(const std::string& key);
    int Count() const { return _count; }

    engine::Ref<FlyingTextDisplayer> displayer;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(FlyingTextTester);

    int _count = 0;
};

}  // namespace game::uiflow

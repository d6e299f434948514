#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/lists/recycling_scroll_list.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace pellwick::dozevora_razid {
class MagneticItem;
class MagneticLauncher;
}  // namespace pellwick::dozevora_razid

// Small scenes that show what the game itself does not use: a recycling list, the on-screen
// joystick and a magnetic launch into a counter.
namespace pellwick::samples {

/// Fills a recycling list with `count` numbered cards (a list row: name, progress, button).
class RecyclingListDemo : public engine::Behaviour, public ui::IScrollListDataSource {
public:
    int GetItemCount() override { return count; }
    void SetCell(engine::ui::RectTransform& cell, int index) override;

    int count = 100;
    engine::Ref<ui::RecyclingScrollList> list;

protected:
    void Start() override;

private:
    REFLECT(RecyclingListDemo);
};

/// Shows the joystick's axes as read through the game's input.
class AxisReadout : public engine::Behaviour {
protected:
    void Update() override;

private:
    REFLECT(AxisReadout);
    engine::Ref<engine::ui::Text> label;
    std::string _shown;
};

/// Counts the items a launcher lands into a label; its buttons launch and land at once.
class MagneticCounterDemo : public engine::Behaviour {
public:
    void Launch();
    void CompleteInstantly();

protected:
    void Start() override;

private:
    REFLECT(MagneticCounterDemo);
    void OnItemLanded(int index, dozevora_razid::MagneticItem* item);
    void OnLaunchEnded(int launch);

    engine::Ref<dozevora_razid::MagneticLauncher> launcher;
    engine::Ref<engine::ui::Text> counter;
    engine::Ref<engine::ui::Button> launchButton;
    engine::Ref<engine::ui::Button> completeButton;
    int amount = 30;
    int _count = 0;
};

}  // namespace pellwick::samples

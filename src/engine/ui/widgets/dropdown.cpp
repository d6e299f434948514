/*
 * Keeps a chosen index within the options and builds the open list on demand. Show creates two
 * children of the dropdown, a screen-wide blocker and above it the list with one button per
 * option; Hide destroys both. The reference to the list doubles as the open state. Choosing an
 * option, tapping the blocker, going back and disabling the dropdown all end in Hide, which also
 * takes back the back-button subscription made by Show.
 */
#include "engine/ui/widgets/dropdown.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"

namespace engine::ui {

REGISTER_TYPE(Dropdown, Selectable) {
    type.FullName("Dropdown");
    type.Field("options", &Dropdown::options);
    type.Field("value", &Dropdown::value);
    type.Field("captionText", &Dropdown::captionText, Optional);
    type.Field("itemTemplate", &Dropdown::itemTemplate, Optional);
    type.Field("itemHeight", &Dropdown::itemHeight);
}

namespace {

// Closes an open list when anything outside it is tapped.
class DropdownBlocker : public Behaviour, public PointerClickHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(const PointerEvent&) override {
        if (Dropdown* dropdown = owner.Get()) dropdown->Hide();
    }
};

}  // namespace

REGISTER_TYPE(DropdownBlocker, Behaviour) {}

void Dropdown::SetValue(int index) { Apply(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Apply(index, false); }

void Dropdown::Apply(int index, bool notify) {
    // Handled before the clamp, whose upper bound would be -1 here, below its lower bound. The
    // value falls back to 0 without a notification.
    if (options.empty()) {
        value = 0;
        ShowCaption();
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    // Compared after clamping: with three options and a value of 2, asking for 9 gives 2 again and
    // raises nothing.
    const bool changed = index != value;
    value = index;
    ShowCaption();
    if (changed && notify) onValueChanged.Invoke(value);
}

// Clamps for itself and leaves the value as it is, since Start comes here without going through
// Apply and the options may have been replaced since the value was set.
void Dropdown::ShowCaption() {
    if (Text* caption = captionText.Get()) {
        caption->SetText(options.empty() ? ""
                                         : options[static_cast<size_t>(std::clamp(
                                               value, 0, static_cast<int>(options.size()) - 1))]);
    }
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (IsOpen()) {
        Hide();
    } else {
        Show();
    }
}

// An open list would otherwise keep its back-button subscription while the dropdown is disabled.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::Show() {
    if (IsOpen() || options.empty()) return;
    auto& self = static_cast<RectTransform&>(GetTransform());
    // The blocker covers the screen behind the list: a tap there closes it.
    SceneObject& blocker = SceneObject::Create("Blocker", TypeOf<RectTransform>(), &self);
    auto& blockerCanvas = blocker.AddComponent<Canvas>();
    blockerCanvas.SetOverrideSorting(true);
    // One below the list's 30000, so the blocker covers the rest of the screen but not the
    // options.
    blockerCanvas.SetSortingOrder(29999);
    static_cast<RectTransform&>(blocker.GetTransform()).SetSizeDelta({100000, 100000});
    blocker.AddComponent<Image>().SetColor({0, 0, 0, 0});
    blocker.AddComponent<DropdownBlocker>().owner = this;
    _blocker = blocker;

    SceneObject& list = SceneObject::Create("List", TypeOf<RectTransform>(), &self);
    auto& canvas = list.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(30000);
    auto& rect = static_cast<RectTransform&>(list.GetTransform());
    // Anchored along the dropdown's bottom edge with the pivot at the list's own top, so the list
    // hangs 12 units below and grows downwards as options are added.
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetPivot({0.5f, 1});
    rect.SetAnchoredPosition({0, -12});
    auto& background = list.AddComponent<Image>();
    background.SetSprite("kit/panel");
    background.SetImageType(Image::Type::Sliced);
    background.SetColor(render::Color::Rgb(0xFFF8EC));
    auto& column = list.AddComponent<VerticalLayoutGroup>();
    column.SetPadding({12, 12, 12, 12});
    column.SetChildForceExpandWidth(true);
    list.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* item = nullptr;
        if (RectTransform* model = itemTemplate.Get()) {
            item = &SceneObject::Instantiate(model->GetSceneObject(), &rect);
            // The template is kept disabled, so its copy has to be switched on.
            item->SetActive(true);
        } else {
            item = &SceneObject::Create("Item", TypeOf<RectTransform>(), &rect);
            item->AddComponent<Image>().SetColor({1, 1, 1, 0});
            SceneObject& label =
                SceneObject::Create("Label", TypeOf<RectTransform>(), &item->GetTransform());
            static_cast<RectTransform&>(label.GetTransform()).Stretch({24, 0, 24, 0});
            auto& text = label.AddComponent<Text>();
            text.SetColor(render::Color::Rgb(0x1E2A5A));
            text.SetHorizontalAlign(text::HorizontalAlign::Left);
        }
        item->SetName("Item " + options[i]);
        if (Text* label = item->GetComponentInChildren<Text>()) label->SetText(options[i]);
        auto& element = item->AddComponent<LayoutElement>();
        // With the default height of 112, three options ask for 336 units, to which the column
        // adds its padding of 12 above and 12 below.
        element.SetPreferredHeight(itemHeight);
        element.SetMinHeight(itemHeight);
        auto* button = item->GetComponent<Button>();
        if (!button) button = &item->AddComponent<Button>();
        // Copied for the lambda, as the loop counter moves on before any option is tapped.
        const int index = static_cast<int>(i);
        button->onClick.Add(this, index, [this, index] {
            // The value is set first, so listeners of onValueChanged run while the list still
            // counts as open.
            SetValue(index);
            Hide();
        });
    }
    _list = list;
    EventSystem::BackPressed().Add(this, &Dropdown::Hide);
}

// Also runs when nothing is open, for instance on disable, hence the test of each reference.
// Resetting them makes IsOpen false at once, so the next Show can build a new list.
void Dropdown::Hide() {
    EventSystem::BackPressed().Remove(this, &Dropdown::Hide);
    if (SceneObject* list = _list.Get()) Object::Destroy(list);
    if (SceneObject* blocker = _blocker.Get()) Object::Destroy(blocker);
    _list.Reset();
    _blocker.Reset();
}

}  // namespace engine::ui

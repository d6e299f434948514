#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/widgets/button.h"
#include "services/audio/audio_settings.h"
#include "ui/flow/components/ui_condition.h"
#include "ui/flow/payload.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game::uiflow {

class UIConfig;
class UIFlowElement;

/// What the game's screen widgets derive from: tied to one screen, it hears that screen open and
/// close, counts as open in between (while its object is active) and can run a periodic update
/// meanwhile. Derived widgets override the open and close hooks and `OnUpdate`.
class UIFlowComponent : public engine::Behaviour {
public:
    virtual void OnOpen(const Payload& payload);
    virtual void OnClose(const Payload& payload);
    virtual void OnOpen();
    virtual void OnClose();
    virtual void OnUpdate() {}

    /// Registers the open and close listeners of the linked screen, once; a screen already open
    /// opens the widget at once.
    void LinkBehaviourToUIElement();
    void ChangeIsLinked() { _isLinked = !_isLinked; }
    bool IsOpen() const { return _isOpen; }
    bool IsLinked() const { return _isLinked; }
    /// The close buttons of the screen element the widget belongs to.
    std::vector<engine::Ref<engine::ui::Button>> CloseButtons() const;

    engine::Ref<UIConfig> _linkedConfig;
    float _updateDelay = 0;
    bool hasUpdate = false;
    engine::Ref<UIFlowElement> uiFlowElement;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// A screen's objects are shown after its open listeners have run: a widget whose object
    /// was inactive then opens as it is enabled, while its screen is still open. A widget that
    /// shows its own object inside its `OnOpen` opens once that `OnOpen` has returned.
    void OnEnable() override;
    void OnDisable() override;
    void Open();
    void Close();

private:
    REFLECT(UIFlowComponent);
    engine::Routine UpdateRoutine();
    /// The open listener: `OnOpen`, then the opening that an enabling during it put off.
    void OpenWith(const Payload& payload);

    bool _isOpen = false;
    bool _isLinked = false;
    bool _opening = false;
    bool _enabledWhileOpening = false;
};

/// The game's button: a click acts as the engine's button does, plays its UI sound, and a click
/// that follows another of these buttons by less than `buttonTimer` seconds is logged.
class UIFlowButton : public engine::ui::Button {
public:
    enum class ClipType : int32_t { Default = 0, PoolClip = 1 };

    void OnPointerClick(const engine::ui::PointerEvent& event) override;
    /// The game time of the last click accepted, shared by every such button.
    static float LastClickTime() { return _lastClickTime; }

    float buttonTimer = 0.1f;
    ClipType clipType = ClipType::Default;
    pellwick::audio::ClipId audioClip;
    PoolId poolClipId = PoolId::None;

private:
    REFLECT(UIFlowButton);
    static inline float _lastClickTime = -1e9f;
};

/// The game's UI start: the first screen opens only once every initial condition is unlocked.
class QuorvaneUIBootstrap : public UIBoostrap {
public:
    void OpenInitialConfig() override;

    std::vector<engine::Ref<UICondition>> _initialUIConditions;

private:
    REFLECT(QuorvaneUIBootstrap);
};

/// A layer's screen element names.
struct IntStringList {
    int32_t key = 0;
    std::vector<std::string> value;
    void Add(std::string text) { value.push_back(std::move(text)); }
    void Clear() { value.clear(); }
};

/// Layers and their lists, searched in order.
struct IntStringListDictionary {
    std::vector<IntStringList> dictionary;
    bool ContainsKey(int32_t key) const;
    /// The first entry of the key, made empty first when there is none.
    IntStringList& GetLayer(int32_t key);
    void Add(int32_t key, std::vector<std::string> list);
    void Add(int32_t key) { Add(key, {}); }
    void Clear() { dictionary.clear(); }
};

/// A screen element and the scrollable elements it holds, by name.
struct ScrollableElementReference {
    std::string elementName;
    std::vector<std::string> scrollableElements;
};

/// The names of the screen elements of each layer and of their scrollable elements, kept with
/// the screens' authoring (UIFlow/UIFlowElementReferencer).
class UIFlowElementReferencer : public engine::Object {
public:
    static UIFlowElementReferencer* Instance();

    IntStringListDictionary& References() { return references; }
    std::vector<ScrollableElementReference>& ScrollableElementReferences() {
        return scrollableElementReferences;
    }
    std::vector<std::string>& ScrollableReferences() { return _scrollableReferences; }
    std::vector<std::string>& SortedReferences() { return _sortedReferences; }

    const ScrollableElementReference* GetScrollableElementByName(
        const std::string& elementName) const;
    void AddReference(const std::string& uiFlowElementName, int32_t layer);
    void ModifyReference(const std::string& oldName, const std::string& newName, int32_t layer);
    /// Each layer's names sorted, one layer after the other, into the sorted list.
    void SortElements();

    std::vector<ScrollableElementReference> scrollableElementReferences;
    IntStringListDictionary references;

private:
    REFLECT(UIFlowElementReferencer);
    std::vector<std::string> _sortedReferences;
    std::vector<std::string> _scrollableReferences;
};

}  // namespace game::uiflow

#pragma once

#include <memory>
#include <string>

#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::ui {

class UIService;

/// What one request for a view asks: the template's address, whether a hidden view of this
/// kind is kept for the next request, and the four moments of its show and hide. A caller makes
/// one per request; the view keeps it while it lives. Each view kind derives its own `Config`.
class AAssetConfig {
public:
    virtual ~AAssetConfig() = default;
    /// Address of the prefab the view is made from, which also names a reusable view in the cache.
    virtual std::string TemplateAddress() const = 0;
    virtual bool IsReusable() const = 0;

    engine::Signal<> OnShowStarted;
    engine::Signal<> OnShowEnded;
    engine::Signal<> OnHideStarted;
    /// Raised once the view has been deactivated after its hide.
    engine::Signal<> OnHideEnded;
};

/// What every view is; views come out of the instantiator as this.
class IView {
public:
    virtual ~IView() = default;
};
/// The kinds a view can be placed as.
class IPage : public virtual IView {};
class IPopupStack : public virtual IView {};
class IPopupQueue : public virtual IView {};
class IHUD : public virtual IView {};

/// A view driven by the controllers of `UIService`. It is created deactivated (invisible,
/// letting taps through); `Show` activates it and plays its show animation, `Hide` plays the
/// hide animation and then deactivates it. `IsShown` turns true as a show begins and false as a
/// hide begins; a second `Show` or `Hide` does nothing. Main thread only.
class AUIView : public engine::Behaviour, public virtual IView {
public:
    /// Keeps the request and the service, then lets the view fill itself (`Initialize`).
    virtual void InternalInitialize(std::shared_ptr<AAssetConfig> config, UIService* service);
    virtual void Show();
    virtual void Hide();
    bool IsShown() const { return _isShown; }

    /// Filled in by the controller that hides the view, and called with it once the hiding
    /// animation is over.
    engine::Callback<void(AUIView&)> OnHidden;

    const std::shared_ptr<AAssetConfig>& BaseConfig() const { return baseConfig; }
    UIService* GetUIService() const { return uiService.Get(); }
    /// The request as the view's own configuration type, or null for another type.
    template <class C>
    C* ConfigAs() const {
        return dynamic_cast<C*>(baseConfig.get());
    }

protected:
    /// The creation handler: a loaded view starts deactivated.
    void Awake() override;
    virtual void Initialize() {}
    virtual void OnShowEnded();
    virtual void OnHideEnded();
    virtual void DoShowAnimation(engine::Callback<void()> onFinish) = 0;
    virtual void DoHideAnimation(engine::Callback<void()> onFinish) = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;

    engine::Ref<UIService> uiService;
    std::shared_ptr<AAssetConfig> baseConfig;

private:
    REFLECT(AUIView);
    bool _isShown = false;
};

}  // namespace pellwick::ui

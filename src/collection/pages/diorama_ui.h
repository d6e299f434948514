/*
 * Splits one frame of the diorama page into DioramaUI and five parts: its red dot, its animations,
 * its inputs, its look and its silhouettes. The parts take the frame's inventory as a shared
 * pointer through InitData, and those that need each other are joined there by plain pointers
 * gathered in the parameter structs. DioramaUI holds the parts, receives the taps and the calls
 * from the frame's clips, and keeps the routine whose running counts as a reveal. The parts
 * therefore have to exist first and be given their data before they can reach one another.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "collection/halloffame/hof_events.h"
#include "collection/halloffame/hof_inventories.h"
#include "collection/pages/diorama_scene.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
// Names are enough here, because the header holds these types only through pointers, references
// and engine::Ref. A source file that calls into them includes their own headers.
class SceneObject;
namespace animation {
class Animator;
}
namespace render {
class ParticleSystem;
}
}  // namespace engine
namespace engine::ui {
class Button;
class Canvas;
class Graphic;
class Image;
class RectTransform;
}  // namespace engine::ui
namespace game::uiflow {
class SoundManager;
}

namespace game {

class DioramaPage;
class DioramaUI;
class DioramaUIAnim;
class DioramaUIInputs;
class DioramaUINotif;
class DioramaUISilhouette;
class DioramaUIState;
class FrameItemResourceDisplayer;
class FramePlateUI;
class FrameRewardFocusResourceDisplayer;
class FrameRewardResourceDisplayer;
class HofManager;
class RedDotUI;
class SilhouetteUI;

namespace events {
class EventBus;
}

// Gathers what DioramaUIInputs::InitData needs under named fields, so one more dependency adds a
// field and leaves the signature alone. A pointer that the caller doesn't set stays null.
struct DioramaUIInputsParameters {
    std::shared_ptr<FrameInventory> frameInventoryParam;
    FrameItemResourceDisplayer* frameItemResourceDisplayerParam = nullptr;
    FrameRewardResourceDisplayer* frameRewardResourceDisplayerParam = nullptr;
    FrameRewardFocusResourceDisplayer* frameRewardFocusResourceDisplayerParam = nullptr;
    DioramaUIState* dioramaUIStateParam = nullptr;
    DioramaUISilhouette* dioramaUISilhouetteParam = nullptr;
};

// The look points to the silhouettes and the inputs, and both of those point back to it, so none
// of the three could take the others in a constructor. Handing the pointers over once all of them
// exist breaks that circle.
struct DioramaUIStateParameters {
    std::shared_ptr<FrameInventory> frameInventoryParam;
    engine::ui::Graphic* dioramaImageParam = nullptr;
    DioramaUISilhouette* dioramaUISilhouetteParam = nullptr;
    DioramaUIInputs* dioramaUIInputsParam = nullptr;
    DioramaUIAnim* dioramaUIAnimParam = nullptr;
};

struct DioramaUISilhouetteParameters {
    std::shared_ptr<FrameInventory> frameInventoryParam;
    // This pointer and the next lead to the caller's own containers, not to copies: a change made
    // on one side shows on the other, and the containers have to outlive the part that keeps the
    // pointers.
    std::vector<SilhouetteRef>* silhouetteRefsParam = nullptr;
    std::map<std::string, engine::Ref<SilhouetteUI>>* silhouetteUIsParam = nullptr;
    DioramaUI* dioramaUIParam = nullptr;
    DioramaUINotif* dioramaUINotifParam = nullptr;
    DioramaUIState* dioramaUIStateParam = nullptr;
    DioramaUIInputs* dioramaUIInputsParam = nullptr;
    HofManager* hofManagerParam = nullptr;
    uiflow::SoundManager* soundManagerParam = nullptr;
    events::EventBus* eventBusScriptableParam = nullptr;
};

/// The red dot of a frame: "NEW" the first time it shows, then how many of its silhouettes
/// wait to be revealed.
class DioramaUINotif : public engine::Behaviour {
public:
    void InitData(std::shared_ptr<FrameInventory> frame, HofManager* hof);
    void Init();
    void Reset();
    bool IsToNotify() const;
    void ShowRedDot();
    void HideRedDot();

    engine::Ref<RedDotUI> redDot;
    // Byte channels run from 0 to 255: 0xE8 is 232 and 0x3B is 59, which gives a strong red, and
    // the last value, 255, makes it fully opaque.
    engine::render::Color32 redDotColor{0xE8, 0x3B, 0x3B, 0xFF};

private:
    REFLECT(DioramaUINotif);

    std::shared_ptr<FrameInventory> FrameData;
    // A plain pointer neither keeps the manager alive nor notices its end, unlike the shared frame
    // above it.
    HofManager* _hofManager = nullptr;
};

/// The frame's animations: its controller's "IsObserving" and "IsRevealed", the clips whose
/// lengths time the page's moves and the reveal, and the reward icon animated at the reveal.
class DioramaUIAnim : public engine::Behaviour {
public:
    static constexpr float BEFORE_OPEN_RECIPE_DELAY = 0.17f;
    // Unlike the constexpr delay above, this one can be written at run time. It is static, so a
    // new value applies to every frame and not to one instance.
    static inline float BEFORE_REVEAL_DELAY = 1.5f;

    /// The controller's parameters.
    struct AnimatorParameter {
        // The text has to match the controller's parameter letter for letter, and the compiler
        // can't notice a misspelt one. Pass these constants to SetFrameAnimator and
        // GetFrameAnimator instead of writing the names out again.
        static constexpr const char* IsObserving = "IsObserving";
        static constexpr const char* IsRevealed = "IsRevealed";
    };

    void InitData(std::shared_ptr<FrameInventory> frame, engine::ui::Canvas* canvas);
    void Init();
    void Reset();
    void SetAnimatedImageReward(const IInventoryResource* resource);
    void SetIsObservingFrameAnimation(bool value);
    void SetIsRevealedFrameAnimation(bool value);
    void SetFrameAnimator(const char* parameter, bool value);
    /// Draws the frame above the others, then raises "IsObserving".
    void ObserveFrame();
    void RaiseCanvas(bool raised);
    float QuitObserveLength() const;
    float RevealLength() const;
    bool RevealAnim() const { return _revealAnim; }
    // Only stores the flag. It plays nothing and leaves the animator's own parameters as they are.
    void SetRevealAnim(bool value) { _revealAnim = value; }
    bool GetFrameAnimator(const char* parameter) const;

    engine::Ref<engine::animation::Animator> frameAnimator;
    std::string dioramaQuitObserve;
    std::string dioramaReveal;
    engine::Ref<engine::ui::Image> animatedRewardImage;

private:
    REFLECT(DioramaUIAnim);

    std::shared_ptr<FrameInventory> FrameData;
    bool _revealAnim = false;
    // Kept as a Ref although InitData takes a plain pointer, so that it can be tested before use.
    engine::Ref<engine::ui::Canvas> _dioramaUICanvas;
};

/// Which parts of a frame take input: the frame as a whole, its rewards, its silhouettes and
/// its plate.
class DioramaUIInputs : public engine::Behaviour {
public:
    void InitData(const DioramaUIInputsParameters& parameters);
    void Init();
    void Reset();
    // The two flags are separate choices: with unselectSilhouette false, a caller can ask for the
    // inputs to change while the current selection stays.
    void EnableInputs(bool value, bool unselectSilhouette);
    void EnableRewardInput(bool value);
    void EnableSilhouetteInputs(bool value, bool unselectSilhouette);
    // The owner is an argument for both adding and removing, because this part keeps no pointer to
    // its DioramaUI. Pass the same owner to both calls.
    void OnObserveButtonAddListener(DioramaUI* owner, bool listen);
    void OnFrameItemSelectedSubscribe(DioramaUI* owner, bool subscribe);

    bool InputIsEnable = false;
    engine::Ref<engine::ui::Button> observeButton;

private:
    REFLECT(DioramaUIInputs);

    std::shared_ptr<FrameInventory> FrameData;
    // The trailing underscore keeps the member apart from its type: spelt exactly alike, the
    // member would hide the type's name inside the class.
    FrameItemResourceDisplayer* FrameItemResourceDisplayer_ = nullptr;
    engine::Ref<FrameRewardResourceDisplayer> FrameRewardResourceDisplayer_;
    engine::Ref<FrameRewardFocusResourceDisplayer> FrameRewardFocusResourceDisplayer_;
    DioramaUIState* _dioramaUIState = nullptr;
    DioramaUISilhouette* _dioramaUISilhouette = nullptr;
    bool _observeListened = false;
};

/// The locked or revealed look of a frame, its plate and its reward displayers.
class DioramaUIState : public engine::Behaviour {
public:
    void InitData(const DioramaUIStateParameters& parameters);
    void Init();
    void Reset();
    void InitFrame();
    void InitFrameRewards(const std::shared_ptr<FrameInventory>& frame);
    // Each flag asks for one part to be brought up to date: true, false, false asks for the plate
    // alone.
    void UpdateRevealStateFromData(bool updateFramePlate, bool updateDioramaRevealState,
                                   bool updateFrameRewards);
    // Takes the state from the caller and not from the frame's data, so the look can be set on its
    // own while a reveal is still under way.
    void UpdateRevealState(bool revealed);
    void UpdateFramePlate();
    void UpdateFrameRewards();

    // This accessor and the two after it give null while their reference is empty, so callers test
    // the result.
    FramePlateUI* Plate() const { return framePlateUI.Get(); }
    FrameRewardResourceDisplayer* Reward() const { return frameRewardResourceDisplayer.Get(); }
    FrameRewardFocusResourceDisplayer* FocusReward() const {
        return frameRewardFocusResourceDisplayer.Get();
    }

    engine::Ref<FramePlateUI> framePlateUI;
    engine::Ref<engine::ui::Image> bgImage;
    // Typed as the base Behaviour, as is the raycaster below, so only what behaviours have in
    // common can be used through it without a cast.
    engine::Ref<engine::Behaviour> dioramaUIEffect;
    engine::Ref<engine::Behaviour> graphicRaycaster;
    std::string lockedBg;
    std::string unlockedBg;
    // Channels run from 0 to 1 here, not to 255: 0.45, 0.45 and 0.5 make a middle grey with a
    // slight blue tint, at full opacity.
    engine::render::Color lockedColor{0.45f, 0.45f, 0.5f, 1};
    engine::Ref<FrameRewardResourceDisplayer> frameRewardResourceDisplayer;
    engine::Ref<FrameRewardFocusResourceDisplayer> frameRewardFocusResourceDisplayer;
    /// The diorama's scene side, shaded grey until the frame is revealed.
    engine::Ref<CollectionSetDiorama> collectionSetDiorama;
    bool CachedRevealed = false;

private:
    REFLECT(DioramaUIState);

    std::shared_ptr<FrameInventory> FrameData;
    engine::ui::Graphic* _dioramaImage = nullptr;
    DioramaUISilhouette* _dioramaUISilhouette = nullptr;
    DioramaUIInputs* _dioramaUIInputs = nullptr;
    DioramaUIAnim* _dioramaUIAnim = nullptr;
};

/// Binds a frame's silhouettes to the views placed in its diorama, answers their taps, reveals
/// them one by one and keeps which one is selected, on the diorama and on the plate alike.
class DioramaUISilhouette : public engine::Behaviour {
public:
    void InitData(const DioramaUISilhouetteParameters& parameters);
    void Init();
    void InitSilhouettes();
    void Reset();
    // The view comes back through the reference and the return value tells whether the key had
    // one, so test it before using the view.
    bool TryGetSilhouetteFromId(const std::string& key, SilhouetteUI*& view) const;
    // Looks in the list handed in, not in one kept by this part. The result is a shared pointer,
    // so it stays valid after that list is gone.
    bool TryGetSilhouetteData(const SilhouetteRef& ref,
                              const std::vector<std::shared_ptr<SilhouetteInventory>>& silhouettes,
                              std::shared_ptr<SilhouetteInventory>& silhouette) const;
    void SilhouetteUIOnClick(SilhouetteUI* view, SilhouetteState state);
    void InfoSilhouette(SilhouetteUI& view);
    void RevealSilhouette(SilhouetteUI& view, bool dispatchEvent);
    void OnSilhouetteElementSelected(SilhouetteUI& view);
    void SelectSilhouette(bool value, const std::string& key);
    void UnselectCurrentSilhouette();
    void OpenSilhouetteInfoPopup(const std::shared_ptr<SilhouetteInventory>& silhouette);
    void HideAllSilhouettes();

    engine::SceneObject* SilhouetteHolder() const { return silhouetteHolder.Get(); }
    const std::map<std::string, engine::Ref<SilhouetteUI>>& SilhouetteUIById() const;
    const std::optional<std::string>& SelectedSilhouetteId() const { return _selectedSilhouetteId; }

    engine::Ref<engine::SceneObject> silhouetteHolder;

private:
    REFLECT(DioramaUISilhouette);

    std::vector<SilhouetteRef>* _silhouetteRefs = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> _silhouetteLinkedObjects;
    std::map<std::string, engine::Ref<SilhouetteUI>>* _silhouetteUIById = nullptr;
    std::shared_ptr<FrameInventory> FrameData;
    // Holds no value while nothing is selected, which keeps that case apart from an id that
    // happens to be an empty string. Test it before reading the id.
    std::optional<std::string> _selectedSilhouetteId;
    engine::Ref<DioramaUI> _dioramaUI;
    DioramaUINotif* _dioramaUINotif = nullptr;
    DioramaUIState* _dioramaUIState = nullptr;
    DioramaUIInputs* _dioramaUIInputs = nullptr;
    HofManager* _hofManager = nullptr;
    uiflow::SoundManager* _soundManager = nullptr;
    events::EventBus* _eventBusScriptable = nullptr;
};

/// One frame of a gallery on the diorama page: the diorama with its silhouettes, the plate,
/// the frame reward and a red dot, observed by a tap and revealed once every silhouette is.
/// Made by the frame loader, which hands it its frame and page.
class DioramaUI : public engine::Behaviour {
public:
    void Init(std::shared_ptr<FrameInventory> frame, DioramaPage* page);
    void Reset();
    void OnObserveButtonClick();
    void OnObserveButtonClickDispatchEvent(bool dispatchEvent);
    void OnObserveFrameNonAnimated(bool dispatchEvent);
    void OnObserveFrame(bool animate, bool dispatchEvent);
    void OnObserveButtonAddListener(bool listen);
    void OnQuitObserveFrame(OnQuitObserveFrameEvent event);
    void RevealFrame();
    void ReOpenConfig();
    void AddResourceAndAnalytics();
    void ReOpenAfterRewardPage();
    void OnFrameItemSelected(std::shared_ptr<SilhouetteInventory> silhouette);
    void ShowRedDot(bool show);
    bool IsToNotify() const;
    void InitDuplicate(const DioramaUI& other);
    void OnForceUpdate(DioramaUIForceUpdateEvent event);

    // Called from the frame's clips.
    void OnEndObserveFrame();
    void OnEndQuitObserveFrame();
    void OnEndRevealFrameSecondPart();
    void RevealBackground();
    void RevealBackgroundAnim();
    void ConfettiBurst();
    void PlayFrameDiscoverSound();
    void PlaySilhouetteRevealSound();
    void PlayNewAbilityJingleSound();
    void PlayNewAbilityTokenMovementSound();
    void PlayNewAbilityValidSound();
    void PlayFrameObservationOnSound();
    void PlayIconSnapSound();

    engine::ui::RectTransform* Holder() const { return holder.Get(); }
    // Returns a reference to the member, which can change when the frame is set anew or reset.
    // Copy the shared pointer to keep hold of the inventory beyond that.
    const std::shared_ptr<FrameInventory>& FrameData() const { return _frameData; }
    glm::vec2 InitialFramePos() const { return _initialFramePos; }
    DioramaUIAnim* Anim() const { return dioramaUIAnim.Get(); }
    DioramaUINotif* Notif() const { return dioramaUINotif.Get(); }
    DioramaUIInputs* Inputs() const { return dioramaUIInputs.Get(); }
    DioramaUIState* State() const { return dioramaUIState.Get(); }
    DioramaUISilhouette* Silhouettes() const { return dioramaUISilhouette.Get(); }
    // This is the live map and not a copy, so a caller that goes through it must not set off
    // anything that adds or removes silhouettes meanwhile.
    const std::map<std::string, engine::Ref<SilhouetteUI>>& SilhouetteUIById() const {
        return _silhouetteUisById;
    }
    // Follows the routine held in _sequence and nothing else: a routine kept anywhere else doesn't
    // count as a reveal.
    bool Revealing() const { return _sequence.IsRunning(); }
    void EnableRotation(bool value);

    engine::Ref<engine::ui::Canvas> dioramaUICanvas;
    engine::Ref<engine::ui::RectTransform> holder;
    engine::Ref<engine::ui::Graphic> dioramaImage;
    std::vector<engine::Ref<engine::render::ParticleSystem>> confettiParticleSystems;
    engine::Ref<DioramaUINotif> dioramaUINotif;
    engine::Ref<DioramaUIState> dioramaUIState;
    engine::Ref<DioramaUIAnim> dioramaUIAnim;
    engine::Ref<DioramaUIInputs> dioramaUIInputs;
    engine::Ref<DioramaUISilhouette> dioramaUISilhouette;
    engine::Ref<FrameItemResourceDisplayer> frameItemResourceDisplayer;
    engine::Ref<FrameRewardResourceDisplayer> frameRewardResourceDisplayer;
    engine::Ref<FrameRewardFocusResourceDisplayer> frameRewardFocusResourceDisplayer;
    std::vector<SilhouetteRef> silhouetteRefs;
    /// The drag over the picture that turns the diorama; live only while the frame is observed.
    engine::Ref<DioramaRotationInputController> rotationInput;
    // Listeners receive a shared pointer, so one that stores it keeps the frame's inventory alive.
    engine::Signal<std::shared_ptr<FrameInventory>> OnRevealFrame;

protected:
    void OnDestroy() override;

private:
    REFLECT(DioramaUI);

    // This routine and the two after it can pause between frames. Objects may be destroyed or
    // fields changed during a pause, so references need testing again after each wait.
    engine::Routine RevealSequence();
    engine::Routine SecondPartSequence();
    // The silhouette is taken by value so that the coroutine holds its own share of it. A
    // reference could dangle once the caller has returned and the routine resumes.
    engine::Routine FrameItemSequence(std::shared_ptr<SilhouetteInventory> silhouette);
    void ObserveSteps(bool raiseCanvasFirst, bool dispatchEvent);
    void Listen(bool on);

    // Keys are unique, so two silhouettes with the same id share one entry, and a loop over the
    // map runs in order of id, not in order of placement.
    std::map<std::string, engine::Ref<SilhouetteUI>> _silhouetteUisById;
    std::shared_ptr<FrameInventory> _frameData;
    glm::vec2 _initialFramePos{0, 0};
    engine::Ref<DioramaPage> _dioramaPage;
    bool _listening = false;
    engine::Routine _sequence;
};

}  // namespace game

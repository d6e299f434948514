#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "services/consent/consent_storage.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine

namespace pellwick::gdpr {
class GDPRManager;
struct PurposeConfig;
}  // namespace pellwick::gdpr

// The game's own consent popup: three pages (a short notice, the purposes, the partners of one
// purpose), whose texts come from the "GDPR" settings asset in the player's language. Named
// in their own namespace, apart from the flow's screens of the same names.
namespace pellwick::gdpr::pellwick_popup {

class GdprPopupBehaviour;
class MainPage;

/// The answer of the popup: a value per purpose id, in the purposes' order.
using ConsentAnswer = consent::ConsentMap;

enum class PageName : int32_t { FirstPage = 0, MainPage = 1, Partners = 2 };

/// A label whose text is the translation of a key.
struct LocalizedText {
    engine::Ref<engine::ui::Text> TextLabel;
    std::string TextKey;
};

/// Relays out its rectangle over the next two frames, once the texts inside have their sizes.
class ContentSizeManager : public engine::Behaviour {
public:
    void ForceResize();

private:
    REFLECT(ContentSizeManager);
    engine::Task<void> Relayout();
    std::optional<engine::Task<void>> _running;
};

/// The base of the popup's pages: the translated labels, the body whose words become links to
/// the terms and the privacy policy, and the scroll position. Clicks on the body open the
/// link under the pointer.
class AbstractPage : public engine::Behaviour, public engine::ui::PointerClickHandler {
public:
    static constexpr const char* TermsKey = "terms";
    static constexpr const char* PrivacyPolicyKey = "privacy";

    void OnPointerClick(const engine::ui::PointerEvent& event) override;
    virtual void Init(GdprPopupBehaviour* mainBehaviour, const std::any& data);
    virtual void UpdateData(const std::any&) {}
    bool AlreadyInitialized() const { return _alreadyInitialized; }

protected:
    GdprPopupBehaviour* MainBehaviour = nullptr;
    std::vector<LocalizedText> LocalizedTexts;
    engine::Ref<engine::ui::Text> BodyLabel;
    std::vector<engine::Ref<engine::ui::Text>> PageTexts;
    engine::Ref<engine::ui::ScrollView> VerticalScrollbar;

private:
    REFLECT(AbstractPage);
    engine::Task<void> ScrollToTopNextFrame();
    bool _alreadyInitialized = false;
};

/// The first page: the notice, accept all, or customise.
class FirstPage : public AbstractPage {
public:
    void Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) override;
    void AcceptAll();
    void CustomizeConsent();

private:
    REFLECT(FirstPage);
    engine::Task<void> ResizeNextFrame();
    engine::Ref<ContentSizeManager> contentSizeManager;
    engine::Ref<engine::SceneObject> goToDetails;
};

/// One purpose of the main page: its toggle (or its legitimate-interest label when the
/// purpose is mandatory) and its description, opened by its arrow.
class PurposeBehaviour : public engine::Behaviour {
public:
    void Init(MainPage* page, const PurposeConfig* purpose, int storedValue);
    void ClickOnArrow();
    void ClickOnToggle();
    void ClickOnPartners();
    /// 2 for a mandatory purpose, else 1 or 0 by the toggle.
    int GetConsent() const;
    void SetToggle(bool on);
    const std::string& Id() const { return _id; }
    bool ToggleIsOn() const { return _defaultConsent; }
    bool DescriptionOpened() const { return _descriptionOpened; }
    const std::vector<engine::Ref<engine::ui::Text>>& PurposeTexts() const { return _purposeTexts; }

protected:
    void Awake() override;

private:
    REFLECT(PurposeBehaviour);
    void ShowToggle();

    // The row's buttons call its handlers from code: a copied row is renamed, so a binding by
    // name would not find it.
    engine::Ref<engine::ui::Button> arrowButton;
    engine::Ref<engine::ui::Button> toggleButton;
    engine::Ref<engine::ui::Button> partnersButton;

    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Text> descriptionLabel;
    engine::Ref<engine::ui::Text> partnersLabel;
    engine::Ref<engine::ui::Text> legitimateInterestLabel;
    engine::Ref<engine::SceneObject> toggleOn;
    engine::Ref<engine::SceneObject> toggleOff;
    engine::Ref<engine::SceneObject> toggleHolder;
    engine::Ref<engine::SceneObject> arrowUp;
    engine::Ref<engine::SceneObject> arrowDown;
    std::vector<engine::Ref<engine::ui::Text>> _purposeTexts;
    bool _defaultConsent = false;
    bool _descriptionOpened = false;
    std::string _id;
    MainPage* _mainPage = nullptr;
    const PurposeConfig* _purposeConfig = nullptr;
};

/// The purposes, non-mandatory first, with accept all and confirm.
class MainPage : public AbstractPage {
public:
    void Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) override;
    void AcceptAll();
    void ValidateChoices();
    void OpenPartners(const PurposeConfig& purpose);
    void RelayoutContent();
    const std::vector<engine::Ref<PurposeBehaviour>>& Purposes() const {
        return _purposeBehaviours;
    }

private:
    REFLECT(MainPage);
    void SpawnPurposes(const ConsentAnswer* stored);
    ConsentAnswer BuildAnswer() const;
    engine::Task<void> CloseAfterAcceptAll(ConsentAnswer answer);

    engine::Ref<ContentSizeManager> Content;
    engine::Ref<PurposeBehaviour> purposeTemplate;
    engine::Ref<engine::SceneObject> BotHolder;
    engine::Ref<engine::SceneObject> BotHolderLat;
    std::vector<engine::Ref<PurposeBehaviour>> _purposeBehaviours;
};

/// One partner of the partners page, with the link to its privacy policy.
class PartnerLineBehaviour : public engine::Behaviour {
public:
    void Init(const std::string& name, const std::string& url);
    void ClickOnLink();
    const std::string& PartnerUrl() const { return _partnerUrl; }
    const engine::Ref<engine::ui::Text>& LinkLabel() const { return LinkToUrlLabel; }

protected:
    void Awake() override;

private:
    REFLECT(PartnerLineBehaviour);
    engine::Ref<engine::ui::Button> linkButton;
    engine::Ref<engine::ui::Text> partnerNameLabel;
    engine::Ref<engine::ui::Text> LinkToUrlLabel;
    std::string _partnerUrl;
};

/// The partners of one purpose; the data is their names.
class PartnersPage : public AbstractPage {
public:
    void Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) override;
    void UpdateData(const std::any& data) override;
    void ClosePage();
    std::vector<engine::Ref<PartnerLineBehaviour>> Lines() const;

private:
    REFLECT(PartnersPage);
    engine::Ref<PartnerLineBehaviour> partnerLineTemplate;
    engine::Ref<engine::SceneObject> partnersParent;
    engine::Ref<ContentSizeManager> contentScrollView;
    std::vector<engine::Ref<engine::SceneObject>> _lines;
};

/// The popup's root: switches its pages and hands the answer on when it closes.
class GdprPopupBehaviour : public engine::Behaviour {
public:
    engine::Signal<const ConsentAnswer&>& OnClosed() { return _onClosed; }

    void DisplayPopup(GDPRManager* manager, consent::ConsentStorage* storage);
    void DisplayFirstPage() { SwitchPage(PageName::FirstPage, {}); }
    void DisplayMainPage();
    void DisplayPartnersPage(const std::any& data) { SwitchPage(PageName::Partners, data); }
    void SwitchPage(PageName page, const std::any& data);
    void ClosePopup(const ConsentAnswer& answer) { _onClosed.Invoke(answer); }

    consent::ConsentStorage* ConsentStorage() const { return _consentStorage; }
    AbstractPage* Page(PageName page) const;

private:
    REFLECT(GdprPopupBehaviour);
    engine::Signal<const ConsentAnswer&> _onClosed;
    std::vector<engine::Ref<AbstractPage>> _pages;
    consent::ConsentStorage* _consentStorage = nullptr;
    GDPRManager* _gdprManager = nullptr;
};

}  // namespace pellwick::gdpr::pellwick_popup

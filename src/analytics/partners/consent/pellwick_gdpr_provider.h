#pragma once

#include <optional>
#include <string>

#include "analytics/partners/consent/gdpr_manager.h"
#include "analytics/partners/consent/gdpr_popup.h"
#include "engine/async/completion_source.h"
#include "engine/object/object.h"

namespace pellwick::gdpr::pellwick_popup {

class PellwickGdprProvider;

/// How the player closed the own popup: everything at once, or purpose by purpose.
enum class PellwickCMPUserInteraction : int32_t { AcceptAll = 0, Granular = 1 };

/// Puts the own popup on screen and hands its answer back. At most one popup is shown: a
/// request while one is open shares its answer.
class GdprPellwickPopupController : public engine::Object {
public:
    /// Where the layouts lie, by address, before their names.
    static constexpr const char* LAYOUT_FOLDER = "analytics/partners/consent/GDPRInternal/";

    GdprPellwickPopupController(GDPRManager* manager, PellwickGdprProvider* provider)
        : _gdprManager(manager), _provider(provider) {}

    /// The answer of the popup, or none when its layout is missing.
    engine::Task<std::optional<ConsentAnswer>> ShowPopup(std::string location);
    void Close(const ConsentAnswer& answer);
    /// Shows the popup and has the provider store its answer; the first display is recorded
    /// in the first-open flow, answered or not.
    engine::Task<void> ShowAndStore(std::string location, bool firstOpen);
    /// "GDPR_LAYOUT_Portrait" or "GDPR_LAYOUT_Landscape" by the screen's orientation.
    static std::string GetNoticeName();
    static bool IsPortrait();

    GdprPopupBehaviour* Popup() const { return _gdprPopupBehaviour.Get(); }

private:
    REFLECT(GdprPellwickPopupController);
    engine::Task<void> CloseRoutine(ConsentAnswer answer);

    GDPRManager* _gdprManager;
    PellwickGdprProvider* _provider;
    engine::Ref<GdprPopupBehaviour> _gdprPopupBehaviour;
    engine::Ref<engine::SceneObject> _gdprObject;
    std::optional<engine::CompletionSource<std::optional<ConsentAnswer>>> _popupDisplayTcs;
};

/// The consent provider of the game's own three-page popup, which stores one value per
/// purpose in the consent storage's boolean mode.
class PellwickGdprProvider : public AGdprProvider {
public:
    PellwickGdprProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                         backend::connectivity::OnlineCheckerService* onlineChecker);
    ~PellwickGdprProvider() override;

    std::string ProviderName() const override { return "Pellwick CMP"; }
    std::string NoticeVersion() const override { return "Internal"; }
    void SetNoticeVersion(std::string) override {}
    std::string NoticeId() const override { return _noticeId; }
    void SetNoticeId(std::string id) override { _noticeId = std::move(id); }
    consent::ConsentModeType ConsentMode() const override {
        return consent::ConsentModeType::Boolean;
    }
    engine::Task<bool> Init() override { return engine::Task<bool>::FromResult(true); }
    engine::Task<void> ShowFirstOpenPopup() override;
    engine::Task<void> ShowPopup(std::string location) override;
    engine::Task<bool> NeedsFirstPopup() override {
        return engine::Task<bool>::FromResult(ConsentStorage->NeedsStartPopup());
    }
    void AppendClosePopupAnalyticsParameters(
        analytics::AnalyticsParameters& parameters,
        const std::function<void(analytics::AnalyticsParameters&)>& yield) override;

    /// Merges the answer into the storage and has the manager upload it.
    void SetUserConsent(const ConsentAnswer& answer, const std::string& language);
    static PellwickCMPUserInteraction GetUserInteraction(const ConsentAnswer& answer);

    GdprPellwickPopupController& Controller() { return *_popupController; }

private:
    friend class GdprPellwickPopupController;
    static std::string Language();

    std::string _noticeId;
    engine::Owned<GdprPellwickPopupController> _popupController;
};

}  // namespace pellwick::gdpr::pellwick_popup

/*
 * Stands in for a consent popup with a fixed answer. Popup requests complete at once, the first
 * popup is reported as not needed, and Init puts the answer chosen by the test flow on the shared
 * storage, so that answer is in place only after Init has run.
 */
#pragma once

#include "analytics/partners/consent/gdpr_manager.h"

namespace pellwick::gdpr::override_consent {

/// The consent flow of a test campaign: shows nothing, stores nothing, and makes every consent
/// query of the storage answer yes (or no) until the storage is reset.
class OverrideConsentProvider : public AGdprProvider {
public:
    OverrideConsentProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                            backend::connectivity::OnlineCheckerService* onlineChecker,
                            ConsentTestFlow testFlow)
        : AGdprProvider(manager, storage, onlineChecker), _testFlow(testFlow) {
        // Called from this constructor's body because virtual calls made while the base is being
        // built would not reach the overrides below.
        ApplyConsentMode();
    }

    std::string ProviderName() const override { return "OverrideConsent"; }
    std::string NoticeVersion() const override { return _noticeVersion; }
    void SetNoticeVersion(std::string version) override { _noticeVersion = std::move(version); }
    std::string NoticeId() const override { return _noticeId; }
    void SetNoticeId(std::string id) override { _noticeId = std::move(id); }
    consent::ConsentModeType ConsentMode() const override {
        return consent::ConsentModeType::Boolean;
    }
    engine::Task<bool> Init() override;
    engine::Task<void> ShowFirstOpenPopup() override { return engine::Task<void>::FromResult(); }
    engine::Task<void> ShowPopup(std::string) override { return engine::Task<void>::FromResult(); }
    engine::Task<bool> NeedsFirstPopup() override { return engine::Task<bool>::FromResult(false); }
    // Leaves the callback uncalled, so no parameter set is produced.
    void AppendClosePopupAnalyticsParameters(
        analytics::AnalyticsParameters&,
        const std::function<void(analytics::AnalyticsParameters&)>&) override {}

private:
    ConsentTestFlow _testFlow;
    // Held only to be handed back; no method here acts on either value.
    std::string _noticeVersion;
    std::string _noticeId;
};

}  // namespace pellwick::gdpr::override_consent

/*
 * Turns the two no-popup test flows into a fixed answer on the storage; with another flow value
 * the storage keeps its current setting.
 */
#include "analytics/partners/consent/override_consent_provider.h"

namespace pellwick::gdpr::override_consent {

engine::Task<bool> OverrideConsentProvider::Init() {
    if (_testFlow == ConsentTestFlow::NoPopupWithConsent) ConsentStorage->testFlowHasConsent = true;
    if (_testFlow == ConsentTestFlow::NoPopupWithoutConsent)
        ConsentStorage->testFlowHasConsent = false;
    return engine::Task<bool>::FromResult(true);
}

}  // namespace pellwick::gdpr::override_consent

/*
 * Holds the review facility in use and the desktop's fallback, which opens the store page and
 * reports whether that worked.
 */
#include "platform/store_review.h"

#include "engine/app/url_opener.h"
#include "engine/base/log.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "StoreReview";

std::unique_ptr<StoreReview>& Installed() {
    static std::unique_ptr<StoreReview> review;
    return review;
}

}  // namespace

// Failed shares the last return with values outside the enumeration.
std::string_view NameOf(ReviewOutcome outcome) {
    switch (outcome) {
        case ReviewOutcome::PromptShown:
            return "prompt shown";
        case ReviewOutcome::StorePageOpened:
            return "store page opened";
        case ReviewOutcome::Failed:
            break;
    }
    return "failed";
}

StoreReview::~StoreReview() = default;

StoreReview& StoreReview::Current() {
    if (const std::unique_ptr<StoreReview>& review = Installed()) return *review;
    return DesktopStoreReview::Desktop();
}

// Destroys the facility installed before, so a reference taken earlier from Current() must not be
// used afterwards.
void StoreReview::Install(std::unique_ptr<StoreReview> review) {
    Installed() = std::move(review);
}

DesktopStoreReview& DesktopStoreReview::Desktop() {
    static DesktopStoreReview review;
    return review;
}

// The address is recorded before the attempt, so Requests() also lists pages that could not be
// opened.
ReviewOutcome DesktopStoreReview::RequestReview(const std::string& storePageUrl) {
    _requests.push_back(storePageUrl);
    if (!engine::UrlOpener::Open(storePageUrl)) {
        engine::Log::Warning("Cannot open the store page \"" + storePageUrl + "\" for a review",
                             kEmitter);
        return ReviewOutcome::Failed;
    }
    engine::Log::Info("opened the store page " + storePageUrl + " for a review", kEmitter);
    return ReviewOutcome::StorePageOpened;
}

}  // namespace platform

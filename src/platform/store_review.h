#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What the platform did with a request for a review.
enum class ReviewOutcome : int32_t {
    /// The platform's own review prompt was shown.
    PromptShown = 0,
    /// The game's page in the store was opened instead.
    StorePageOpened = 1,
    /// Neither could be shown.
    Failed = 2,
};

std::string_view NameOf(ReviewOutcome outcome);

/// Asks the player to rate the game in its store: the platform's in-app review prompt where it
/// has one, else, and whenever that prompt cannot be shown, the game's page in the store. The
/// platform never says whether the player actually rated. Main thread only.
class StoreReview {
public:
    virtual ~StoreReview();

    /// The facility in use: the one installed, else the desktop's.
    static StoreReview& Current();
    /// Puts `review` in use; null goes back to the desktop's.
    static void Install(std::unique_ptr<StoreReview> review);

    /// `storePageUrl` is the game's page in the store, opened when no prompt can be shown.
    virtual ReviewOutcome RequestReview(const std::string& storePageUrl) = 0;

protected:
    StoreReview() = default;
};

/// The desktop has no review prompt: it opens the store page's address with the desktop's
/// opener (`engine::UrlOpener`, which tests replace), and keeps each address it was asked to
/// open, in order.
class DesktopStoreReview final : public StoreReview {
public:
    /// The desktop's review in this process, whether or not it is the one in use.
    static DesktopStoreReview& Desktop();

    ReviewOutcome RequestReview(const std::string& storePageUrl) override;

    const std::vector<std::string>& Requests() const { return _requests; }
    /// Forgets the requests (tests).
    void Reset() { _requests.clear(); }

private:
    std::vector<std::string> _requests;
};

}  // namespace platform

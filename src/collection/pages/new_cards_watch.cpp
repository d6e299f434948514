/*
 * Runs visibility checks on a page's cards, first after a short delay and then from scrolling.
 * Start schedules the first look, and only that look registers the scroll event, so scrolling
 * earlier triggers nothing.
 */
#include "collection/pages/new_cards_watch.h"

#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace game {
namespace {

/// How far the list scrolls between two looks, in canvas units.
constexpr float SCROLL_STEP = 250;
/// The first look waits for the opening's layout to settle.
constexpr double FIRST_LOOK_DELAY = 0.3;

}  // namespace

// The delayed look captures `this`, so it must be stopped before the watch goes.
NewCardsWatch::~NewCardsWatch() { Forget(); }

void NewCardsWatch::Start(engine::Object& page, uiflow::VisibilityChecker::Provider cards,
                          engine::ui::ScrollView* scroll) {
    if (!_checker) {
        _checker = std::make_unique<uiflow::ScrollViewVisibilityChecker>(std::move(cards), scroll,
                                                                         SCROLL_STEP);
    }
    _watching = true;
    // A quick reopening replaces the pending look, leaving just one.
    if (_firstLook) _firstLook->StopNow();
    _firstLook = pellwick::legacy::Sequence::Run(
        [this, owner = engine::Ref<engine::Object>(&page)] {
            // The page holds the watch, so it is tested before `this` is touched.
            if (owner) Look();
        },
        FIRST_LOOK_DELAY);
}

void NewCardsWatch::Look() {
    if (!_watching || !_checker) return;
    _checker->RegisterScrollEvent();
    _checker->CheckVisibilityAndUpdateScrollPos();
}

void NewCardsWatch::Stop() {
    _watching = false;
    if (_firstLook) _firstLook->StopNow();
    if (_checker) _checker->UnregisterScrollEvent();
}

void NewCardsWatch::Forget() {
    Stop();
    _checker.reset();
}

}  // namespace game

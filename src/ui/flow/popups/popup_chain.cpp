/*
 * Keeps one process-wide list of popup offers, filled by static initializers through the
 * registration macros, and hands it out stage by stage. Both ways of adding go through Insert,
 * which refuses a clash, so that Of can sort a stage by priority alone. The stamp and the walk are
 * function pointers that the home page's chain installs; while they are null, StampPopup and
 * OfferNext do nothing.
 */
#include "ui/flow/popups/popup_chain.h"

#include "engine/base/stable_sort.h"
#include <stdexcept>
#include <string>

namespace game::uiflow {
namespace {

// A function-local static is built at its first use, so an offer registered by another source's
// initializer finds the list ready in whatever order the sources start.
std::vector<PopupChain::Entry>& Entries() {
    static std::vector<PopupChain::Entry> entries;
    return entries;
}

PopupChain::Stamp& CurrentStamp() {
    static PopupChain::Stamp stamp = nullptr;
    return stamp;
}

PopupChain::Walk& CurrentWalk() {
    static PopupChain::Walk walk = nullptr;
    return walk;
}

// Two offers at 500 may stand in Middle and Last, but not both in Middle.
void Insert(const PopupChain::Entry& entry) {
    for (const PopupChain::Entry& other : Entries()) {
        if (other.stage == entry.stage && other.priority == entry.priority) {
            throw std::logic_error("the home popups \"" + std::string(other.name) + "\" and \"" +
                                   std::string(entry.name) + "\" share a stage and a priority");
        }
    }
    Entries().push_back(entry);
}

}  // namespace

void PopupChain::Add(Stage stage, int32_t priority, std::string_view name, Offer offer) {
    Insert(Entry{stage, priority, name, offer, nullptr});
}

void PopupChain::AddAwaited(int32_t priority, std::string_view name, AwaitedOffer offer) {
    Insert(Entry{Stage::Awaited, priority, name, nullptr, offer});
}

std::vector<PopupChain::Entry> PopupChain::Of(Stage stage) {
    std::vector<Entry> found;
    for (const Entry& entry : Entries()) {
        if (entry.stage == stage) found.push_back(entry);
    }
    // Priorities are unique within a stage, so this order is total.
    engine::StableSort(found,
                       [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    return found;
}

void PopupChain::StampPopup() {
    if (CurrentStamp()) CurrentStamp()();
}

void PopupChain::SetStamp(Stamp stamp) { CurrentStamp() = stamp; }

void PopupChain::OfferNext() {
    if (CurrentWalk()) CurrentWalk()();
}

void PopupChain::SetWalk(Walk walk) { CurrentWalk() = walk; }

}  // namespace game::uiflow

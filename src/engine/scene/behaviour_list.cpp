#include "engine/scene/behaviour_list.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/base/log.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace {

struct Entry {
    Ref<Behaviour> behaviour;
    int order;
    uint64_t sequence;
};

struct Lists {
    std::vector<Entry> live;  // by order, then sequence, once `Order` has run
    std::vector<Ref<Behaviour>> unstarted;
    uint64_t nextSequence = 1;
    int running = 0;
    size_t holes = 0;   // entries of behaviours that left, skipped until compacted
    size_t sorted = 0;  // the entries in order from the first; those after were appended
};

Lists& TheLists() {
    static Lists* lists = new Lists();
    return *lists;
}

bool Before(const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
}

// Puts appended entries in their places: (order, sequence) is a total order.
void Order() {
    Lists& lists = TheLists();
    if (lists.running > 0 || lists.sorted == lists.live.size()) return;
    const auto middle = lists.live.begin() + std::ptrdiff_t(lists.sorted);
    std::sort(middle, lists.live.end(), Before);
    std::vector<Entry> merged;
    merged.reserve(lists.live.size());
    std::merge(lists.live.begin(), middle, middle, lists.live.end(), std::back_inserter(merged),
               Before);
    lists.live.swap(merged);
    lists.sorted = lists.live.size();
}

template <class Call>
void Guarded(Behaviour& behaviour, const char* what, Call&& call) {
    try {
        call();
    } catch (...) {
        Log::CurrentException(behaviour.GetType().Name() + "." + what);
    }
}

// An entry stands for its behaviour while the behaviour is live under the entry's sequence: one
// that left (and maybe joined again under a new sequence) leaves a stale entry behind.
Behaviour* Current(const Entry& entry) {
    Behaviour* behaviour = entry.behaviour.Get();
    return behaviour && behaviour->ListSequence() == entry.sequence ? behaviour : nullptr;
}

// Once the stale entries outnumber the live ones they go, in one pass: leaving stays linear in
// the behaviours that leave, however many go at once.
void Compact(bool always = false) {
    Lists& lists = TheLists();
    if (lists.running > 0 || lists.holes == 0) return;
    if (!always && lists.holes * 2 < lists.live.size()) return;
    Order();
    std::erase_if(lists.live, [](const Entry& entry) { return !Current(entry); });
    lists.holes = 0;
    lists.sorted = lists.live.size();
}

template <class Visit>
void ForEachLive(Visit&& visit) {
    Lists& lists = TheLists();
    Order();
    ++lists.running;
    // Behaviours enabled during the walk join from the next frame; those removed are skipped.
    const size_t end = lists.live.size();
    for (size_t i = 0; i < end && i < lists.live.size(); ++i) {
        Behaviour* behaviour = Current(lists.live[i]);
        if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
        visit(*behaviour);
    }
    --lists.running;
    Compact();
}

}  // namespace

void BehaviourList::Add(Behaviour* behaviour) {
    Lists& lists = TheLists();
    const Entry entry{Ref<Behaviour>(behaviour), behaviour->GetType().ExecutionOrder(),
                      lists.nextSequence++};
    behaviour->_listSequence = entry.sequence;
    // Appended, and put in order before the next walk: a screen that enables thousands of
    // behaviours at once sorts them once rather than shifting the list for each.
    if (lists.sorted == lists.live.size() && !lists.live.empty() &&
        !Before(entry, lists.live.back()))
        ++lists.sorted;
    lists.live.push_back(entry);
    if (!behaviour->_started) lists.unstarted.push_back(Ref<Behaviour>(behaviour));
}

void BehaviourList::Remove(Behaviour* behaviour) {
    if (behaviour->_listSequence == 0) return;
    behaviour->_listSequence = 0;
    ++TheLists().holes;
    Compact();
}

void BehaviourList::RunStarts() {
    Lists& lists = TheLists();
    Compact(true);
    Order();
    while (!lists.unstarted.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(lists.unstarted);
        for (const Ref<Behaviour>& ref : batch) {
            Behaviour* behaviour = ref.Get();
            if (!behaviour || behaviour->_started) continue;
            if (!behaviour->IsActiveAndEnabled()) {
                continue;  // it joins the list again when enabled
            }
            behaviour->_started = true;
            Guarded(*behaviour, "Start", [&] { behaviour->Start(); });
        }
    }
}

void BehaviourList::Run(BehaviourPhase phase) {
    ForEachLive([phase](Behaviour& behaviour) {
        if (!behaviour._started) return;
        switch (phase) {
            case BehaviourPhase::FixedUpdate:
                Guarded(behaviour, "FixedUpdate", [&] { behaviour.FixedUpdate(); });
                break;
            case BehaviourPhase::Update:
                Guarded(behaviour, "Update", [&] { behaviour.Update(); });
                break;
            case BehaviourPhase::LateUpdate:
                Guarded(behaviour, "LateUpdate", [&] { behaviour.LateUpdate(); });
                break;
        }
    });
}

void BehaviourList::SendFocus(bool focused) {
    ForEachLive([focused](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationFocus", [&] { behaviour.OnApplicationFocus(focused); });
    });
}

void BehaviourList::SendPause(bool paused) {
    ForEachLive([paused](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationPause", [&] { behaviour.OnApplicationPause(paused); });
    });
}

void BehaviourList::SendQuit() {
    ForEachLive([](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationQuit", [&] { behaviour.OnApplicationQuit(); });
    });
}

size_t BehaviourList::Count() { return TheLists().live.size() - TheLists().holes; }

}  // namespace engine

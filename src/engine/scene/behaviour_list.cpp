#include "engine/scene/behaviour_list.h"

#include <algorithm>
#include <array>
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

// The live behaviours that take one callback: a behaviour is in the list of each callback its
// class overrides, so a walk never visits one that would do nothing.
struct CallList {
    std::vector<Entry> live;  // by order, then sequence, once `Order` has run
    size_t holes = 0;         // entries of behaviours that left, skipped until compacted
    size_t sorted = 0;        // the entries in order from the first; those after were appended
};

struct Lists {
    std::array<CallList, kBehaviourCalls> calls;
    std::vector<Ref<Behaviour>> unstarted;
    // The room of the last batch started, handed back to `unstarted` at the next: behaviours
    // enabled for the first time then wait in kept room rather than in a new list each frame.
    std::vector<Ref<Behaviour>> startedRoom;
    uint64_t nextSequence = 1;
    size_t liveCount = 0;
    int running = 0;
};

Lists& TheLists() {
    static Lists* lists = [] {
        auto* made = new Lists();
        // Room for a screen's worth of behaviours enabled in one frame, kept from the start: a
        // popup opened at a busy moment waits for its starts without growing the list.
        made->unstarted.reserve(512);
        made->startedRoom.reserve(512);
        return made;
    }();
    return *lists;
}

bool Before(const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
}

bool Takes(uint8_t calls, int call) { return (calls >> call) & 1u; }

// Puts appended entries in their places: (order, sequence) is a total order.
void Order(CallList& list) {
    if (TheLists().running > 0 || list.sorted == list.live.size()) return;
    const auto middle = list.live.begin() + std::ptrdiff_t(list.sorted);
    std::sort(middle, list.live.end(), Before);
    std::vector<Entry> merged;
    merged.reserve(list.live.size());
    std::merge(list.live.begin(), middle, middle, list.live.end(), std::back_inserter(merged),
               Before);
    list.live.swap(merged);
    list.sorted = list.live.size();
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
void Compact(CallList& list, bool always = false) {
    if (TheLists().running > 0 || list.holes == 0) return;
    if (!always && list.holes * 2 < list.live.size()) return;
    Order(list);
    std::erase_if(list.live, [](const Entry& entry) { return !Current(entry); });
    list.holes = 0;
    list.sorted = list.live.size();
}

template <class Visit>
void ForEachLive(BehaviourCall call, Visit&& visit) {
    Lists& lists = TheLists();
    CallList& list = lists.calls[size_t(call)];
    Order(list);
    ++lists.running;
    // Behaviours enabled during the walk join from the next frame; those removed are skipped.
    const size_t end = list.live.size();
    for (size_t i = 0; i < end && i < list.live.size(); ++i) {
        Behaviour* behaviour = Current(list.live[i]);
        if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
        visit(*behaviour);
    }
    --lists.running;
    for (CallList& each : lists.calls) Compact(each);
}

BehaviourCall CallOf(BehaviourPhase phase) {
    switch (phase) {
        case BehaviourPhase::FixedUpdate:
            return BehaviourCall::FixedUpdate;
        case BehaviourPhase::Update:
            return BehaviourCall::Update;
        case BehaviourPhase::LateUpdate:
            break;
    }
    return BehaviourCall::LateUpdate;
}

}  // namespace

void BehaviourList::Add(Behaviour* behaviour) {
    Lists& lists = TheLists();
    const TypeInfo& type = behaviour->GetType();
    const Entry entry{Ref<Behaviour>(behaviour), type.ExecutionOrder(), lists.nextSequence++};
    behaviour->_listSequence = entry.sequence;
    behaviour->_listCalls = type.BehaviourCalls();
    ++lists.liveCount;
    for (int call = 0; call < kBehaviourCalls; ++call) {
        if (!Takes(behaviour->_listCalls, call)) continue;
        CallList& list = lists.calls[size_t(call)];
        // Appended, and put in order before the next walk: a screen that enables thousands of
        // behaviours at once sorts them once rather than shifting the list for each.
        if (list.sorted == list.live.size() && !list.live.empty() &&
            !Before(entry, list.live.back()))
            ++list.sorted;
        list.live.push_back(entry);
    }
    if (!behaviour->_started) lists.unstarted.push_back(Ref<Behaviour>(behaviour));
}

void BehaviourList::Remove(Behaviour* behaviour) {
    if (behaviour->_listSequence == 0) return;
    Lists& lists = TheLists();
    behaviour->_listSequence = 0;
    --lists.liveCount;
    for (int call = 0; call < kBehaviourCalls; ++call) {
        if (!Takes(behaviour->_listCalls, call)) continue;
        CallList& list = lists.calls[size_t(call)];
        ++list.holes;
        Compact(list);
    }
    behaviour->_listCalls = 0;
}

void BehaviourList::RunStarts() {
    Lists& lists = TheLists();
    for (CallList& list : lists.calls) {
        Compact(list, true);
        Order(list);
    }
    while (!lists.unstarted.empty()) {
        // A start may enable behaviours that join `unstarted` again, or run starts itself: the
        // batch is this call's own, and only its room goes back.
        std::vector<Ref<Behaviour>> batch = std::move(lists.startedRoom);
        batch.clear();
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
        batch.clear();
        if (batch.capacity() > lists.startedRoom.capacity()) lists.startedRoom.swap(batch);
    }
}

void BehaviourList::Run(BehaviourPhase phase) {
    ForEachLive(CallOf(phase), [phase](Behaviour& behaviour) {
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
    ForEachLive(BehaviourCall::Focus, [focused](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationFocus", [&] { behaviour.OnApplicationFocus(focused); });
    });
}

void BehaviourList::SendPause(bool paused) {
    ForEachLive(BehaviourCall::Pause, [paused](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationPause", [&] { behaviour.OnApplicationPause(paused); });
    });
}

void BehaviourList::SendQuit() {
    ForEachLive(BehaviourCall::Quit, [](Behaviour& behaviour) {
        Guarded(behaviour, "OnApplicationQuit", [&] { behaviour.OnApplicationQuit(); });
    });
}

size_t BehaviourList::Count() { return TheLists().liveCount; }

size_t BehaviourList::Takers(BehaviourCall call) {
    const CallList& list = TheLists().calls[size_t(call)];
    return list.live.size() - list.holes;
}

}  // namespace engine

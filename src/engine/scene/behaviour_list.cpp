#include "engine/scene/behaviour_list.h"

#include <algorithm>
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
    std::vector<Entry> live;  // sorted by order, then sequence
    std::vector<Ref<Behaviour>> unstarted;
    uint64_t nextSequence = 0;
    int running = 0;
    bool hasHoles = false;
};

Lists& TheLists() {
    static Lists* lists = new Lists();
    return *lists;
}

template <class Call>
void Guarded(Behaviour& behaviour, const char* what, Call&& call) {
    try {
        call();
    } catch (...) {
        Log::CurrentException(behaviour.GetType().Name() + "." + what);
    }
}

void Compact() {
    Lists& lists = TheLists();
    if (lists.running > 0 || !lists.hasHoles) return;
    std::erase_if(lists.live, [](const Entry& entry) { return !entry.behaviour; });
    lists.hasHoles = false;
}

template <class Visit>
void ForEachLive(Visit&& visit) {
    Lists& lists = TheLists();
    ++lists.running;
    // Behaviours enabled during the walk join from the next frame; those removed are skipped.
    const size_t end = lists.live.size();
    for (size_t i = 0; i < end && i < lists.live.size(); ++i) {
        Behaviour* behaviour = lists.live[i].behaviour.Get();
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
    if (lists.running > 0) {
        // Keep indices stable during a walk: append, and sort once the walk is over.
        lists.live.push_back(entry);
    } else {
        const auto at = std::upper_bound(
            lists.live.begin(), lists.live.end(), entry, [](const Entry& a, const Entry& b) {
                return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
            });
        lists.live.insert(at, entry);
    }
    if (!behaviour->_started) lists.unstarted.push_back(Ref<Behaviour>(behaviour));
}

void BehaviourList::Remove(Behaviour* behaviour) {
    Lists& lists = TheLists();
    for (Entry& entry : lists.live) {
        if (entry.behaviour.Raw() == behaviour && entry.behaviour.Handle() == behaviour->Handle()) {
            entry.behaviour.Reset();
            lists.hasHoles = true;
        }
    }
    Compact();
}

void BehaviourList::RunStarts() {
    Lists& lists = TheLists();
    // Order again after additions made during walks; (order, sequence) is a total order.
    std::sort(lists.live.begin(), lists.live.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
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

size_t BehaviourList::Count() { return TheLists().live.size(); }

}  // namespace engine

/*
 * Builds and runs per-racer state machines over one graph of state and transition nodes joined by
 * named ports. InitializeGraph walks the ports from the entry state and the any-state, resolves
 * them to typed pointers and collects the reachable nodes, so it has to run before a controller is
 * made. A controller then lets those nodes set up values for its racer, enters the entry state,
 * and on Update moves to the target of the first valid transition. TryGetNextUpdateTime asks the
 * same transitions when they could next open, which lets the simulation step straight to that
 * moment. Nodes are shared between controllers; what differs per racer hangs on the controller's
 * parameters object.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include "race/simulation/core/competitor.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_graph.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/graph/transitions.h"

namespace game::deterministic {

// ---------------------------------------------------------------------------------------------
// Nodes and parameters

void ADeterministicStateMachineGraphNode::Connect(std::string port,
                                                  ADeterministicStateMachineGraphNode* node) {
    // The port map holds a plain pointer and no ownership. Connecting a port again replaces its
    // node, and a stored null reads back like a port that was never connected.
    _outputs[std::move(port)] = node;
}

ADeterministicStateMachineGraphNode* ADeterministicStateMachineGraphNode::GetConnection(
    std::string_view port) const {
    const auto found = _outputs.find(port);
    return found == _outputs.end() ? nullptr : found->second;
}

// Graph loading and the build step both form port names here, so the spelling has to stay the same
// for both to meet.
std::string TransitionPortName(int index) { return "transitions " + std::to_string(index); }

// Malus gadgets are counted under their own key; every other link value shares the default use
// count.
std::string DeterministicSharedParameterKeys::GetUseCountKey(GadgetStateMachineRemoteLink link) {
    if (link == GadgetStateMachineRemoteLink::Malus) return std::string(MALUS_GADGET_COUNT_KEY);
    return std::string(DEFAULT_USE_COUNT_KEY);
}

DeterministicStateMachineParameters::DeterministicStateMachineParameters(int competitorIndex)
    : CompetitorIndex(competitorIndex) {
    // The map exists only when visualization is switched on. The two methods below test the
    // pointer, so callers may report boundaries unconditionally.
    if (HANDLE_BOUNDARY_VISUALIZATION) {
        _currentTransitionBoundaryVisualization = std::make_unique<
            engine::OrderedMap<const IDeterministicTransition*, BoundaryOutput>>();
    }
}

void DeterministicStateMachineParameters::ClearBoundaryOutputVisualization() {
    if (_currentTransitionBoundaryVisualization) _currentTransitionBoundaryVisualization->clear();
}

void DeterministicStateMachineParameters::AddBoundaryOutputToVisualization(
    const IDeterministicTransition* transition, const BoundaryOutput& output) {
    if (_currentTransitionBoundaryVisualization) {
        (*_currentTransitionBoundaryVisualization)[transition] = output;
    }
}

// The index is read from the parameters on each call, so a changed CompetitorIndex takes effect at
// once. A negative index becomes a huge size_t in the cast and is left to at() to reject.
DeterministicCompetitorState& CompetitorOf(DeterministicRaceState& race,
                                           const DeterministicStateMachineParameters& parameters) {
    return *race.Competitors.at(static_cast<size_t>(parameters.CompetitorIndex));
}

// ---------------------------------------------------------------------------------------------
// States

void ADeterministicState::OnEnter(DeterministicRaceState& race,
                                  DeterministicStateMachineParameters& parameters) {
    // The forms without a competitor look the racer up and forward to the overload that takes one;
    // the same pattern serves the three methods below and the transitions.
    OnEnter(race, CompetitorOf(race, parameters), parameters);
}

void ADeterministicState::OnExit(DeterministicRaceState& race,
                                 DeterministicStateMachineParameters& parameters) {
    OnExit(race, CompetitorOf(race, parameters), parameters);
}

bool ADeterministicState::TryGetNextState(DeterministicRaceState& race,
                                          DeterministicStateMachineParameters& parameters,
                                          ADeterministicState*& next) {
    return TryGetNextState(race, CompetitorOf(race, parameters), parameters, next);
}

bool ADeterministicState::TryGetNextUpdateTime(DeterministicRaceState& race,
                                               DeterministicStateMachineParameters& parameters,
                                               float& time) {
    return TryGetNextUpdateTime(race, CompetitorOf(race, parameters), parameters, time);
}

// Transitions are tried in port order and the first valid one wins, so their order in the graph is
// their priority: if ports 0 and 2 are both valid, port 0 decides. When none is valid, next is
// overwritten with null, which Update relies on.
bool ADeterministicState::TryGetNextState(DeterministicRaceState& race,
                                          DeterministicCompetitorState& competitor,
                                          DeterministicStateMachineParameters& parameters,
                                          ADeterministicState*& next) {
    for (ADeterministicTransition* transition : _transitions) {
        if (transition->IsValid(race, competitor, parameters)) {
            next = transition->StateTarget();
            return true;
        }
    }
    next = nullptr;
    return false;
}

// Finds the earliest moment at which one of the transitions may open, counted from now. With one
// window opening at 3 inclusive and another at 5, the result is 3. Returns false, with time at
// infinity, when no transition offers a window.
bool ADeterministicState::TryGetNextUpdateTime(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               float& time) {
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (ADeterministicTransition* transition : _transitions) {
        const BoundaryOutput boundaries =
            transition->GetTimeActivationBoundaries(race, competitor, parameters);
        parameters.AddBoundaryOutputToVisualization(transition, boundaries);
        // An empty result means the transition cannot open by the passing of time, and it has no
        // first interval to read.
        if (boundaries.IsEmpty()) continue;
        // Only the left end of the first interval counts, which relies on the intervals being kept
        // in ascending order.
        const BoundaryPoint& opening = boundaries.Boundaries().front().left;
        float candidate = opening.value;
        // At an exclusive bound the condition does not hold yet, so an update exactly there would
        // find nothing valid. The small step lands just inside the window.
        if (opening.mode == BoundaryMode::Exclusive) candidate += TRANSITION_SMALL_STEP;
        if (candidate < best) best = candidate;
        found = true;
    }
    time = best;
    return found;
}

// Walks the graph depth first and records this state once.
void ADeterministicState::Build(std::vector<ADeterministicState*>& states,
                                std::vector<ADeterministicTransition*>& transitions) {
    for (const ADeterministicState* known : states) {
        if (known == this) return;
    }
    // The state has to be listed before its transitions are followed. In a loop such as Run to
    // Swim to Run, the second visit to Run then finds it known and returns; otherwise the
    // recursion would not end.
    states.push_back(this);
    BuildTransitions(states, transitions);
}

// Goes through the graph so that the previous entry state loses its flag.
void ADeterministicState::SetAsEntry(DeterministicStateMachineGraph& graph) {
    graph.SetEntryNode(this);
}

// Counts connected ports from 0 up to the first gap. With ports 0, 1 and 3 connected the count is
// 2, and port 3 is not reached.
void ADeterministicState::InitTransitionCount() {
    int count = 0;
    while (GetConnection(TransitionPortName(count)) != nullptr) ++count;
    _transitionsCount = count;
}

// Null means nothing is connected, while a node of the wrong kind throws, so a wiring mistake is
// not taken for an empty port.
ADeterministicTransition* ADeterministicState::GetTransitionNode(int index) const {
    ADeterministicStateMachineGraphNode* node = GetConnection(TransitionPortName(index));
    if (!node) return nullptr;
    auto* transition = dynamic_cast<ADeterministicTransition*>(node);
    if (!transition) {
        throw std::bad_cast();
    }
    return transition;
}

void ADeterministicState::BuildTransitions(std::vector<ADeterministicState*>& states,
                                           std::vector<ADeterministicTransition*>& transitions) {
    InitTransitionCount();
    // Collected in a local list and moved in at the end, so building again replaces the old
    // transitions instead of appending to them.
    std::vector<ADeterministicTransition*> built;
    for (int i = 0; i < _transitionsCount; ++i) {
        ADeterministicTransition* transition = GetTransitionNode(i);
        // The port is known to be connected, because the count stopped before the first empty one.
        // Build also enters the transition in the shared list, even when it turns out to have no
        // target.
        ADeterministicState* target = transition->Build(transitions);
        // A transition without a target leads nowhere and is left out, which is why
        // TryGetNextState can hand out StateTarget without a null check.
        if (!target) continue;
        target->Build(states, transitions);
        built.push_back(transition);
    }
    _transitions = std::move(built);
}

// ---------------------------------------------------------------------------------------------
// Transitions

bool ADeterministicTransition::IsValid(DeterministicRaceState& race,
                                       DeterministicStateMachineParameters& parameters) {
    return IsValid(race, CompetitorOf(race, parameters), parameters);
}

BoundaryOutput ADeterministicTransition::GetTimeActivationBoundaries(
    DeterministicRaceState& race, DeterministicStateMachineParameters& parameters) {
    return GetTimeActivationBoundaries(race, CompetitorOf(race, parameters), parameters);
}

ADeterministicState* ADeterministicTransition::GetTransitionState() const {
    ADeterministicStateMachineGraphNode* node = GetConnection("target");
    if (!node) return nullptr;
    auto* state = dynamic_cast<ADeterministicState*>(node);
    if (!state) throw std::bad_cast();
    return state;
}

// Refreshes the resolved target on each call but lists the transition once, however many states or
// conditions share it. The controller therefore sets its parameters up a single time per racer.
ADeterministicState* ADeterministicTransition::Build(
    std::vector<ADeterministicTransition*>& transitions) {
    _stateTarget = GetTransitionState();
    bool known = false;
    for (const ADeterministicTransition* transition : transitions) known |= transition == this;
    if (!known) transitions.push_back(this);
    return _stateTarget;
}

namespace {

// Resolves a port that must hold a transition used as a condition. Null stands for an empty port;
// a state found there throws std::bad_cast.
ADeterministicTransition* TransitionAt(const ADeterministicStateMachineGraphNode& node,
                                       std::string_view port) {
    ADeterministicStateMachineGraphNode* connected = node.GetConnection(port);
    if (!connected) return nullptr;
    auto* transition = dynamic_cast<ADeterministicTransition*>(connected);
    if (!transition) throw std::bad_cast();
    return transition;
}

}  // namespace

ADeterministicState* NotTransition::Build(std::vector<ADeterministicTransition*>& transitions) {
    _transitionTarget = TransitionAt(*this, "transitionTarget");
    // The inner transition is built for its place in the transition list, without which it would
    // get no racer parameters. The target it returns is ignored: only the outer transition decides
    // where to go.
    if (_transitionTarget) _transitionTarget->Build(transitions);
    return ADeterministicTransition::Build(transitions);
}

bool NotTransition::IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                            DeterministicStateMachineParameters& parameters) {
    // Without an inner condition there is nothing to negate, so this throws rather than choosing
    // an answer.
    if (!_transitionTarget) {
        throw std::invalid_argument("ERROR AT NotTransition.IsValid(...) | TransitionTarget is null");
    }
    return !_transitionTarget->IsValid(race, competitor, parameters);
}

BoundaryOutput NotTransition::GetTimeActivationBoundaries(
    DeterministicRaceState& race, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters& parameters) {
    if (!_transitionTarget) {
        throw std::invalid_argument(
            "ERROR AT NotTransition.GetTimeActivationBoundaries(...) | TransitionTarget is null");
    }
    const BoundaryOutput inner =
        _transitionTarget->GetTimeActivationBoundaries(race, competitor, parameters);
    // Records the inner windows before negation; the caller records the negated result under this
    // transition.
    parameters.AddBoundaryOutputToVisualization(_transitionTarget, inner);
    // The complement can reach back before zero, so it is cut to the time from now on. An inner
    // window from 2 to 5 gives one window from 0 to 2 and another from 5 onwards.
    return !inner & BoundaryOutput::ZeroToInfinity();
}

ADeterministicState* TransitionList::Build(std::vector<ADeterministicTransition*>& transitions) {
    // Cleared first so that initializing the graph again does not double the members.
    _members.clear();
    for (int i = 0;; ++i) {
        ADeterministicTransition* member = TransitionAt(*this, TransitionPortName(i));
        if (!member) break;
        member->Build(transitions);
        _members.push_back(member);
    }
    return ADeterministicTransition::Build(transitions);
}

// Stops at the first member that settles the answer. An empty list is false for Or and true for
// And, matching the windows computed below.
bool TransitionList::IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                             DeterministicStateMachineParameters& parameters) {
    switch (operation) {
        case TransitionListOperation::Or:
            for (auto* member : _members) {
                if (member->IsValid(race, competitor, parameters)) return true;
            }
            return false;
        case TransitionListOperation::And:
            for (auto* member : _members) {
                if (!member->IsValid(race, competitor, parameters)) return false;
            }
            return true;
    }
    return false;
}

BoundaryOutput TransitionList::GetTimeActivationBoundaries(
    DeterministicRaceState& race, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters& parameters) {
    switch (operation) {
        // The union starts from no window at all, so an empty Or never opens. Windows 2 to 4 and 6
        // to 9 are both kept, and the earliest opening is 2.
        case TransitionListOperation::Or: {
            BoundaryOutput result;
            for (auto* member : _members) {
                const BoundaryOutput boundaries =
                    member->GetTimeActivationBoundaries(race, competitor, parameters);
                parameters.AddBoundaryOutputToVisualization(member, boundaries);
                result = result | boundaries;
            }
            return result;
        }
        case TransitionListOperation::And: {
            // The intersection starts from all future time, so an empty And is open throughout.
            // Windows 2 to 10 and 5 to 20 leave 5 to 10, which opens at 5.
            BoundaryOutput result = BoundaryOutput::ZeroToInfinity();
            for (auto* member : _members) {
                const BoundaryOutput boundaries =
                    member->GetTimeActivationBoundaries(race, competitor, parameters);
                parameters.AddBoundaryOutputToVisualization(member, boundaries);
                result = result & boundaries;
                // Nothing can widen an empty intersection, so the remaining members are skipped
                // and get no visualization entry in this pass.
                if (result.IsEmpty()) break;
            }
            return result;
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Graph

DeterministicStateMachineGraph::DeterministicStateMachineGraph() = default;
DeterministicStateMachineGraph::~DeterministicStateMachineGraph() = default;

// Takes ownership and returns a plain pointer for wiring. A refused node, such as a second
// any-state, is destroyed with the argument and null is returned.
ADeterministicStateMachineGraphNode* DeterministicStateMachineGraph::AddNode(
    std::unique_ptr<ADeterministicStateMachineGraphNode> node) {
    auto* state = dynamic_cast<ADeterministicState*>(node.get());
    auto* transition = dynamic_cast<ADeterministicTransition*>(node.get());
    if (!state && !transition) return nullptr;
    auto* any = dynamic_cast<AnyState*>(node.get());
    if (any && anyState) return nullptr;
    bool hasState = false;
    for (const auto& existing : _nodes) {
        // A slot emptied by RemoveNode is harmless here, since dynamic_cast of a null pointer
        // yields null.
        hasState |= dynamic_cast<ADeterministicState*>(existing.get()) != nullptr;
    }
    _nodes.push_back(std::move(node));
    if (any) {
        // The any-state is kept apart and does not become the entry by default; an ordinary state
        // does if the graph held no state before it.
        anyState = any;
    } else if (state && !hasState) {
        SetEntryNode(state);
    }
    return _nodes.back().get();
}

// Destroys the node but leaves its slot empty, so other positions stay put until InitializeGraph
// compacts the list. The entry and any-state pointers are cleared before the node they point to is
// freed.
void DeterministicStateMachineGraph::RemoveNode(const ADeterministicStateMachineGraphNode* node) {
    for (auto& slot : _nodes) {
        if (slot.get() != node) continue;
        if (slot.get() == static_cast<const ADeterministicStateMachineGraphNode*>(entryState)) {
            entryState = nullptr;
        }
        if (anyState && slot.get() == static_cast<ADeterministicStateMachineGraphNode*>(anyState)) {
            anyState = nullptr;
        }
        slot.reset();
    }
}

// Keeps the flag on one state at a time by clearing the old entry before marking the new one. Null
// leaves the graph without an entry.
void DeterministicStateMachineGraph::SetEntryNode(ADeterministicState* state) {
    if (entryState) entryState->SetIsEntry(false);
    entryState = state;
    if (entryState) entryState->SetIsEntry(true);
}

void DeterministicStateMachineGraph::InitializeGraph() {
    // Runs backwards so that an erase shifts only slots already checked. The test comes before the
    // decrement, so three slots are visited as 2, 1, 0 and an empty list ends at once without
    // wrapping the unsigned index.
    for (size_t i = _nodes.size(); i-- > 0;) {
        if (!_nodes[i]) _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<ADeterministicState*> states;
    std::vector<ADeterministicTransition*> transitions;
    // Both walks share the same two lists, so a state reachable from the entry and from the
    // any-state is built once. Nodes reached by neither stay out of the lists and get no racer
    // parameters.
    if (entryState) entryState->Build(states, transitions);
    if (anyState) anyState->Build(states, transitions);
    // The members change only after both walks succeed; a std::bad_cast on the way leaves the
    // previous lists in place.
    _states = std::move(states);
    _transitions = std::move(transitions);
}

ADeterministicStateMachineGraphNode* DeterministicStateMachineGraph::FindNode(
    std::string_view name) const {
    for (const auto& node : _nodes) {
        if (node && node->Name() == name) return node.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Controller

DeterministicStateMachineController::DeterministicStateMachineController(
    const DeterministicCompetitorData& competitorData, DeterministicStateMachineGraph& graph,
    DeterministicRaceState& race)
    : _graph(&graph), _competitorIndex(competitorData.CompetitorIndex) {
    // Parameters come first, because InitState passes them to the entry state's OnEnter.
    InitializeParameters(competitorData);
    InitState(race);
}

DeterministicStateMachineController::~DeterministicStateMachineController() { CleanParameters(); }

void DeterministicStateMachineController::InitializeParameters(
    const DeterministicCompetitorData& competitorData) {
    _parameters = std::make_unique<DeterministicStateMachineParameters>(competitorData.CompetitorIndex);
    try {
        for (ADeterministicState* state : _graph->States()) {
            state->SetupParameters(competitorData, *_parameters);
        }
        for (ADeterministicTransition* transition : _graph->Transitions()) {
            transition->SetupParameters(competitorData, *_parameters);
        }
    } catch (...) {
        // This runs inside the constructor, and a constructor that throws gets no destructor call,
        // so what the nodes already stored has to be removed here. Nodes not yet set up are asked
        // as well, so RemoveParameters must accept a racer it does not know.
        CleanParameters();
        throw;
    }
}

void DeterministicStateMachineController::InitState(DeterministicRaceState& race) {
    _parameters->CurrentState = _graph->EntryState();
    if (!_parameters->CurrentState) {
        throw std::invalid_argument(
            "ERROR AT DeterministicStateMachineController.InitState(...) | The graph has no entry "
            "state");
    }
    // The first state is entered without an OnExit or a ChangeState, as no state came before it.
    _parameters->CurrentState->OnEnter(race, *_parameters);
}

void DeterministicStateMachineController::SetCompetitorIndex(int index) {
    _competitorIndex = index;
    // CompetitorOf reads the index in the parameters, so both copies have to change together.
    if (_parameters) _parameters->CompetitorIndex = index;
}

// Gives the time until the next useful update. False means the racer has finished and needs no
// more updates.
bool DeterministicStateMachineController::TryGetNextUpdateTime(DeterministicRaceState& race,
                                                               float& time) {
    DeterministicCompetitorState& competitor = CompetitorOf(race, *_parameters);
    if (competitor.FinishedRace()) {
        time = 0;
        return false;
    }
    float stateTime = 0;
    bool found = _parameters->CurrentState->TryGetNextUpdateTime(race, *_parameters, stateTime);
    if (_graph->HasAnyState()) {
        float anyTime = 0;
        ADeterministicState* any = _graph->GetAnyState();
        if (any->TryGetNextUpdateTime(race, *_parameters, anyTime)) {
            // The earlier of the two wins: 4 from the current state and 2.5 from the any-state
            // give 2.5.
            if (!found || anyTime < stateTime) stateTime = anyTime;
            found = true;
        }
    }
    if (found) {
        time = stateTime;
        return true;
    }
    // With no window ahead, the next event is the finish. At 400 of 1000 done and a speed of 20,
    // that is 600 / 20 = 30.
    time = (race.TotalDistance() - competitor.DistanceDone) / competitor.Speed();
    return true;
}

// Makes at most one state change per call. The current state's transitions take precedence, and
// the any-state is asked only if none of them is valid.
void DeterministicStateMachineController::Update(DeterministicRaceState& race) {
    if (DeterministicStateMachineParameters::HANDLE_BOUNDARY_VISUALIZATION) {
        _parameters->ClearBoundaryOutputVisualization();
    }
    ADeterministicState* next = nullptr;
    _parameters->CurrentState->TryGetNextState(race, *_parameters, next);
    if (!next && _graph->HasAnyState()) {
        ADeterministicState* any = _graph->GetAnyState();
        any->TryGetNextState(race, *_parameters, next);
    }
    if (!next) return;
    // OnExit has to run while CurrentState is still the old state, and OnEnter after it has become
    // the new one. A transition back to the same state goes through the whole sequence too.
    _parameters->CurrentState->OnExit(race, *_parameters);
    _parameters->CurrentState = next;
    CompetitorOf(race, *_parameters).ChangeState();
    next->OnEnter(race, *_parameters);
}

// Runs the exit step alone; CurrentState stays as it is.
void DeterministicStateMachineController::ExitState(DeterministicRaceState& race) {
    _parameters->CurrentState->OnExit(race, *_parameters);
}

// The parameters' address is the key under which nodes hold this racer's values, so the nodes must
// drop them before the object is freed. The reset at the end turns a second call into a no-op.
void DeterministicStateMachineController::CleanParameters() {
    if (!_graph || !_parameters) return;
    for (ADeterministicState* state : _graph->States()) state->RemoveParameters(*_parameters);
    for (ADeterministicTransition* transition : _graph->Transitions()) {
        transition->RemoveParameters(*_parameters);
    }
    _parameters.reset();
}

}  // namespace game::deterministic

#include "shell/lobby/lobby_equipment_handler.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "gadgets/equipment.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game {

namespace {

bool Contains(const EquipmentList& list, const std::shared_ptr<Equipment>& gadget) {
    return std::find(list.begin(), list.end(), gadget) != list.end();
}

/// The distinct gadgets of `a` that `keep` accepts, in the order of `a`.
template <class Keep>
EquipmentList Where(const EquipmentList& a, Keep keep) {
    EquipmentList out;
    for (const auto& gadget : a)
        if (gadget && keep(gadget) && !Contains(out, gadget)) out.push_back(gadget);
    return out;
}

EquipmentList Intersect(const EquipmentList& a, const EquipmentList& b) {
    return Where(a, [&](const auto& g) { return Contains(b, g); });
}

EquipmentList Except(const EquipmentList& a, const EquipmentList& b) {
    return Where(a, [&](const auto& g) { return !Contains(b, g); });
}

bool RecommendableInTrophyRoad(const Equipment& gadget) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(gadget.TrophyRoadRecommendedRequirement());
}

const char* FilterName(LobbyFilterType type) {
    switch (type) {
        case LobbyFilterType::All:
            return "All";
        case LobbyFilterType::Run:
            return "Run";
        case LobbyFilterType::Swim:
            return "Swim";
        case LobbyFilterType::Climb:
            return "Climb";
        case LobbyFilterType::Fly:
            return "Fly";
    }
    return "All";
}

}  // namespace

void LobbyTerrainFilter::Awake() {
    if (!animation) animation = GetComponent<engine::animation::ClipPlayer>();
    OnValueUpdated.Add(this, &LobbyTerrainFilter::ValueUpdated);
    SetActivated(false);
    _analyticsParam["filter_value"] = std::string(FilterName(filterType));
}

void LobbyTerrainFilter::OnDestroy() {
    OnValueUpdated.Remove(this, &LobbyTerrainFilter::ValueUpdated);
}

void LobbyTerrainFilter::SetActivated(bool value) {
    if (value == _activated) return;
    _activated = value;
    OnValueUpdated.Invoke(*this);
}

void LobbyTerrainFilter::ValueUpdated(LobbyTerrainFilter&) {
    if (animation) animation->Play(clipFolder + (_activated ? HOVER : IDLE));
}

void LobbyTerrainFilter::PushTerrainType(std::set<TrackTerrain>& terrains) const {
    if (!_activated) return;
    switch (filterType) {
        case LobbyFilterType::All:
            terrains.insert(
                {TrackTerrain::RUN, TrackTerrain::SWIM, TrackTerrain::CLIMB, TrackTerrain::FLY});
            break;
        case LobbyFilterType::Run:
            terrains.insert(TrackTerrain::RUN);
            break;
        case LobbyFilterType::Swim:
            terrains.insert(TrackTerrain::SWIM);
            break;
        case LobbyFilterType::Climb:
            terrains.insert(TrackTerrain::CLIMB);
            break;
        case LobbyFilterType::Fly:
            terrains.insert(TrackTerrain::FLY);
            break;
    }
}

void LobbyTerrainFilter::SendAnalytics() {
    // TODO(analytics): `SendFilterAnalytics` of the custom analytics with a copy of
    // `_analyticsParam`, which sends "filter_applied" with the lobby's common parameters.
}

EquipmentList FilterByTerrains(
    const EquipmentList& gadgets, const std::set<TrackTerrain>& terrains,
    const std::function<std::set<TrackTerrain>(const Equipment&)>& bonusTerrains) {
    return Where(gadgets, [&](const auto& gadget) {
        const std::set<TrackTerrain> own = bonusTerrains(*gadget);
        return std::any_of(own.begin(), own.end(),
                           [&](TrackTerrain terrain) { return terrains.contains(terrain); });
    });
}

bool SelectOnlyFilter(const std::vector<engine::Ref<LobbyTerrainFilter>>& filters,
                      LobbyTerrainFilter& tapped, bool& listenFilter) {
    if (!listenFilter) return false;
    const bool newValue = tapped.Activated();
    listenFilter = false;
    for (const auto& filter : filters)
        if (filter) filter->SetActivated(filter.Get() == &tapped);
    listenFilter = true;
    return newValue;
}

REGISTER_TYPE(LobbyFilterType) {
    type.Value("All", LobbyFilterType::All);
    type.Value("Run", LobbyFilterType::Run);
    type.Value("Swim", LobbyFilterType::Swim);
    type.Value("Climb", LobbyFilterType::Climb);
    type.Value("Fly", LobbyFilterType::Fly);
}

REGISTER_TYPE(LobbyTerrainFilter, engine::Behaviour) {
    type.FullName("Game.LobbyTerrainFilter");
    type.Field("animation", &LobbyTerrainFilter::animation, engine::Optional);
    type.Field("clipFolder", &LobbyTerrainFilter::clipFolder, engine::Optional);
    type.Field("filterType", &LobbyTerrainFilter::filterType);
    type.Method("OnClick", &LobbyTerrainFilter::OnClick);
}

EquipmentGroups BuildEquipmentGroups(EquipmentGroupsInput input) {
    EquipmentList recommended = std::move(input.recommended);
    bool lastPickWasRecommended = false;
    EquipmentList lastPick;
    if (input.lastPick && Contains(input.allowed, input.lastPick)) {
        lastPick.push_back(input.lastPick);
        std::erase(input.gadgets, input.lastPick);
        if (Contains(recommended, input.lastPick)) {
            std::erase(recommended, input.lastPick);
            lastPickWasRecommended = true;
        }
    }
    if (input.trophyRoadLobby) {
        std::erase_if(recommended, [](const auto& g) {
            return !g || (g->IsLocked() && !RecommendableInTrophyRoad(*g));
        });
    }
    const EquipmentList notRecommended = Except(input.gadgets, recommended);
    const EquipmentList recommendedLocked =
        Where(recommended, [](const auto& g) { return g->IsLocked(); });
    const EquipmentList recommendedUnlocked = Except(recommended, recommendedLocked);
    const EquipmentList group2 = Intersect(recommendedUnlocked, input.allowed);
    const EquipmentList group3 =
        Intersect(Except(recommendedUnlocked, group2), input.softRestricted);
    const EquipmentList notRecommendedUnlocked =
        Where(notRecommended, [](const auto& g) { return !g->IsLocked(); });
    const EquipmentList notRecommendedAllowed = Intersect(notRecommendedUnlocked, input.allowed);
    const EquipmentList notRecommendedSoft =
        Intersect(Except(notRecommendedUnlocked, notRecommendedAllowed), input.softRestricted);
    const EquipmentList group4 = Intersect(notRecommendedAllowed, input.modified);
    const EquipmentList group6 = Intersect(notRecommendedSoft, input.modified);

    EquipmentGroups out;
    const auto put = [&](EquipmentCategoryType type, EquipmentList list, EquipmentParam param) {
        out.categories[static_cast<size_t>(type)] = {type, std::move(list), param};
    };
    using T = EquipmentCategoryType;
    put(T::LastPick, lastPick, {lastPickWasRecommended, true, true});
    put(T::RecommendedLockedAllowedGadgets, Intersect(recommendedLocked, input.allowed),
        {true, true, false});
    put(T::RecommendedUnlockedAllowedGadgets, group2, {true, true, false});
    put(T::RecommendedUnlockedSoftDisallowedGadgets, group3, {true, false, false});
    put(T::NotRecommendedUnlockedAllowedModifiedGadgets, group4, {false, true, false});
    put(T::NotRecommendedUnlockedAllowedNotModifiedGadgets, Except(notRecommendedAllowed, group4),
        {false, true, false});
    put(T::NotRecommendedUnlockedSoftDisallowedModifiedGadgets, group6, {false, false, false});
    put(T::NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets,
        Except(notRecommendedSoft, group6), {false, false, false});

    for (const EquipmentCategory& category : out.categories)
        if (!category.equipments.empty()) out.areGadgetToDisplay = true;
    for (T playable :
         {T::RecommendedUnlockedAllowedGadgets, T::NotRecommendedUnlockedAllowedModifiedGadgets,
          T::NotRecommendedUnlockedAllowedNotModifiedGadgets}) {
        if (!out[playable].equipments.empty()) out.areGadgetAvailableToPlay = true;
    }
    return out;
}

}  // namespace game

/*
 * Keeps local leaderboards in which the player competes with computer entries, one period at a
 * time per group. A group restores the leaderboard whose saved flag says it is running, or else
 * picks the one with the fewest finished periods and schedules its timer. Starting a period fills
 * the entry list by index, with the player at 0; sorting then ranks a copy, so the index order
 * that the save keys rely on stays intact. Progress flags and counts live in the data cache under
 * the display name, while entry names and portraits are saved under the object name. Filling and
 * restoring are coroutines, so entries can arrive well after the call that asked for them.
 */
#include "tournaments/local_leaderboard.h"

#include <stdexcept>

#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/date/timer.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/time/random.h"
#include "gamedata/requirements/requirements_factory.h"
#include "race/opponents/random_pickers.h"
#include "services/logging/zem_log.h"
#include "tournaments/leaderboard_timer.h"

namespace game::tournaments {

namespace {

constexpr const char* kLogEmitter = "LeaderboardLogic";

// Shared by every instance of the logic and replaced by each new one.
LeaderboardLogic::GetPlayerNameDelegate& NameSource() {
    // A function-local static is built on first use, so the delegate exists, though empty, before
    // the first LeaderboardLogic is constructed.
    static LeaderboardLogic::GetPlayerNameDelegate source;
    return source;
}
LeaderboardLogic::GetPlayerSpriteDelegate& SpriteSource() {
    static LeaderboardLogic::GetPlayerSpriteDelegate source;
    return source;
}
// Stays null until a logic supplies a list; GenerateAIPlayer then leaves names empty.
engine::Ref<RandomString>& NameList() {
    static engine::Ref<RandomString> names;
    return names;
}

// Can be null, which the callers handle by reading defaults and skipping writes.
pellwick::data::DataCache* Cache() { return GameServices::DataCache(); }

/// A skin's portrait: its sprite from the skin service and its address.
engine::Task<std::pair<std::string, std::string>> PortraitOf(SkinPtr skin) {
    // Without a skin both halves are empty, which the entries accept as having no portrait.
    if (!skin) co_return std::pair<std::string, std::string>{};
    std::string sprite = skin->SkinSpriteAddress();
    // The address set above remains as the sprite when there is no skin service or it finds no
    // sprite for the skin.
    if (SkinService* skins = SkinService::Instance())
        if (const auto found = co_await skins->GetSprite(skin->SkinId())) sprite = *found;
    co_return std::pair<std::string, std::string>{sprite, skin->SkinSpriteAddress()};
}

}  // namespace

// ---- Entries ----------------------------------------------------------------------------------

LeaderboardPlayer::LeaderboardPlayer(std::string name, std::string spriteAddress, std::string sprite, std::string id,
                                     bool isPlayer)
    : LeaderboardPlayer(std::move(name), std::move(spriteAddress), std::move(sprite), 0, std::move(id), isPlayer) {}

// The position is not a parameter: it stays 0 until SortLeaderboardPlayers ranks the entry.
LeaderboardPlayer::LeaderboardPlayer(std::string name, std::string spriteAddress, std::string sprite, int32_t value,
                                     std::string id, bool isPlayer)
    : _id(std::move(id)),
      _playerName(std::move(name)),
      _playerValue(value),
      _playerSprite(std::move(sprite)),
      _isPlayer(isPlayer),
      _spriteAddress(std::move(spriteAddress)) {}

// A negative result puts this entry ahead: with scores 50 and 30, the 50 gets -1. The sort deals
// with null entries itself, so the null case here serves direct callers.
int LeaderboardPlayer::CompareTo(const LeaderboardPlayer* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    if (_playerValue != other->_playerValue) return _playerValue > other->_playerValue ? -1 : 1;
    if (_isPlayer != other->_isPlayer) return _isPlayer ? -1 : 1;
    return 0;
}

// ---- One leaderboard --------------------------------------------------------------------------

int32_t LeaderboardData::TimesDone() {
    // Counts and flags are keyed by displayName, so changing that text in the asset starts from a
    // count of 0, and two leaderboards with the same text share their saves.
    pellwick::data::DataCache* cache = Cache();
    return cache ? cache->GetInt(displayName + "_TIMES_DONE", 0) : 0;
}

void LeaderboardData::SetTimesDone(int32_t value) {
    if (pellwick::data::DataCache* cache = Cache()) cache->SetInt(displayName + "_TIMES_DONE", value, true);
}

// Without a cache this reads false, so Init restores nothing and StartLeaderboard is not refused.
bool LeaderboardData::IsInProgress() {
    pellwick::data::DataCache* cache = Cache();
    return cache && cache->GetBool(displayName + "_IN_PROGRESS", false);
}

void LeaderboardData::SetIsInProgress(bool value) {
    if (pellwick::data::DataCache* cache = Cache()) cache->SetBool(displayName + "_IN_PROGRESS", value, true);
}

engine::Task<void> LeaderboardData::Init() {
    if (!IsInProgress()) co_return;
    // The asset can go away during the await, so the members are written only after self has been
    // checked again.
    engine::Ref<LeaderboardData> self(this);
    // Lowered before the await so that readers of EntriesReady do not take a half-loaded list for
    // a finished one.
    _entriesReady = false;
    std::vector<LeaderboardPlayerPtr> restored = co_await LeaderboardLogic::GetLeaderboardPlayers(self);
    if (!self) co_return;
    _leaderboardPlayers = std::move(restored);
    // Restored scores are all 0, so the tie rule ranks the player first until scores are set
    // again.
    SortLeaderboardPlayers();
    _entriesReady = true;
}

// Only fills the entries in memory; writing them to the save is left to SaveLeaderboardPlayers. No
// sort happens here either, so fresh entries report position 0 until one does.
engine::Task<void> LeaderboardData::StartLeaderboard() {
    if (IsInProgress()) {
        pellwick::logging::ZemLog::Error(kLogEmitter,
                                         "You are trying to start a leaderboard that has already been started, you "
                                         "should finish this leaderboard first");
        co_return;
    }
    engine::Ref<LeaderboardData> self(this);
    _entriesReady = false;
    // Set before the await, so a second call made while the entries are still being filled is
    // refused.
    SetIsInProgress(true);
    co_await LeaderboardLogic::PopulateLeaderboard(self);
    if (self) _entriesReady = true;
}

// The raised count is what moves this leaderboard back in GetLessUsedLeaderboard. The entries stay
// in memory until the next fill or restore clears them.
void LeaderboardData::FinishLeaderboard() {
    SetTimesDone(TimesDone() + 1);
    SetIsInProgress(false);
}

void LeaderboardData::SortLeaderboardPlayers() {
    // Sorts a copy of the pointers: both lists share the same entries, but _leaderboardPlayers
    // must keep the player at 0 and match the indices in the save keys.
    _leaderboardSortedPlayers = _leaderboardPlayers;
    engine::StableSort(_leaderboardSortedPlayers, [](const LeaderboardPlayerPtr& a, const LeaderboardPlayerPtr& b) {
        // Null entries go last, and two nulls compare as equal, which keeps the ordering
        // consistent for the sort.
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->CompareTo(b.get()) < 0;
    });
    // Positions are 1-based. With the player on 30 and computer entries on 50 and 30, the player
    // gets 2 and the others 1 and 3.
    for (size_t k = 0; k < _leaderboardSortedPlayers.size(); ++k)
        if (_leaderboardSortedPlayers[k]) _leaderboardSortedPlayers[k]->SetPlayerPosition(static_cast<int32_t>(k) + 1);
}

LeaderboardPlayerPtr LeaderboardData::GetPlayerByPosition(int32_t position) {
    SortLeaderboardPlayers();
    // With three entries, position 3 reads index 2, while 0 and 4 give null.
    if (position < 1 || position > static_cast<int32_t>(_leaderboardSortedPlayers.size())) return nullptr;
    return _leaderboardSortedPlayers[position - 1];
}

int32_t LeaderboardData::GetPlayerPosition() const {
    return _leaderboardPlayers.empty() || !_leaderboardPlayers[0] ? 0 : _leaderboardPlayers[0]->PlayerPosition();
}

// Null sorts last. The cast is needed because TimesDone is not const, although it just reads the
// cache.
int LeaderboardData::CompareTo(const LeaderboardData* other) {
    if (other == this) return 0;
    if (!other) return -1;
    const int32_t mine = TimesDone();
    const int32_t theirs = const_cast<LeaderboardData*>(other)->TimesDone();
    return mine == theirs ? 0 : (mine < theirs ? -1 : 1);
}

// ---- A group ----------------------------------------------------------------------------------

LeaderboardData* LeaderboardGroup::CurrentLeaderboard() {
    // This getter can therefore touch the timer and restore entries. In a group that yields no
    // leaderboard, each call runs Init again.
    if (!_currentLeaderboard) Init();
    return _currentLeaderboard.Get();
}

// Chooses the current leaderboard from the saved flags, so a period survives a restart. It returns
// at the first running one, before SetNextTimer, so that the schedule of a running period is not
// replaced.
void LeaderboardGroup::Init() {
    _currentLeaderboard = {};
    if (LeaderboardTimer* timer = Timer()) timer->InitTimer();
    for (const auto& leaderboard : _leaderboardDatas) {
        if (!leaderboard) continue;
        // The task is not awaited: the flag checked next comes from the cache and does not depend
        // on it, but the entries may still be loading when this method returns. EntriesReady tells
        // when they are in place.
        leaderboard->Init();
        if (leaderboard->IsInProgress()) {
            _currentLeaderboard = leaderboard;
            return;
        }
    }
    _currentLeaderboard = engine::Ref<LeaderboardData>(GetLessUsedLeaderboard());
    if (LeaderboardTimer* timer = Timer()) timer->SetNextTimer();
}

LeaderboardData* LeaderboardGroup::GetLessUsedLeaderboard() {
    if (_leaderboardDatas.empty()) {
        // Routine for a player in a league that no leaderboard serves, so not an error.
        pellwick::logging::ZemLog::Warning(kLogEmitter, "There is no leaderboards in the group");
        return nullptr;
    }
    // Reorders the group's own list. The sort is stable, so equal counts keep their relative
    // order: A, B, C with counts 1, 0, 0 become B, C, A and B is chosen. Null references go to the
    // end.
    engine::StableSort(_leaderboardDatas, [](const engine::Ref<LeaderboardData>& a, const engine::Ref<LeaderboardData>& b) {
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->CompareTo(b.Get()) < 0;
    });
    return _leaderboardDatas.front().Get();
}

// Not a coroutine itself, so the exception leaves this call directly instead of waiting for the
// task to be awaited. It does not initialise the group either; Init or CurrentLeaderboard has to
// run first.
engine::Task<void> LeaderboardGroup::StartLeaderboard() {
    LeaderboardData* current = _currentLeaderboard.Get();
    if (!current) throw std::logic_error("The current leaderboard is null !");
    return current->StartLeaderboard();
}

void LeaderboardGroup::FinishLeaderboard() {
    // Must come before the pick below, which compares the counts: finishing A at 2 against B at 2
    // makes A 3, so B is next.
    if (LeaderboardData* current = _currentLeaderboard.Get()) current->FinishLeaderboard();
    _currentLeaderboard = engine::Ref<LeaderboardData>(GetLessUsedLeaderboard());
    if (LeaderboardTimer* timer = Timer()) timer->SetNextTimer();
}

LeaderboardData* LeaderboardGroup::GetRandomLeaderboard() const {
    if (_leaderboardDatas.empty()) return nullptr;
    // Relies on Range leaving out its upper bound, since size() is one past the last index.
    return _leaderboardDatas[engine::Random::Range(0, static_cast<int>(_leaderboardDatas.size()))].Get();
}

// A group without a timer counts as in progress, and by the two methods below as neither finished
// nor able to start.
bool LeaderboardGroup::IsInProgress() {
    LeaderboardTimer* timer = Timer();
    return !timer || (timer->LinkedTimer() && timer->LinkedTimer()->IsInProgress());
}

bool LeaderboardGroup::IsFinished() {
    LeaderboardTimer* timer = Timer();
    return timer && timer->LinkedTimer() && timer->LinkedTimer()->IsFinished();
}

bool LeaderboardGroup::CanStart() {
    LeaderboardTimer* timer = Timer();
    // A start time of 0 is how the timer shows that it has not been scheduled.
    return timer && timer->StartTime() == 0;
}

// Clears the saved flags, counts and timer only. The current leaderboard and its entries stay in
// memory until Init runs again.
void LeaderboardGroup::ResetAllSaves() {
    for (const auto& leaderboard : _leaderboardDatas) {
        if (!leaderboard) continue;
        leaderboard->SetIsInProgress(false);
        leaderboard->SetTimesDone(0);
    }
    if (LeaderboardTimer* timer = Timer()) timer->ResetTimerSave();
}

// ---- The logic --------------------------------------------------------------------------------

LeaderboardLogic::LeaderboardLogic(GetPlayerNameDelegate name, GetPlayerSpriteDelegate sprite,
                                   std::vector<LeaderboardGroup*> groups, RandomString* names)
    : _leaderboardGroups(std::move(groups)) {
    // These three assignments reach beyond this instance: leaderboards served by an earlier logic
    // use the new sources from here on.
    NameSource() = std::move(name);
    SpriteSource() = std::move(sprite);
    NameList() = engine::Ref<RandomString>(names);
    Init();
}

LeaderboardLogic::LeaderboardLogic(GetPlayerNameDelegate name, GetPlayerSpriteDelegate sprite, LeaderboardGroup* group,
                                   RandomString* names)
    : LeaderboardLogic(std::move(name), std::move(sprite), std::vector<LeaderboardGroup*>{group}, names) {}

void LeaderboardLogic::Init() {
    // Groups are held by raw pointer and not owned, so they must outlive this object; null ones
    // are skipped.
    for (LeaderboardGroup* group : _leaderboardGroups)
        if (group) group->Init();
}

// Matches the object name, not displayName; the first match in list order wins.
LeaderboardGroup* LeaderboardLogic::GetLeaderboardGroupByName(const std::string& name) const {
    for (LeaderboardGroup* group : _leaderboardGroups)
        if (group && group->Name() == name) return group;
    return nullptr;
}

std::string LeaderboardLogic::GetPlayerName() { return NameSource() ? NameSource()() : std::string(); }

engine::Task<std::pair<std::string, std::string>> LeaderboardLogic::GetPlayerSprite() {
    if (!SpriteSource()) co_return std::pair<std::string, std::string>{};
    co_return co_await SpriteSource()();
}

// For a leaderboard named Weekly, index 3 and NameKey this gives Weekly_PLAYER_3_NAME. Saving,
// restoring and deleting all build their keys here, so they agree.
std::string LeaderboardLogic::EntryKey(const LeaderboardData& leaderboard, int32_t index, const char* suffix) {
    return leaderboard.Name() + "_PLAYER_" + std::to_string(index) + "_" + suffix;
}

engine::Task<void> LeaderboardLogic::PopulateLeaderboard(engine::Ref<LeaderboardData> leaderboard) {
    if (!leaderboard) co_return;
    // Emptied before the first await, so old entries are not visible while new ones load.
    leaderboard->_leaderboardPlayers.clear();
    const auto [sprite, address] = co_await GetPlayerSprite();
    if (!leaderboard) co_return;
    // The player goes in first because index 0 stands for the player everywhere else. The source
    // gives sprite then address, while the constructor takes address then sprite.
    leaderboard->_leaderboardPlayers.push_back(
        std::make_shared<LeaderboardPlayer>(GetPlayerName(), address, sprite, 0, leaderboard->Name() + "_0", true));
    // With numberOfPlayers at 10 this adds nine computer entries, with ids ending in _1 to _9. A
    // size of 1 or less still leaves the player in the list.
    for (int32_t i = 1; i < leaderboard->numberOfPlayers; ++i) {
        LeaderboardPlayerPtr entry = co_await GenerateAIPlayer(leaderboard->Name() + "_" + std::to_string(i));
        if (!leaderboard) co_return;
        leaderboard->_leaderboardPlayers.push_back(std::move(entry));
    }
}

engine::Task<LeaderboardPlayerPtr> LeaderboardLogic::GenerateAIPlayer(std::string id) {
    std::vector<SkinPtr> available;
    if (SkinService* skins = SkinService::Instance()) {
        const auto requirements = gamedata::RequirementsFactory::Current();
        for (const SkinPtr& skin : skins->AllSkins()) {
            if (!skin) continue;
            // Skins without a requirement are open to computer entries at once; the others need
            // one that currently holds, so without a requirements object they are left out.
            if (skin->RequirementId().empty() ||
                (requirements && requirements->IsValid(std::optional<std::string>(skin->RequirementId()))))
                available.push_back(skin);
        }
    }
    SkinPtr skin;
    // With nothing available the skin stays null, and the entry gets an empty portrait.
    if (!available.empty()) skin = available[engine::Random::Range(0, static_cast<int>(available.size()))];
    const auto [sprite, address] = co_await PortraitOf(skin);
    std::string name;
    // An empty list is ruled out before a name is drawn; the name then stays empty.
    if (RandomString* names = NameList().Get(); names && !names->randomStrings.empty())
        name = names->GetRandomStringNoDuplicates(nullptr);
    co_return std::make_shared<LeaderboardPlayer>(name, address, sprite, 0, std::move(id), false);
}

engine::Task<std::vector<LeaderboardPlayerPtr>> LeaderboardLogic::GetLeaderboardPlayers(
    engine::Ref<LeaderboardData> leaderboard) {
    std::vector<LeaderboardPlayerPtr> players;
    if (!leaderboard) co_return players;
    // Emptied here as well; the result goes back to Init, which puts it in place once complete.
    leaderboard->_leaderboardPlayers.clear();
    const int32_t count = leaderboard->numberOfPlayers;
    const std::string prefix = leaderboard->Name();
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = PreferencesMigration::GetString(EntryKey(*leaderboard, i, NameKey));
        std::string address = PreferencesMigration::GetString(EntryKey(*leaderboard, i, SpriteKey));
        std::string sprite = address;
        if (address.empty() || !engine::render::SpriteLibrary::Shared().Has(address)) {
            // A portrait that no longer loads gives way to some skin's, for this run only.
            SkinPtr skin;
            // Unlike GenerateAIPlayer, this draws from all skins without looking at their
            // requirements.
            if (SkinService* skins = SkinService::Instance(); skins && !skins->AllSkins().empty())
                skin = skins->AllSkins()[engine::Random::Range(0, static_cast<int>(skins->AllSkins().size()))];
            const auto portrait = co_await PortraitOf(skin);
            sprite = portrait.first;
            address = portrait.second;
        }
        // Ids follow the same pattern as in PopulateLeaderboard, so an entry keeps its id across a
        // restart. Index 0 is marked as the player, and scores start at 0 because they are not
        // saved.
        players.push_back(std::make_shared<LeaderboardPlayer>(name, address, sprite, 0,
                                                              prefix + "_" + std::to_string(i), i == 0));
    }
    co_return players;
}

void LeaderboardLogic::SaveAllCurrentLeaderboards() {
    for (LeaderboardGroup* group : _leaderboardGroups)
        if (group)
            if (LeaderboardData* current = group->CurrentLeaderboard()) SaveLeaderboardPlayers(*current);
}

void LeaderboardLogic::SaveLeaderboardPlayers(LeaderboardData& leaderboard) {
    pellwick::data::DataCache* cache = Cache();
    if (!cache) return;
    // The list index becomes part of the key, so entries come back in the same order. The address
    // is stored, not the sprite, because the restore checks it against the sprite library. An
    // empty list writes nothing and leaves earlier saves as they are.
    for (size_t i = 0; i < leaderboard._leaderboardPlayers.size(); ++i) {
        const LeaderboardPlayerPtr& entry = leaderboard._leaderboardPlayers[i];
        if (!entry) continue;
        cache->SetStringInFile(EntryKey(leaderboard, static_cast<int32_t>(i), NameKey), entry->PlayerName(), true);
        cache->SetStringInFile(EntryKey(leaderboard, static_cast<int32_t>(i), SpriteKey), entry->SpriteAddress(), true);
    }
}

void LeaderboardLogic::DestroyLeaderboardPlayers(LeaderboardData& leaderboard) {
    pellwick::data::DataCache* cache = Cache();
    if (!cache) return;
    // Goes by the configured size, not the list, so it also works when the entries have not been
    // loaded.
    for (int32_t i = 0; i < leaderboard.numberOfPlayers; ++i) {
        cache->DeleteKey(EntryKey(leaderboard, i, NameKey));
        cache->DeleteKey(EntryKey(leaderboard, i, SpriteKey));
    }
}

LeaderboardPlayerPtr LeaderboardLogic::GetPlayer(LeaderboardGroup& group) {
    LeaderboardData* current = group.CurrentLeaderboard();
    return current ? GetPlayer(*current) : nullptr;
}

LeaderboardPlayerPtr LeaderboardLogic::GetPlayer(LeaderboardData& leaderboard) {
    return leaderboard._leaderboardPlayers.empty() ? nullptr : leaderboard._leaderboardPlayers.front();
}

// Takes a 0-based index into the fill order, not the id string of an entry; 0 is the player.
LeaderboardPlayerPtr LeaderboardLogic::GetPlayerById(LeaderboardGroup& group, int32_t index) {
    LeaderboardData* current = group.CurrentLeaderboard();
    if (!current || index < 0 || index >= static_cast<int32_t>(current->_leaderboardPlayers.size())) return nullptr;
    return current->_leaderboardPlayers[index];
}

LeaderboardPlayerPtr LeaderboardLogic::GetPlayerByPosition(LeaderboardGroup& group, int32_t position) {
    // Positions are 1-based ranks here, and the call sorts first, so it reflects the latest
    // scores.
    LeaderboardData* current = group.CurrentLeaderboard();
    return current ? current->GetPlayerByPosition(position) : nullptr;
}

// The entry lists and _entriesReady are left out: they are run-time state, rebuilt by Init or
// StartLeaderboard.
REGISTER_TYPE(LeaderboardData, engine::Object) {
    type.FullName("Game.Tournaments.LeaderboardData");
    type.Field("displayName", &LeaderboardData::displayName);
    type.Field("leaderboardDescription", &LeaderboardData::leaderboardDescription, engine::Optional);
    type.Field("numberOfPlayers", &LeaderboardData::numberOfPlayers);
    type.Field("leaderboardIcon", &LeaderboardData::leaderboardIcon, engine::Optional);
    type.Field("leaderboardRewardId", &LeaderboardData::leaderboardRewardId);
}

// _currentLeaderboard is not registered, because Init works it out again from the saved flags.
REGISTER_TYPE(LeaderboardGroup, engine::Object) {
    type.FullName("Game.Tournaments.LeaderboardGroup");
    type.Field("displayName", &LeaderboardGroup::displayName);
    type.Field("_leaderboardDatas", &LeaderboardGroup::_leaderboardDatas);
    type.Field("_leaderboardTimer", &LeaderboardGroup::_leaderboardTimer);
}

}  // namespace game::tournaments

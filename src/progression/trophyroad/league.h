#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::gamedata {
struct SerializedLeagueItem;
}

namespace game {

/// A league of the trophy road, or one of its sub-leagues: where it starts, the gadget pool and
/// coach icon it brings, and its reward multipliers. Shared by `shared_ptr` and compared by
/// identity: an icon or name written into a league is seen by every holder. Main thread only.
class League {
public:
    /// Built from one LEAGUES row; the shown share of players is drawn here, once. With
    /// `subLeagueIcons` the icon is the sub-league's.
    League(const gamedata::SerializedLeagueItem& row, bool subLeagueIcons);

    const std::string& LeagueId() const { return _leagueId; }
    /// The league's own id when the row names no sub-league.
    const std::string& SubLeagueId() const { return _subLeagueId; }
    /// The sub-league id when sub-league icons are on, else the league id.
    const std::string& SpriteId() const { return _spriteId; }
    /// Icon overrides (sprite ids); empty unless the endless island's look is put on.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    const std::string& Sprite2D() const { return _sprite2D; }
    void SetSprite2D(std::string sprite) { _sprite2D = std::move(sprite); }
    /// The term of the league's name.
    const std::string& DisplayName() const { return _displayName; }
    void SetDisplayName(std::string term) { _displayName = std::move(term); }
    const std::string& LocalizedDisplayName() const { return _localizedDisplayName; }
    void SetLocalizedDisplayName(std::string name) { _localizedDisplayName = std::move(name); }
    int32_t Trophies() const { return _trophies; }
    const std::string& GadgetPoolId() const { return _gadgetPoolId; }
    /// In table order; empty on a sub-league.
    const std::vector<std::shared_ptr<League>>& SubLeagues() const { return _subLeagues; }
    int32_t PercentDisplay() const { return _percentDisplay; }
    void SetPercentDisplay(int32_t percent) { _percentDisplay = percent; }
    const std::string& CoachIconId() const { return _coachIconId; }
    float GadgetMultiplier() const { return _gadgetMultiplier; }
    float TrainingMultiplier() const { return _trainingMultiplier; }
    float CurrencyMultiplier() const { return _currencyMultiplier; }

    bool HasGadgetPool() const { return !_gadgetPoolId.empty(); }
    bool HasCoachIcon() const { return !_coachIconId.empty(); }
    /// Whether the league starts strictly below the best trophy count reached.
    bool IsUnlocked(int32_t maxTrophiesReached) const { return _trophies < maxTrophiesReached; }
    void AddSubLeague(std::shared_ptr<League> subLeague);

    /// 0 for the same league or the same league id (a league and its sub-leagues), 1 for none,
    /// otherwise the order of the start trophies.
    int CompareTo(const League* other) const;

private:
    std::string _leagueId;
    std::string _subLeagueId;
    std::string _spriteId;
    std::string _sprite;
    std::string _sprite2D;
    std::string _displayName;
    std::string _localizedDisplayName;
    int32_t _trophies = 0;
    std::string _gadgetPoolId;
    std::vector<std::shared_ptr<League>> _subLeagues;
    int32_t _percentDisplay = 0;
    std::string _coachIconId;
    float _gadgetMultiplier = 1;
    float _trainingMultiplier = 1;
    float _currencyMultiplier = 1;
};

using LeaguePtr = std::shared_ptr<League>;

}  // namespace game

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "inventory/resources/resource_kinds.h"
#include "rewards/infos/highlighted_infos.h"
#include "rewards/infos/reward_infos.h"

namespace game::rewards {

/// A processor of one kind of resource, `Kind`: of the elements it is given it keeps those of
/// its kind, in their order. `Base` is the processor it is otherwise.
template <class Kind, template <class> class Base = RewardInfoProcessor>
class AKindInfoProcessor : public Base<ResourcePtr> {
public:
    using Processor = Base<ResourcePtr>;
    using Processor::Processor;

    std::vector<ResourcePtr> PreProcess(const std::vector<ResourcePtr>& resources) override {
        std::vector<ResourcePtr> kept;
        for (const ResourcePtr& resource : resources)
            if (As<Kind>(resource)) kept.push_back(resource);
        return kept;
    }
};

/// Currencies, grouped in the currency manager's order and packed when the grant asks.
class CurrencyInfoProcessor : public RewardInfoProcessor<ResourcePtr> {
public:
    using RewardInfoProcessor::Process;
    using RewardInfoProcessor::RewardInfoProcessor;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
    std::vector<ResourcePtr> PreProcess(const std::vector<ResourcePtr>& resources) override;
};

/// Gadget tokens: an ordinary counted card, or the new-gadget card for a gadget's first tokens.
class GadgetInfoProcessor : public AKindInfoProcessor<EquipmentTokenInventoryResource> {
public:
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;

private:
    engine::Routine ShowCard(std::shared_ptr<Info> info);
    engine::Routine ShowNewCard(std::shared_ptr<Info> info);
};

/// Instant training cards, one card per unit.
class TrainingInfoProcessor : public RewardInfoProcessor<ResourcePtr> {
public:
    using RewardInfoProcessor::Process;
    using RewardInfoProcessor::RewardInfoProcessor;
    static constexpr int32_t DEFAULT_TRAINING_POINTS = 1;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
    std::vector<ResourcePtr> PreProcess(const std::vector<ResourcePtr>& resources) override;
};

/// Event power, collected when the cards are built.
class EventPowerInfoProcessor : public AKindInfoProcessor<EventPowerInventoryResource> {
public:
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    static constexpr int EventPowerRarityIndex = 1;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// Skins: a highlighted card each, granted when the card starts, that ends on the card's
/// continue button (or its convert button for a duplicate, whose gems follow).
class SkinInfoProcessor
    : public AKindInfoProcessor<SkinInventoryResource, AContinuedInfoProcessor> {
public:
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// Emojis: a highlighted card each that ends on the continue handshake. An emoji the table
/// lacks gives no card.
class EmojiInfoProcessor
    : public AKindInfoProcessor<EmojiInventoryResource, AContinuedInfoProcessor> {
public:
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// Coach icons: as emojis, over the best rarity's background.
class CoachIconInfoProcessor
    : public AKindInfoProcessor<CoachIconInventoryResource, AContinuedInfoProcessor> {
public:
    static constexpr int COACH_ICON_BACKGROUND_INDEX = 3;
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// Perks: a highlighted card each that ends on a tap.
class PerkInfoProcessor : public AKindInfoProcessor<PerkInventoryResource> {
public:
    static constexpr int PERK_BACKGROUND_INDEX = 3;
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// Perma boosts: the champ shows the boost on a highlighted card that ends on a tap; a first
/// unlock plays over the default background, an upgrade over the best rarity's.
class PermaBoostInfoProcessor : public AKindInfoProcessor<PermaBoostInventoryResource> {
public:
    static constexpr int UPGRADE_BACKGROUND_INDEX = 3;
    using AKindInfoProcessor::AKindInfoProcessor;
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
};

/// A chest that arrives, opens on a tap and stays while its cards count down.
class ChestInfoProcessor : public RewardInfoProcessor<RewardManager::Chest> {
public:
    using RewardInfoProcessor::Process;
    using RewardInfoProcessor::RewardInfoProcessor;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const RewardManager::Chest& chest) override;
};

/// A vanity chest: the chest and its one skin shown together.
class VanityChestInfoProcessor : public AContinuedInfoProcessor<RewardManager::Chest> {
public:
    VanityChestInfoProcessor(RewardPage& page, SkinInfoProcessor& skins);
    using RewardInfoProcessor::Process;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const RewardManager::Chest& chest) override;
    float VanityArrivalLength() const { return vanityArrivalLength; }

private:
    engine::Ref<SkinInfoProcessor> _skinInfoProcessor;
    float vanityArrivalLength = 0;
};

/// Two rewards drawn from a pool, side by side; the player keeps the one tapped.
class ChoosableInfoProcessor : public RewardInfoProcessor<ResourcePtr> {
public:
    using RewardInfoProcessor::Process;
    using RewardInfoProcessor::RewardInfoProcessor;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    bool CanShow(Info& info) override;
    std::shared_ptr<Info> Process(const ResourcePtr& resource) override;
    std::vector<ResourcePtr> PreProcess(const std::vector<ResourcePtr>& resources) override;
    /// True, once, when the side is 0 or 1 and the player may choose.
    bool TryChooseItem(int index);

    gamedata::AvailabilitySource availabilitySource = gamedata::AvailabilitySource::Default;

private:
    int choosedIndex = -1;
    int choosableCount = 0;
    bool canChooseItem = false;
};

/// The recap after a chest's cards, with its bonus reward.
class RecapInfoProcessor : public RewardInfoProcessor<std::shared_ptr<RecapInfo>> {
public:
    using RewardInfoProcessor::Process;
    using RewardInfoProcessor::RewardInfoProcessor;
    engine::Routine Show(std::shared_ptr<Info> info) override;
    std::shared_ptr<Info> Process(const std::shared_ptr<RecapInfo>& recap) override;
};

}  // namespace game::rewards

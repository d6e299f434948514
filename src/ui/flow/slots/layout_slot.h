#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::uiflow {

/// A named place of a screen that features fill: a layout-group container, empty in the
/// screen's own files, into which the prefabs that entries name for it are put. A slot with
/// nothing in it is inactive, so it takes no room in the group around it and draws nothing.
class LayoutSlot : public engine::Behaviour {
public:
    const std::string& SlotName() const { return slot; }

    std::string slot;

private:
    REFLECT(LayoutSlot);
};

/// One prefab that a feature puts into a slot of a screen, declared in the feature's own
/// assets folder, so that the screen's files stay as they are:
///
///     # assets/missions/resources/UIFlow/Slots/MissionCenterButton.yaml
///     type: Game.Uiflow.SlotEntry
///     host: MainPage
///     slot: BottomRightButtons
///     prefab: missions/mission_center_button
///     order: 20
///
/// A data asset found by its folder, "UIFlow/Slots".
class SlotEntry : public engine::Object {
public:
    /// The name of the `SlotHost` that holds the slot.
    std::string host;
    std::string slot;
    /// The address of the prefab put into the slot; its instance takes the entry's name.
    std::string prefab;
    /// The place among the entries of the slot, lowest first.
    int order = 0;

private:
    REFLECT(SlotEntry);
};

/// Fills the slots under the object it sits on (a screen) with the entries that name its
/// `host`, each slot's in ascending order. An entry naming a slot the host lacks, or two
/// entries of one slot with the same order or the same prefab, is an error that names them;
/// the entries that can be placed still are. Filling again adds only what is missing.
/// Main thread only.
class SlotHost : public engine::Behaviour {
public:
    /// Puts every entry of the host into its slot and shows the slots that got content.
    void Fill();

    /// The entries that name `host`, by slot and then order; entries of one slot and one order
    /// keep the order of their paths.
    static std::vector<SlotEntry*> EntriesOf(std::string_view host);
    /// The folder the entries are found in.
    static constexpr std::string_view ENTRIES_FOLDER = "UIFlow/Slots";
    /// Parses the files of every entry's prefab on a compute worker, so that a host filled
    /// inside a frame parses none of them; a file that cannot be read is left for the fill to
    /// report. Main thread only.
    static engine::Task<void> ReadAheadAsync();

    std::string host;

protected:
    void Awake() override;

private:
    REFLECT(SlotHost);
};

}  // namespace game::uiflow

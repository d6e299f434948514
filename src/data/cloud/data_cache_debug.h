#pragma once

#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/scene/component.h"

namespace pellwick::data {

/// A developer panel of the data cache: saves the whole store as named snapshots in the saves
/// folder, lists, restores and deletes them, and deletes the account. Made only where the in-game
/// editor is available; its operations are meant for the editor's buttons. Main thread only.
class DataCacheDebug : public engine::Component {
public:
    static constexpr const char* SaveNamesFile = "DataCacheSnapshotSaves";

    void Awake() override;

    /// Reads the known names again, copying the shipped snapshots over the saved ones.
    void RefreshSavedSnapshots();
    /// Forgets the names file, then reads the names again.
    void ResetSavedSnapshots();
    /// Saves the store under `NewSnapshotName` and proposes a free name for the next one.
    void SaveSnapshot();
    /// Replaces the store by the selected snapshot, then restarts the services and the game.
    void RestoreSelectedSnapshot();
    void DeleteSelectedSnapshot();
    /// Deletes the account, then restarts the services whatever the answer.
    engine::Task<void> DeleteCurrentAccount();
    /// Deletes the account and, when that worked, restarts the services and the game.
    engine::Task<void> DeleteCurrentAccountAndRestart();
    std::vector<std::string> GetSnapshots() const { return _snapshotNames; }

    std::string NewSnapshotName;
    std::string SelectedSnapsot;

private:
    void LoadSnapshotNames(bool forced);
    void WriteNames() const;
    static void RestartGame();

    std::vector<std::string> _snapshotNames;
};

}  // namespace pellwick::data

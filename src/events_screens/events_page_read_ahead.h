#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/assets/parsed_files.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::events {

/// Reads and parses, on a compute worker while the bottom bar stands idle, the files that the
/// first opening of the events page would otherwise read inside the tap: the page's prefab and
/// the banner templates of the picker, with the files they extend. It builds nothing and draws
/// no sprite, so the atlas and the memory stay as they are until the page is opened; the parsed
/// documents wait in the engine's cache of parsed files. It waits `delaySeconds` of real time
/// from its first enabling; a file that cannot be read is left to the page, which reports it.
class EventsPageReadAhead : public engine::Behaviour {
public:
    /// The addresses whose files it has read, in order.
    const std::vector<std::string>& ReadAddresses() const { return _read; }
    /// Whether every file has been tried.
    bool Done() const { return _done; }

    float delaySeconds = 0.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(EventsPageReadAhead);

    static engine::Routine ReadAhead(EventsPageReadAhead* host);
    /// The files of `address` with those they extend, or none when they could not be read.
    static engine::Task<std::vector<engine::ParsedFile>> Read(std::string address);
    /// The page's prefab, then each banner template of the picker, once each.
    static std::vector<std::string> Addresses();

    std::vector<std::string> _read;
    engine::Routine _reading;
    bool _waited = false;
    bool _done = false;
};

}  // namespace game::events

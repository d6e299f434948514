#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"

namespace engine {

class SceneObject;

/// One loaded scene: a named set of root objects. Scenes are made and unloaded by the
/// SceneManager, which owns them.
class Scene {
public:
    const std::string& Name() const { return _name; }
    /// The position in the build list, or -1 for a scene made at run time.
    int BuildIndex() const { return _buildIndex; }
    /// The asset address the scene was loaded from ("scenes/Main"), or empty.
    const std::string& Address() const { return _address; }
    bool IsLoaded() const { return _loaded; }
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;

    void AddRoot(SceneObject& object);
    void RemoveRoot(SceneObject& object);

    std::string _name;
    std::string _address;
    int _buildIndex = -1;
    bool _loaded = false;
    std::vector<Ref<SceneObject>> _roots;
    // The objects made while this was the newest scene: serials from first to before end.
    uint64_t _firstSerial = 0;
    uint64_t _endSerial = UINT64_MAX;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TypeInfo;
template <class C>
class TypeBuilder;
namespace detail {
class Frame;
}

/// A slot and generation pair naming one object. It goes stale when the object is destroyed,
/// and no later object ever answers to it.
struct ObjectHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

/// The base of whatever can be referred to, own a callback or run a task: scene objects,
/// components, assets, services, managers and models that listen.
///
/// Lifetime: objects are made with `New<T>()` and the engine keeps their memory. `Destroy` takes
/// effect at the end of the frame and `DestroyImmediate` at once; either way the memory is freed
/// only between frames, so `this` stays valid for the rest of a running method. Destroying an
/// object first destroys the objects it owns, newest first, and ends its tasks and routines.
/// A `Ref` to a destroyed object tests false. Main thread only.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    ObjectHandle Handle() const { return _handle; }
    /// False from the moment destruction starts.
    bool IsAlive() const { return !_destroying; }
    /// True once `Destroy` was called, until the end of the frame destroys it.
    bool IsDestroyPending() const { return _destroyPending; }

    /// The object whose destruction takes this one with it, or null.
    Object* Owner() const;
    void SetOwner(Object* owner);

    /// Objects are numbered from 1 in the order they are made; a scene's unload reads this to
    /// find the objects made while it was the newest scene.
    uint64_t CreationSerial() const { return _serial; }
    /// True for an object meant to live without an owner beyond the scenes: a service, a data
    /// asset kept for the process, a plain manager. Any other object that nothing owns when its
    /// scene unloads is a leak, and the unload reports it as an error.
    bool OutlivesScenes() const { return _outlivesScenes; }
    void SetOutlivesScenes(bool outlives = true) { _outlivesScenes = outlives; }
    /// True while an `Owned` holder keeps the object: the holder destroys it, so it is no leak.
    bool HeldByHolder() const { return _heldByHolder; }
    void SetHeldByHolder(bool held) { _heldByHolder = held; }

    /// The registered type of the object's class (the nearest registered base if the class
    /// itself is not registered).
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

    /// Destroys `object` at the end of the current frame. Null or dead objects are ignored.
    static void Destroy(Object* object);
    /// Destroys `object` now; its memory is freed between frames.
    static void DestroyImmediate(Object* object);

    /// Stops every frame routine this object runs; its tasks go on.
    void StopRoutines();

protected:
    Object();
    /// Called once as destruction starts, before the owned objects go. Release subscriptions and
    /// links to other objects here, never in the destructor, which runs between frames when
    /// other objects may already be gone.
    virtual void OnDestroyed() {}

private:
    friend class ObjectTable;
    friend class detail::Frame;

    friend void QvReflect(TypeBuilder<Object>& type);
    void AddFrame(detail::Frame* frame);
    void RemoveFrame(detail::Frame* frame);

    std::string _name;
    ObjectHandle _handle;
    ObjectHandle _owner;
    std::vector<ObjectHandle> _owned;
    std::vector<detail::Frame*> _frames;  // tasks and routines this object runs
    uint64_t _serial = 0;
    bool _outlivesScenes = false;
    bool _heldByHolder = false;
    bool _destroying = false;
    bool _destroyPending = false;
};

/// Makes an object whose memory the engine keeps until it is destroyed.
template <class T, class... Args>
T& New(Args&&... args) {
    return *new T(std::forward<Args>(args)...);
}

/// The engine's table of live objects.
class ObjectTable {
public:
    /// The live object of a handle, or null.
    static Object* Find(ObjectHandle handle);
    static bool IsAlive(ObjectHandle handle) { return Find(handle) != nullptr; }
    /// Destroys the objects whose `Destroy` was called this frame (end of frame).
    static void ProcessPendingDestroys();
    /// Frees the memory of destroyed objects (between frames).
    static void FreeDestroyed();
    /// Every live object, in creation order of their slots; for searches and tools.
    static std::vector<Object*> All();
    static size_t LiveCount();
    /// The serial the next object made will get.
    static uint64_t NextSerial();

private:
    friend class Object;
    static ObjectHandle Register(Object* object);
    static void Unregister(ObjectHandle handle, Object* object);
};

}  // namespace engine

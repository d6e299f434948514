#include "engine/object/object.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/async/frame.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero handle is null
    std::vector<uint32_t> freeSlots;
    std::vector<ObjectHandle> pendingDestroys;
    std::vector<Object*> graveyard;
    // The graveyard's last batch while it is freed: the two lists trade their room, so that a
    // frame that destroys something allocates nothing for it.
    std::vector<Object*> freeing;
    size_t live = 0;
    uint64_t nextSerial = 1;
};

Table& TheTable() {
    static Table* table = new Table();  // outlives every static object that may hold a Ref
    return *table;
}

std::vector<std::shared_ptr<detail::Frame>> SharesOf(const std::vector<detail::Frame*>& frames) {
    std::vector<std::shared_ptr<detail::Frame>> shares;
    shares.reserve(frames.size());
    for (detail::Frame* frame : frames) {
        if (auto share = frame->weak_from_this().lock()) shares.push_back(std::move(share));
    }
    return shares;
}

}  // namespace

ObjectHandle ObjectTable::Register(Object* object) {
    Table& table = TheTable();
    uint32_t slot;
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = uint32_t(table.slots.size());
        table.slots.push_back(Slot{});
    }
    table.slots[slot].object = object;
    ++table.live;
    return ObjectHandle{slot, table.slots[slot].generation};
}

void ObjectTable::Unregister(ObjectHandle handle, Object* object) {
    Table& table = TheTable();
    Slot& slot = table.slots[handle.slot];
    if (slot.object != object) return;
    slot.object = nullptr;
    ++slot.generation;
    table.freeSlots.push_back(handle.slot);
    --table.live;
}

Object* ObjectTable::Find(ObjectHandle handle) {
    const Table& table = TheTable();
    if (handle.slot == 0 || handle.slot >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

void ObjectTable::ProcessPendingDestroys() {
    Table& table = TheTable();
    // Destroying may ask for more destroys; those run in this same pass.
    for (size_t i = 0; i < table.pendingDestroys.size(); ++i) {
        if (Object* object = Find(table.pendingDestroys[i])) Object::DestroyImmediate(object);
    }
    table.pendingDestroys.clear();
}

void ObjectTable::FreeDestroyed() {
    Table& table = TheTable();
    // Freeing one may destroy more: those are freed in a further round.
    while (!table.graveyard.empty()) {
        std::vector<Object*> dead;
        dead.swap(table.freeing);
        dead.swap(table.graveyard);
        for (Object* object : dead) delete object;
        dead.clear();
        table.freeing.swap(dead);
    }
}

std::vector<Object*> ObjectTable::All() {
    std::vector<Object*> all;
    for (const Slot& slot : TheTable().slots) {
        if (slot.object) all.push_back(slot.object);
    }
    return all;
}

size_t ObjectTable::LiveCount() { return TheTable().live; }

uint64_t ObjectTable::NextSerial() { return TheTable().nextSerial; }

Object::Object() : _handle(ObjectTable::Register(this)), _serial(TheTable().nextSerial++) {}

Object::~Object() {
    // Normally unregistered by DestroyImmediate; this covers an object deleted some other way.
    if (!_destroying) ObjectTable::Unregister(_handle, this);
}

const TypeInfo& Object::StaticType() { return TypeOf<Object>(); }

namespace {

// Each thread's look-ups of a class's registered type, keyed by its type_info: a class's
// type_info is one object, so its address costs a pointer's hash where the registry's key, a
// type_index, hashes the class's mangled name. The cache is plain data with no destructor, so
// objects destroyed at a thread's or the program's end, after every thread_local with a
// destructor is gone, still tell their type.
struct KnownType {
    const std::type_info* cpp = nullptr;
    const TypeInfo* type = nullptr;
};
constexpr size_t kKnownRoom = 4096;  // a power of two, above the classes the game registers
constexpr size_t kKnownProbes = 32;  // beyond it a type is looked up in the registry each time
thread_local std::array<KnownType, kKnownRoom> known;

}  // namespace

const TypeInfo& Object::GetType() const {
    const std::type_info& cpp = typeid(*this);
    const size_t start = size_t((uintptr_t(&cpp) >> 3) * 11400714819323198485ull >> 52);
    KnownType* room = nullptr;
    for (size_t probe = 0; probe < kKnownProbes; ++probe) {
        KnownType& slot = known[(start + probe) & (kKnownRoom - 1)];
        if (slot.cpp == &cpp) return *slot.type;
        if (!slot.cpp) {
            room = &slot;
            break;
        }
    }
    const TypeInfo* type = TypeRegistry::Find(std::type_index(cpp));
    if (!type) return TypeOf<Object>();  // not kept: the class may yet register
    if (room) *room = {&cpp, type};
    return *type;
}

Object* Object::Owner() const { return ObjectTable::Find(_owner); }

void Object::SetOwner(Object* owner) {
    if (Object* old = Owner()) std::erase(old->_owned, _handle);
    _owner = owner ? owner->Handle() : ObjectHandle{};
    if (owner) owner->_owned.push_back(_handle);
}

void Object::Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->_destroyPending) return;
    object->_destroyPending = true;
    TheTable().pendingDestroys.push_back(object->Handle());
}

void Object::DestroyImmediate(Object* object) {
    if (!object || object->_destroying) return;
    object->_destroying = true;
    try {
        object->OnDestroyed();
    } catch (...) {
        Log::CurrentException("Object.OnDestroyed");
    }
    std::vector<ObjectHandle> owned;
    owned.swap(object->_owned);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        DestroyImmediate(ObjectTable::Find(*it));
    // Stopping one frame can resume and end others, so each is held by a share meanwhile.
    for (const auto& frame : SharesOf(object->_frames)) frame->OwnerEnded();
    object->_frames.clear();
    if (Object* owner = object->Owner()) std::erase(owner->_owned, object->_handle);
    ObjectTable::Unregister(object->_handle, object);
    TheTable().graveyard.push_back(object);
}

void Object::StopRoutines() {
    for (const auto& frame : SharesOf(_frames)) {
        if (frame->GetKind() == detail::Frame::Kind::Routine) frame->Stop();
    }
}

void Object::AddFrame(detail::Frame* frame) {
    // Room for a few tasks side by side from the first: a manager's waits often overlap for the
    // first time deep into a session, in the middle of a race.
    constexpr size_t kFirstRoom = 8;
    if (_frames.capacity() == 0) _frames.reserve(kFirstRoom);
    _frames.push_back(frame);
}

void Object::RemoveFrame(detail::Frame* frame) { std::erase(_frames, frame); }

}  // namespace engine

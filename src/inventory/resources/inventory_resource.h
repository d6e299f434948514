#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// One possession seen through its kind: the inventory key it is stored under, an amount
/// (negative spends when granted), the type name analytics report and a name to show.
///
/// Kinds are value records or shared objects. Copying a value kind (`Clone`) gives an
/// independent resource equal to it; a shared object's clone is itself. Value kinds compare by
/// their fields, except gems, skins and emojis, which carry a random instance id and compare and
/// hash by it alone; shared objects compare by identity. Main thread only.
class IInventoryResource : public std::enable_shared_from_this<IInventoryResource> {
public:
    virtual ~IInventoryResource() = default;

    virtual const std::string& ResourceId() const = 0;
    virtual int32_t Quantity() const = 0;
    virtual void SetQuantity(int32_t quantity) = 0;
    virtual std::string AnalyticsType() const = 0;
    /// None for kinds without a name.
    virtual std::optional<std::string> GetLocalizedName() const = 0;
    /// The class's name, such as "GemsInventoryResource".
    virtual std::string_view TypeName() const = 0;

    virtual std::shared_ptr<IInventoryResource> Clone() const = 0;
    virtual bool Equals(const IInventoryResource& other) const = 0;
    virtual size_t Hash() const = 0;
};

using ResourcePtr = std::shared_ptr<IInventoryResource>;

/// The resource id, "_" and the quantity in decimal: "currency_softcurrency_-50".
std::string GetUniqueId(const IInventoryResource& resource);
/// Appends `GetUniqueId(resource)` to `into`, in the room it has.
void AppendUniqueId(const IInventoryResource& resource, std::string& into);

/// Resources as map keys, under the kinds' own equality.
struct ResourceHash {
    size_t operator()(const ResourcePtr& resource) const { return resource ? resource->Hash() : 0; }
};
struct ResourceEqual {
    bool operator()(const ResourcePtr& a, const ResourcePtr& b) const {
        if (!a || !b) return a == b;
        return a->Equals(*b);
    }
};

/// What the gadget kinds carry: the gadget they concern.
class IEquipmentResource {
public:
    virtual ~IEquipmentResource() = default;
    virtual const std::string& GadgetUniqueId() const = 0;
};

/// The answer of `dynamic_cast` on a possibly missing resource.
template <class T>
std::shared_ptr<T> As(const ResourcePtr& resource) {
    return std::dynamic_pointer_cast<T>(resource);
}

}  // namespace game

#pragma once

#include <string>
#include <string_view>

#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace engine::render {
struct Sprite;
}

namespace engine {

/// Names an asset by its address, to be loaded when it is needed.
struct AssetReference {
    std::string address;

    /// Whether the reference names anything.
    bool RuntimeKeyIsValid() const { return !address.empty(); }
    bool operator==(const AssetReference&) const = default;
};

/// A sprite loaded by address. It stays alive until every load of it is released; a reference to
/// it then tests as destroyed, and the next load makes a new one.
class SpriteAsset : public Object {
public:
    const render::Sprite& Sprite() const { return *_sprite; }
    const std::string& Address() const { return _address; }

private:
    friend class Addressables;
    template <class T, class... Args>
    friend T& New(Args&&...);
    SpriteAsset(std::string address, const render::Sprite& sprite);

    std::string _address;
    const render::Sprite* _sprite;
};

/// Assets loaded by address, counted per address. Main thread only.
class Addressables {
public:
    /// The sprite at `address` ("core/coin" for assets/core/sprites/coin.svg), loaded now: the
    /// same object while it is held, counting one more load. Throws AssetError naming the
    /// address when there is no such sprite.
    static SpriteAsset& LoadSprite(const AssetReference& reference);
    /// Gives back one load; the last one destroys the asset. A dead asset is ignored.
    static void Release(const Ref<SpriteAsset>& asset);
    /// The loads not given back yet of `address`.
    static int LoadCount(std::string_view address);
};

}  // namespace engine

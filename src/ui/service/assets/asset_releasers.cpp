/*
 * Keeps the holds handed to a requester's releaser and gives them back when it is destroyed.
 */
#include "ui/service/assets/asset_releasers.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::addressables_essentials {

void RequesterReleaser::AddHandler(Hold hold) { handles.push_back(std::move(hold)); }

void RequesterReleaser::Release(Hold& hold) {
    // The handle decides the route: a prefab hold also has `asset` set, and must not be released a
    // second time through it.
    if (hold.prefab)
        hold.prefab.Release();
    else
        engine::Addressables::Release(hold.asset);
    hold.asset = {};
}

void RequesterReleaser::OnDestroy() {
    for (Hold& hold : handles) Release(hold);
    handles.clear();
}

REGISTER_TYPE(RequesterReleaser, engine::Behaviour) {}
REGISTER_TYPE(InstanceReleaser, engine::Behaviour) {}

}  // namespace pellwick::addressables_essentials

#pragma once

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game::addressables_cdn {

/// A condition that must hold before a piece of content is downloaded or preloaded: the
/// content plan's initial downloads name them, and so does the sound manager for the clips it
/// preloads. The kinds (a currency's amount...) come with the downloaded content.
class AddressableRequirement : public engine::Object {
public:
    /// Whether the condition holds now.
    virtual bool FitRequirement() const = 0;

private:
    REFLECT(AddressableRequirement);
};

}  // namespace game::addressables_cdn

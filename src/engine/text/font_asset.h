#pragma once

#include <string>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine::text {

/// A font that downloaded content offers for a language: the Fontconfig family the text
/// renderer draws with, and whether it is the bold face. A data asset, usually read from a
/// content bundle.
class FontAsset : public Object {
public:
    const std::string& Family() const { return family; }
    bool Bold() const { return bold; }

private:
    REFLECT(FontAsset);

    std::string family;
    bool bold = true;
};

}  // namespace engine::text

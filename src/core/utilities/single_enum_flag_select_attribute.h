#pragma once

namespace engine {
class TypeInfo;
}

namespace game::utils {

/// Placed on an enumeration field whose value must be one single flag: the authoring tools offer
/// the enumeration's flags one at a time. It changes nothing while the game runs.
class SingleEnumFlagSelectAttribute {
public:
    const engine::TypeInfo* EnumType() const { return _enumType; }
    /// Refuses none (logged, nothing changes); takes a class that is not an enumeration after
    /// logging that it is none.
    void SetEnumType(const engine::TypeInfo* type);
    bool IsValid() const { return _isValid; }

private:
    const engine::TypeInfo* _enumType = nullptr;
    bool _isValid = false;
};

}  // namespace game::utils

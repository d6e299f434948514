#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <functional>
#include <memory>
#include <typeindex>
#include "engine/reflect/boxed_value.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::ingame::editor {

/// The settings a member marker may carry, each named at the marking site:
///
///     EXPOSE_MEMBERS(GadgetLevelCheats) {
///         expose.Field("level", ExposeFieldAttribute({.GroupName = "Gadgets", .Shifter = true}));
///     }
struct ExposeSettings {
    /// After the method runs from its row the overlay closes instead of showing its popup.
    bool AutoCloseEditor = false;
    /// Always a favourite; it cannot be taken out of the favourites.
    bool ForceFavorite = false;
    /// The group the member is listed and addressed under; empty: the class's simple name.
    std::string GroupName;
    /// Above 0: the shown value is refreshed every that many seconds of real time.
    float AutoUpdateRealTime = 0;
    /// Above 0: the shown value is refreshed every that many frames.
    int32_t AutoUpdateFrames = 0;
    /// For a method: the first value of each parameter, one per parameter in order.
    std::optional<std::vector<engine::BoxedValue>> Args;
    // What only values have:
    bool ReadOnly = false;
    bool Slider = false;
    float Min = std::numeric_limits<float>::lowest();
    float Max = std::numeric_limits<float>::max();
    bool Shifter = false;
    float ShifterValue = 1;
};

/// Marks a class whose marked members the developer overlay lists. Marking is inherited: a
/// subclass of a marked class is listed as well.
class ExposeClassAttribute {};

/// The settings that every member marker has.
class ParentExposeAttribute {
public:
    virtual ~ParentExposeAttribute() = default;

    bool AutoCloseEditor = false;
    bool ForceFavorite = false;
    std::string GroupName;
    float AutoUpdateRealTime = 0;
    int32_t AutoUpdateFrames = 0;
    std::optional<std::vector<engine::BoxedValue>> Args;

protected:
    explicit ParentExposeAttribute(const ExposeSettings& settings)
        : AutoCloseEditor(settings.AutoCloseEditor),
          ForceFavorite(settings.ForceFavorite),
          GroupName(settings.GroupName),
          AutoUpdateRealTime(settings.AutoUpdateRealTime),
          AutoUpdateFrames(settings.AutoUpdateFrames),
          Args(settings.Args) {}
};

/// The settings of a marker on a value: whether it may be edited and how numbers are bounded,
/// slid and stepped.
class ParentEditableExposeAttribute : public ParentExposeAttribute {
public:
    bool ReadOnly = false;
    bool Slider = false;
    float Min = std::numeric_limits<float>::lowest();
    float Max = std::numeric_limits<float>::max();
    bool Shifter = false;
    float ShifterValue = 1;

protected:
    explicit ParentEditableExposeAttribute(const ExposeSettings& settings)
        : ParentExposeAttribute(settings),
          ReadOnly(settings.ReadOnly),
          Slider(settings.Slider),
          Min(settings.Min),
          Max(settings.Max),
          Shifter(settings.Shifter),
          ShifterValue(settings.ShifterValue) {}
};

/// Marks a field (or a static field) that the overlay shows and edits.
class ExposeFieldAttribute : public ParentEditableExposeAttribute {
public:
    ExposeFieldAttribute(const ExposeSettings& settings = {})
        : ParentEditableExposeAttribute(settings) {}
};

/// Marks a property that the overlay shows and, when it has a setter, edits.
class ExposePropertyAttribute : public ParentEditableExposeAttribute {
public:
    ExposePropertyAttribute(const ExposeSettings& settings = {})
        : ParentEditableExposeAttribute(settings) {}
};

/// Marks a method that the overlay can run, with its parameters typed in.
class ExposeMethodAttribute : public ParentExposeAttribute {
public:
    ExposeMethodAttribute(const ExposeSettings& settings = {}) : ParentExposeAttribute(settings) {}
};

/// One declared parameter of an exposed method.
struct ExposedParameter {
    std::string name;
    engine::TypeGetter type = nullptr;

    const engine::TypeInfo& Type() const { return type(); }
};

/// What a class offers the overlay, as its marking registered it. Fields and properties are
/// those of the class's type registration, found by name; methods and static fields carry
/// their own access, since the type registration knows neither.
struct ExposedClassEntry {
    struct Field {
        std::string name;
        std::shared_ptr<const ExposeFieldAttribute> marker;
        /// For a static field: its type and address (an instance field is found by name).
        engine::TypeGetter staticType = nullptr;
        void* staticAddress = nullptr;
    };
    struct Property {
        std::string name;
        std::shared_ptr<const ExposePropertyAttribute> marker;
    };
    struct Method {
        std::string name;
        std::shared_ptr<const ExposeMethodAttribute> marker;
        std::vector<ExposedParameter> parameters;
        bool isStatic = false;
        /// Calls the method with one value per parameter, each of its declared type; `self` is
        /// the object (ignored by a static method). The result is dropped.
        std::function<void(void* self, const void* const* arguments)> invoke;
    };

    bool exposedClass = false;
    std::vector<Field> fields;
    std::vector<Property> properties;
    std::vector<Method> methods;
};

/// The entry of a class, or null when it registered nothing.
const ExposedClassEntry* FindExposedEntry(const engine::TypeInfo& type);
ExposedClassEntry& ExposedEntryFor(std::type_index cppType);

/// Fills in what a class offers the overlay; see EXPOSE_MEMBERS.
template <class C>
class ExposeBuilder {
public:
    explicit ExposeBuilder(ExposedClassEntry& entry) : _entry(entry) {}

    /// The class itself is listed (with its subclasses).
    ExposeBuilder& Class() {
        _entry.exposedClass = true;
        return *this;
    }
    /// A field of the class's type registration.
    ExposeBuilder& Field(std::string name, ExposeFieldAttribute marker = {}) {
        _entry.fields.push_back(
            {std::move(name), std::make_shared<const ExposeFieldAttribute>(std::move(marker))});
        return *this;
    }
    template <class M>
    ExposeBuilder& StaticField(std::string name, M* variable, ExposeFieldAttribute marker = {}) {
        _entry.fields.push_back({std::move(name),
                                 std::make_shared<const ExposeFieldAttribute>(std::move(marker)),
                                 &engine::TypeOf<M>, static_cast<void*>(variable)});
        return *this;
    }
    /// A property of the class's type registration.
    ExposeBuilder& Property(std::string name, ExposePropertyAttribute marker = {}) {
        _entry.properties.push_back(
            {std::move(name), std::make_shared<const ExposePropertyAttribute>(std::move(marker))});
        return *this;
    }
    template <class R, class... A>
    ExposeBuilder& Method(std::string name, R (C::*method)(A...),
                          std::vector<std::string> parameterNames = {},
                          ExposeMethodAttribute marker = {}) {
        ExposedClassEntry::Method entry = Describe<A...>(std::move(name), parameterNames, marker);
        entry.invoke = [method](void* self, const void* const* arguments) {
            Call(method, static_cast<C*>(self), arguments, std::index_sequence_for<A...>{});
        };
        _entry.methods.push_back(std::move(entry));
        return *this;
    }
    template <class R, class... A>
    ExposeBuilder& StaticMethod(std::string name, R (*function)(A...),
                                std::vector<std::string> parameterNames = {},
                                ExposeMethodAttribute marker = {}) {
        ExposedClassEntry::Method entry = Describe<A...>(std::move(name), parameterNames, marker);
        entry.isStatic = true;
        entry.invoke = [function](void*, const void* const* arguments) {
            CallStatic(function, arguments, std::index_sequence_for<A...>{});
        };
        _entry.methods.push_back(std::move(entry));
        return *this;
    }

private:
    template <class... A>
    static ExposedClassEntry::Method Describe(std::string name,
                                              const std::vector<std::string>& parameterNames,
                                              ExposeMethodAttribute& marker) {
        ExposedClassEntry::Method entry;
        entry.name = std::move(name);
        entry.marker = std::make_shared<const ExposeMethodAttribute>(std::move(marker));
        const engine::TypeGetter types[] = {&engine::TypeOf<std::remove_cvref_t<A>>..., nullptr};
        for (size_t i = 0; i < sizeof...(A); ++i) {
            entry.parameters.push_back(
                {i < parameterNames.size() ? parameterNames[i] : "arg" + std::to_string(i),
                 types[i]});
        }
        return entry;
    }
    template <class R, class... A, size_t... I>
    static void Call(R (C::*method)(A...), C* self, const void* const* arguments,
                     std::index_sequence<I...>) {
        (self->*method)(*static_cast<const std::remove_cvref_t<A>*>(arguments[I])...);
    }
    template <class R, class... A, size_t... I>
    static void CallStatic(R (*function)(A...), const void* const* arguments,
                           std::index_sequence<I...>) {
        function(*static_cast<const std::remove_cvref_t<A>*>(arguments[I])...);
    }

    ExposedClassEntry& _entry;
};

namespace detail {
template <class C>
struct ExposeRegister {
    explicit ExposeRegister(void (*fill)(ExposeBuilder<C>&)) {
        ExposeBuilder<C> builder(ExposedEntryFor(typeid(C)));
        fill(builder);
    }
};
}  // namespace detail

/// Whether a class, or one of its bases, is marked as exposed.
bool IsExposedClass(const engine::TypeInfo& type);

}  // namespace pellwick::ingame::editor

/// Says, in the class's .cpp beside its REGISTER_TYPE, what the developer overlay may show of
/// it; the body that follows fills `expose`:
///
///     EXPOSE_MEMBERS(UtilityFunctions) {
///         expose.Class().Field("showFPS", ExposeFieldAttribute({.GroupName = "Utility"}));
///     }
#define EXPOSE_MEMBERS(Class)                                                                   \
    static void QV_CONCAT(QvExpose_,                                                            \
                          __LINE__)(::pellwick::ingame::editor::ExposeBuilder<Class> & expose); \
    static const ::pellwick::ingame::editor::detail::ExposeRegister<Class> QV_CONCAT(           \
        qvExposeRegistration_, __LINE__)(&QV_CONCAT(QvExpose_, __LINE__));                      \
    static void QV_CONCAT(QvExpose_, __LINE__)(                                                 \
        [[maybe_unused]] ::pellwick::ingame::editor::ExposeBuilder<Class> & expose)

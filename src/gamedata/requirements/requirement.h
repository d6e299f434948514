#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/operation_util.h"

namespace game::gamedata {

class RequirementsFactory;
struct SerializedRequirementItem;

/// One elementary condition of the data, built from a REQUIREMENTS row. Kinds are shared by
/// every caller of their requirement id; an evaluation may write a payload kind's slot.
class IRequirement {
public:
    virtual ~IRequirement() = default;
    virtual const std::string& Id() const = 0;
    virtual ComparisonOperation RequirementOperation() const = 0;
    /// Whether the condition holds now; the factory reaches the managers and data it reads.
    virtual bool IsValid(RequirementsFactory& factory) = 0;
};

/// A kind that can be told to observe a given value instead of the player's own.
class IPayloadRequirement {
public:
    virtual ~IPayloadRequirement() = default;
    std::any Payload;
};

/// A trophy count that trophy kinds observe instead of the player's.
struct TrophiesRequirementPayload {
    int32_t trophies = 0;
};

using RequirementList = std::vector<std::shared_ptr<IRequirement>>;

/// The id and operation of a row, and the shared rules of answering.
class ARequirement : public IRequirement {
public:
    explicit ARequirement(const SerializedRequirementItem& row);
    ARequirement(std::string id, ComparisonOperation operation)
        : _id(std::move(id)), _operation(operation) {}

    const std::string& Id() const override { return _id; }
    ComparisonOperation RequirementOperation() const override { return _operation; }

protected:
    /// The yes-or-no rule: ">", ">=" and "=" keep the test, the others invert it.
    bool Holds(bool test) const;
    /// The observed value first, the row's value second.
    template <class T>
    bool Compares(const T& observed, const T& value) const {
        return OperationUtil::Compare(_operation, observed, value);
    }

    std::string _id;
    ComparisonOperation _operation = ComparisonOperation::Equal;
};

/// Holds always; what every type string that names no kind gives.
class AlwaysTrueRequirement : public ARequirement {
public:
    AlwaysTrueRequirement() : ARequirement("", ComparisonOperation::Superior) {}
    bool IsValid(RequirementsFactory&) override { return true; }
    static const std::shared_ptr<IRequirement>& Default();
    /// The one list that every id without rows answers.
    static const RequirementList& DefaultAsList();
};

/// Never holds ("Always False").
class AlwaysFalseRequirement : public ARequirement {
public:
    AlwaysFalseRequirement() : ARequirement("", ComparisonOperation::Superior) {}
    bool IsValid(RequirementsFactory&) override { return false; }
    static const std::shared_ptr<IRequirement>& Default();
    static const RequirementList& DefaultAsList();
};

/// Reading a row's values, the same on every machine.
struct RequirementValues {
    /// 32-bit decimal with blanks and a sign; 0 when it does not parse.
    static int32_t Integer(const std::string& text);
    /// 32-bit float in plain decimal notation; 0 when it does not parse.
    static float Decimal(const std::string& text);
    /// Seconds: commas dropped, then an integer, else a decimal cut toward zero, else 0.
    static int64_t Date(const std::string& text);
};

}  // namespace game::gamedata

/*
 * Checks that each of three currency lookups, given an empty id or name, logs exactly one error: a
 * fixed message with a stack trace after it, found by splitting the captured text where the
 * message ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "inventory/currencies/temporary_currency.h"
#include "inventory/inventory_fixture.h"

namespace game {
namespace {

using testing::TypedInventoryTest;

class CurrencyLookupErrorsTest : public TypedInventoryTest {
protected:
    /// The errors logged while `call` runs.
    static std::vector<std::string> ErrorsOf(const std::function<void()>& call) {
        std::vector<std::string> errors;
        // The sink fills a local list by reference, so it must be taken off before that list is
        // returned. Entries below the error kind are dropped, so warnings do not upset the count
        // of one.
        const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
            if (entry.kind >= engine::LogKind::Error) errors.emplace_back(entry.text);
        });
        call();
        engine::Log::RemoveSink(sink);
        return errors;
    }
};

TEST_F(CurrencyLookupErrorsTest, AnEmptyNameOrIdIsLoggedWithTheCallersStack) {
    Currency* currency = nullptr;
    std::vector<TemporaryCurrency*> temporary;
    const std::pair<std::string, std::function<void()>> cases[] = {
        {"currency id is null ", [&] { currencies->TryGetCurrencyFromId("", currency); }},
        {"currencyName is null ", [&] { currencies->TryGetCurrencyFromName("", currency); }},
        {"event id is null ",
         [&] { currencies->TryGetTemporaryCurrencyFromEventId("", temporary); }},
    };
    for (const auto& [message, call] : cases) {
        const std::vector<std::string> errors = ErrorsOf(call);
        ASSERT_EQ(errors.size(), 1u) << message;
        const std::string& text = errors[0];
        const size_t at = text.find(message);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string stack = text.substr(at + message.size());
        // Two line breaks are the least accepted: "a\nb\nc" passes, while a trace of one frame
        // does not.
        EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 2) << "frames, one a line:\n"
                                                                 << stack;
        EXPECT_EQ(stack.find("not available"), std::string::npos) << stack;
    }
}

}  // namespace
}  // namespace game

/*
 * Keeps the two game server calls as function pointers and forwards to them. Install fills both
 * slots, and aborts when either is already set. While a slot is null its wrapper answers at once,
 * with an empty list or false, so callers need no check of their own.
 */
#include "tournaments/tournament_server_calls.h"

#include <cstdio>
#include <cstdlib>

namespace game::tournaments {
namespace {

// Returned by reference so that Install can write the slot; the local static is ready whenever it
// is first used.
TournamentServerCalls::Fetch& FetchCall() {
    static TournamentServerCalls::Fetch call = nullptr;
    return call;
}

TournamentServerCalls::Submit& SubmitCall() {
    static TournamentServerCalls::Submit call = nullptr;
    return call;
}

}  // namespace

void TournamentServerCalls::Install(Fetch fetch, Submit submit) {
    if (FetchCall() || SubmitCall()) {
        std::fprintf(stderr, "TournamentServerCalls: the tournament server calls are installed twice\n");
        std::abort();
    }
    FetchCall() = fetch;
    SubmitCall() = submit;
}

bool TournamentServerCalls::IsInstalled() { return FetchCall() != nullptr; }

engine::Task<std::vector<RealPlayerEntry>> TournamentServerCalls::FetchRealPlayers(
    TournamentPtr tournament, int32_t step, int32_t count, std::map<std::string, std::string> filters,
    int64_t stepEnd) {
    // A count below 1 is answered here without asking the server.
    if (!FetchCall() || !tournament || count < 1) co_return std::vector<RealPlayerEntry>{};
    co_return co_await FetchCall()(tournament, step, count, std::move(filters), stepEnd);
}

engine::Task<bool> TournamentServerCalls::SubmitScore(TournamentPtr tournament, int32_t score, int32_t step) {
    if (!SubmitCall() || !tournament) co_return false;
    co_return co_await SubmitCall()(tournament, score, step);
}

}  // namespace game::tournaments

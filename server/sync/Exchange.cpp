// The rules of one sync exchange; see Exchange.h.
#include "server/sync/Exchange.h"

#include "server/sync/StoredStateWriter.h"

#include <algorithm>

namespace lexorb::server {

namespace {

// The retired epochs of one device with one account, bounded: a copy from further back than this many
// fresh starts is taken as new.
constexpr std::size_t retiredEpochsKept = 16;

bool isRetired(std::string_view retired, std::string_view epoch)
{
    // Each epoch is written with a space after it, the empty one too.
    std::string entry = std::string(epoch) + ' ';
    for (std::size_t at = 0; at < retired.size();) {
        std::size_t end = retired.find(' ', at);
        if (end == std::string_view::npos)
            break;
        if (retired.substr(at, end - at + 1) == entry)
            return true;
        at = end + 1;
    }
    return false;
}

std::string retiring(std::string_view retired, std::string const& epoch)
{
    std::string kept = std::string(retired) + epoch + ' ';
    std::size_t count = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), ' '));
    while (count > retiredEpochsKept) {
        kept.erase(0, kept.find(' ') + 1);
        --count;
    }
    return kept;
}

}

DeltaDecision decideDelta(std::optional<ExchangeMark> last, SyncRequest const& request)
{
    ExchangeMark sent { request.seq, request.delta, request.att, request.epoch, last ? last->retired : std::string {} };
    bool counted = request.att > 0 || (last && last->att > 0);
    // A join from a device that counts attempts moves no gems (what the device owes follows in an
    // ordinary exchange) and leaves the mark alone: a copy of it arriving late must not retire the
    // epoch the device is counting in now.
    if (request.join && request.att > 0) {
        if (!last)
            return { 0, {}, true };
        return { 0, *last, true };
    }
    if (!last)
        return { request.delta, sent, true };
    DeltaDecision nothing { 0, *last, false };
    if (request.epoch != last->epoch) {
        if (isRetired(last->retired, request.epoch))
            return nothing;
        sent.retired = retiring(last->retired, last->epoch);
        return { request.delta, sent, true };
    }
    if (request.seq > last->seq)
        return { request.delta, sent, true };
    if (request.seq == last->seq) {
        if (counted && request.att <= last->att)
            return nothing;
        return { request.delta - last->delta, sent, true };
    }
    if (request.join && !counted)
        return { request.delta, sent, true };
    return nothing;
}

std::int64_t changedBalance(std::int64_t balance, std::int64_t change)
{
    constexpr std::int64_t largest = (std::int64_t { 1 } << 53) - 1;
    // The sum is formed before it is clamped, so the two values together must fit 64 bits. A
    // balance of 5 with a change of -8 gives 0.
    return std::clamp<std::int64_t>(balance + change, 0, largest);
}

Result<std::optional<ExchangeAnswer>> runExchange(AccountTransaction& transaction, SyncRequest const& request)
{
    bool mayCreate = !request.join && isGeneratedPlayerId(request.player);
    auto balance = transaction.lockAccount(request.player, mayCreate ? CreateMissing::Yes : CreateMissing::No);
    if (!balance)
        return balance.error();
    if (!balance.value())
        return std::optional<ExchangeAnswer> {};

    auto state = transaction.gameState(request.player, request.game);
    if (!state)
        return state.error();
    auto last = transaction.lastExchange(request.player, request.game, request.device);
    if (!last)
        return last.error();

    DeltaDecision decision = decideDelta(last.value(), request);
    ExchangeAnswer answer { changedBalance(*balance.value(), decision.apply), std::move(state).value(), decision.applied };
    // The unions and maximums are safe to repeat, so a repeated request still brings what it carries.
    bool changed = mergeInto(answer.state, request.state);

    if (auto written = transaction.writeAccount(request.player, answer.gems); !written)
        return written.error();
    // Most exchanges bring nothing new: the stored state is then left as it is, unwritten.
    if (changed)
        if (auto written = transaction.writeGameState(request.player, request.game, answer.state); !written)
            return written.error();
    if (decision.mark != last.value() && decision.mark != ExchangeMark {})
        if (auto written = transaction.writeExchange(request.player, request.game, request.device, decision.mark); !written)
            return written.error();
    return std::optional<ExchangeAnswer> { std::move(answer) };
}

std::string answerText(ExchangeAnswer const& answer)
{
    // Members in the order of their names, as the answer has always been written.
    return std::string(R"({"applied":)") + (answer.applied ? "true" : "false") + R"(,"daily":)" + storedDailyText(answer.state)
        + R"(,"gems":)" + std::to_string(answer.gems) + R"(,"inv":)" + storedInvText(answer.state) + R"(,"seasons":)"
        + storedSeasonsText(answer.state) + "}";
}

}

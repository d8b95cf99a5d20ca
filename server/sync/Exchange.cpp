// The rules of one sync exchange; see Exchange.h.
#include "server/sync/Exchange.h"

#include <algorithm>

namespace lexorb::server {

DeltaDecision decideDelta(std::optional<ExchangeMark> last, SyncRequest const& request)
{
    ExchangeMark sent { request.seq, request.delta };
    if (!last || request.seq > last->seq)
        return { request.delta, sent };
    if (request.seq == last->seq)
        return { request.delta - last->delta, sent };
    if (request.join)
        return { request.delta, sent };
    return { 0, *last };
}

std::int64_t changedBalance(std::int64_t balance, std::int64_t change)
{
    constexpr std::int64_t largest = (std::int64_t { 1 } << 53) - 1;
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
    ExchangeAnswer answer { changedBalance(*balance.value(), decision.apply), state.value() };
    // The unions and maximums are safe to repeat, so a repeated request still brings what it carries.
    mergeInto(answer.state, request.state);

    if (auto written = transaction.writeAccount(request.player, answer.gems); !written)
        return written.error();
    // Most exchanges bring nothing new: the stored state is then left as it is, unwritten.
    if (answer.state != state.value())
        if (auto written = transaction.writeGameState(request.player, request.game, answer.state); !written)
            return written.error();
    if (decision.mark != last.value())
        if (auto written = transaction.writeExchange(request.player, request.game, request.device, decision.mark); !written)
            return written.error();
    return std::optional<ExchangeAnswer> { std::move(answer) };
}

nlohmann::json answerJson(ExchangeAnswer const& answer)
{
    return { { "gems", answer.gems }, { "inv", invToJson(answer.state) }, { "seasons", seasonsToJson(answer.state) },
        { "daily", dailyToJson(answer.state) } };
}

}

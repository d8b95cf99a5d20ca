// Benchmarks of the meta layer's model: recomputing the season (catalogue and track), loading and
// writing a full record, judging a large seasons document, and the client side of one sync exchange.
#include "meta/LiveMetaLayer.h"
#include "meta/cosmetics/ItemCatalogue.h"
#include "meta/seasons/SeasonCalendar.h"
#include "meta/sync/SyncClient.h"
#include "platform/InMemoryKeyValueStore.h"
#include "tests/support/CountingSecureRandom.h"
#include "tests/support/FakeHttpClient.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lexorb;

std::vector<SlotDef> const gameSlots { { "scene", "Scenery", "scenery" }, { "letters", "Letter colors", "letter set" } };

class FixedClock final : public Clock {
public:
    Moment now() const override { return *noonOf("2026-12-10"); }
};

void refreshSeason(benchmark::State& state)
{
    InMemoryKeyValueStore store;
    FixedClock clock;
    testing::FakeHttpClient http;
    // Debug mode: the layer asks no server.
    LiveMetaLayer layer(MetaServices { .store = store, .clock = clock, .http = http, .pageQuery = "?debug",
        .platform = PlatformKind::Web, .serverBase = "", .toast = nullptr, .effects = nullptr });
    layer.init(HostOptions { .game = "lexorb", .title = "lexorb", .version = "0.2.4", .coinName = "coins", .slots = gameSlots,
        .addCoins = nullptr, .apply = nullptr, .onClose = nullptr });
    for (auto _ : state) {
        layer.refreshSeason();
        benchmark::DoNotOptimize(layer.catalogue().data());
    }
    state.counters["items"] = static_cast<double>(layer.catalogue().size());
}
BENCHMARK(refreshSeason)->Unit(benchmark::kMicrosecond);

// A record that owns every item of the catalogue, with 40 season keys, each with claims.
std::string fullRecordText()
{
    MetaRecord record;
    record.gems = 123456;
    for (auto const& item : buildCatalogue(gameSlots, builtinSeasons().seasons))
        record.inv.push_back(item.id);
    record.eq = { { "scene", "winter-scene" }, { "letters", "candy-letters" } };
    record.fx = "fx-winter-gold";
    char const* ids[] = { "winter", "spring", "summer", "autumn", "newyear", "halloween", "ramadan", "eid", "eidadha", "extra" };
    for (int year = 2026; year < 2030; ++year)
        for (char const* id : ids)
            record.seasons.emplace_back(std::string(id) + "-" + std::to_string(year),
                SeasonProgress { 330, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { 1, 3, 5, 7, 9 }, {} });
    return metaRecordText(record);
}

void loadFullRecord(benchmark::State& state)
{
    InMemoryKeyValueStore store;
    std::string text = fullRecordText();
    (void)store.write("tarnel.vm.lexorb", text);
    MetaStore meta(store, "lexorb", nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(meta.load().inv.size());
    state.counters["items"] = static_cast<double>(meta.record().inv.size());
    state.counters["seasons"] = static_cast<double>(meta.record().seasons.size());
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(loadFullRecord)->Unit(benchmark::kMicrosecond);

void writeFullRecord(benchmark::State& state)
{
    InMemoryKeyValueStore store;
    (void)store.write("tarnel.vm.lexorb", fullRecordText());
    MetaStore meta(store, "lexorb", nullptr);
    for (auto _ : state)
        meta.save();
}
BENCHMARK(writeFullRecord)->Unit(benchmark::kMicrosecond);

// About 20 KB: the built-in seasons and many events with fixed dates, none of them running, so the
// search walks every season.
std::string largeDocumentText()
{
    OrderedJson document = builtinSeasons().json;
    document["updated"] = "2027-01-01";
    for (int i = 0; jsonText(document).size() < 20'000; ++i) {
        OrderedJson season = document["seasons"][6];   // Ramadan: fixed dates
        season["id"] = "event-" + std::to_string(i);
        season["name"] = "Event " + std::to_string(i);
        season["dates"] = { { "2030-01-01", "2030-01-05" }, { "2031-01-01", "2031-01-05" } };
        document["seasons"].push_back(std::move(season));
    }
    return jsonText(document);
}

void judgeLargeDocument(benchmark::State& state)
{
    std::string text = largeDocumentText();
    OrderedJson parsed = *parseJsonText(text);
    SeasonsFile file = seasonsFileFrom(parsed);
    Moment day = *noonOf("2026-12-10");
    for (auto _ : state) {
        benchmark::DoNotOptimize(validSeasonsFile(parsed));
        benchmark::DoNotOptimize(currentSeason(file, day));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["seasons"] = static_cast<double>(file.seasons.size());
}
BENCHMARK(judgeLargeDocument)->Unit(benchmark::kMicrosecond);

// The whole way from the text: parse, validate, read the seasons, find the one in force.
void largeDocumentFromText(benchmark::State& state)
{
    std::string text = largeDocumentText();
    Moment day = *noonOf("2026-12-10");
    for (auto _ : state) {
        auto file = seasonsFileFromText(text);
        benchmark::DoNotOptimize(currentSeason(*file, day));
    }
}
BENCHMARK(largeDocumentFromText)->Unit(benchmark::kMicrosecond);

// Answers every POST at once with the same text: the exchange's client side without a network.
class InstantHttpClient final : public HttpClient {
public:
    std::string answer;
    void get(std::string const&, Done done) override { done(Error { "not here" }); }
    void post(std::string const&, std::string const& body, PostOptions const&, Done done) override
    {
        benchmark::DoNotOptimize(body.data());
        done(HttpResponse { 200, answer });
    }
};

// One exchange for an account holding all the catalogue's items and 40 season keys: the request
// built, the answer (the same state, as the server sends it back) parsed and merged, the record written.
void syncExchange(benchmark::State& state)
{
    InMemoryKeyValueStore store;
    (void)store.write("tarnel.vm.lexorb", fullRecordText());
    (void)store.write("tarnel.keyon", "1");
    MetaStore meta(store, "lexorb", nullptr);
    auto catalogue = buildCatalogue(gameSlots, builtinSeasons().seasons);
    InstantHttpClient http;
    OrderedJson answer = *parseJsonText(syncRequestText(SyncRequest { .game = "lexorb", .numbers = {}, .joinPlayer = {}, .state = &meta.record() }, "", ""));
    for (char const* field : { "game", "delta", "seq", "join", "player", "device" })
        answer.erase(field);
    answer["gems"] = meta.record().gems;
    http.answer = jsonText(answer);
    testing::CountingSecureRandom random;
    PlayerIdentity identity(store, random);
    SyncClient client(identity, http, "https://games.example", "lexorb",
        SyncHost {
            .store = [&] { return &meta; },
            .knownItem = [&](std::string_view id) { return findItem(catalogue, id) != nullptr; },
            .merged = [] { },
        });
    SyncResult last = SyncResult::Offline;
    for (auto _ : state) {
        client.sync({}, [&](SyncResult result) { last = result; });
        benchmark::DoNotOptimize(last);
    }
    if (last != SyncResult::Ok)
        state.SkipWithError("the exchange did not settle");
    state.counters["items"] = static_cast<double>(meta.record().inv.size());
    state.counters["seasons"] = static_cast<double>(meta.record().seasons.size());
}
BENCHMARK(syncExchange)->Unit(benchmark::kMicrosecond);

}

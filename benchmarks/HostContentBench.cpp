// The desktop host's content table: stored and served bytes of every entry, the time to serve each
// one (path rules, headers and the decoded bytes; target: <= 1 ms for the largest), and the one-time
// decompression of the whole table that the host runs on a worker while the web engine starts.
#include "host/ContentServer.h"
#include "host/ContentTable.h"
#include "host/HostConfig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void serveEntry(benchmark::State& state, lexorb::ContentServer const* server, std::string key)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto response = server->serve(key);
        benchmark::DoNotOptimize(response);
        bytes += response.value().text().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void decodeTable(benchmark::State& state, lexorb::HostConfig const* config)
{
    for (auto _ : state) {
        lexorb::ContentServer fresh(lexorb::ContentTable::entries(), config->contentOrigin(), config->contentSecurityPolicy);
        fresh.decodeAll();
        benchmark::DoNotOptimize(fresh);
    }
}

}

int main(int argc, char** argv)
{
    auto config = lexorb::HostConfig::generated().value();
    lexorb::ContentServer server(lexorb::ContentTable::entries(), config.contentOrigin(), config.contentSecurityPolicy);

    std::size_t stored = 0, served = 0;
    std::printf("%-52s %10s %10s\n", "entry", "stored", "served");
    for (auto const& entry : lexorb::ContentTable::entries()) {
        std::printf("%-52.*s %10zu %10zu\n", static_cast<int>(entry.key.size()), entry.key.data(), entry.data.size(), entry.servedSize);
        stored += entry.data.size();
        served += entry.servedSize;
        benchmark::RegisterBenchmark(("serve " + std::string(entry.key)).c_str(), serveEntry, &server, std::string(entry.key))
            ->Unit(benchmark::kMicrosecond);
    }
    std::printf("%-52s %10zu %10zu  (%zu entries)\n\n", "table", stored, served, lexorb::ContentTable::entries().size());
    benchmark::RegisterBenchmark("decode the whole table once (on the host's worker)", decodeTable, &config)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The desktop host's content table: stored and served bytes of every entry, and the time to serve
// each one (decompression, path rules and headers; target: <= 1 ms for the largest).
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
        bytes += response.value().body.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

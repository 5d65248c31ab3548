// A 16 MiB download from a server on the loopback: through a web request polled as a frame loop polls it,
// beside bare libcurl writing into a growing buffer on the calling thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "Runtime/Network/WebRequest/WWW.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
// 16u << 20 is 16,777,216 bytes; both benchmarks check the received size against it, so a short
// body fails the run.
constexpr size_t kBytes = 16u << 20;

// The first call builds the server and its route; later calls reuse them. It is never deleted, so
// no destructor runs at exit.
TestHttpServer& Server()
{
    static TestHttpServer* server = [] {
        auto* made = new TestHttpServer;
        TestHttpResponse big;
        big.body.assign(kBytes, 'q');
        made->Route("/big", big);
        return made;
    }();
    return *server;
}

void BM_WebRequestDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, 0, {});
        // Completion is noticed only after a sleep ends, so each timed download can include 100
        // microseconds or more of polling delay.
        while (!request->IsDone())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        // SkipWithError does not leave the loop body, so the release below still runs.
        if (request->GetSize() != kBytes || request->GetError() != nullptr)
            state.SkipWithError("the download failed");
        WWW::Release(request);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_WebRequestDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl aborts the transfer if the returned count differs from the bytes it passed.
size_t Append(char* bytes, size_t size, size_t count, void* buffer)
{
    static_cast<std::vector<char>*>(buffer)->insert(static_cast<std::vector<char>*>(buffer)->end(), bytes, bytes + size * count);
    return size * count;
}

void BM_BareCurlDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state)
    {
        std::vector<char> buffer;
        // A new handle has no cached connection, so connecting is timed in each iteration.
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
        // Without CURLOPT_FAILONERROR an HTTP error status still yields CURLE_OK; the size check
        // catches it.
        if (curl_easy_perform(easy) != CURLE_OK || buffer.size() != kBytes)
            state.SkipWithError("the download failed");
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_BareCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();

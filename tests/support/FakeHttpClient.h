// FakeHttpClient: an HttpClient that records every request and answers only when the test says so,
// so a test sees what was asked and decides what the network does.
#pragma once

#include "platform/HttpClient.h"

#include <cassert>
#include <string>
#include <vector>

namespace lexorb::testing {

class FakeHttpClient final : public HttpClient {
public:
    struct Request {
        std::string method;
        std::string url;
        std::string body;
        PostOptions options;
        Done done;
        bool answered { false };
    };

    void get(std::string const& url, Done done) override
    {
        requests.push_back({ "GET", url, {}, {}, std::move(done) });
    }
    void post(std::string const& url, std::string const& body, PostOptions const& options, Done done) override
    {
        requests.push_back({ "POST", url, body, options, std::move(done) });
    }

    // Answers request `index` (in the order they were made) with a status and a body, or fails it.
    void answer(std::size_t index, int status, std::string body)
    {
        finish(index, HttpResponse { status, std::move(body) });
    }
    void fail(std::size_t index) { finish(index, Error { "network down" }); }

    std::vector<Request> requests;

private:
    void finish(std::size_t index, Result<HttpResponse> result)
    {
        assert(index < requests.size() && !requests[index].answered && "answer to a request that was not made, or twice");
        requests[index].answered = true;
        auto done = requests[index].done;   // the callback may make new requests
        done(std::move(result));
    }
};

}

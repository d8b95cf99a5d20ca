// lexorb-serve: the local web server behind `./run --web` and the browser tests. Serves the built
// page from memory with the same path rules and headers as the desktop host:
//
//   lexorb-serve <folder> [port]        (default port 8080, loopback only)
//
// Files are read once at start, so a request can only ever name one of them: no path it carries
// reaches the disk. Their Brotli and gzip forms, made by pagepack beside the folder, go to browsers
// that accept them; the hashed assets may be kept for good, everything else is asked again (304
// when the browser's copy is current).
#include "base/ContentCoding.h"
#include "base/ContentPaths.h"
#include "base/ContentPolicy.h"

#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Loads a folder into a map from URL path to file bytes, then accepts connections one after
// another on a single thread, giving each one response before it is closed. The map, origin and
// policy are built before the socket opens and are only read afterwards, so they need no locking.
// main owns the client socket: answer may return early when a receive or send fails, and the close
// after it still runs.
constexpr std::size_t maxRequestBytes = 64 * 1024;

using lexorb::ContentCoding;

// One form of a file as sent: its bytes and the tag that names exactly them.
struct Form {
    std::string bytes;
    std::string etag;
};

struct File {
    Form identity;
    std::optional<Form> brotli;
    std::optional<Form> gzip;

    Form const& form(ContentCoding coding) const
    {
        if (coding == ContentCoding::brotli && brotli)
            return *brotli;
        if (coding == ContentCoding::gzip && gzip)
            return *gzip;
        return identity;
    }
};

std::string readBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, File> readTree(std::filesystem::path const& root)
{
    std::map<std::string, File> files;
    std::filesystem::path encoded = lexorb::encodedFolderOf(root);
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        auto relative = std::filesystem::relative(entry.path(), root);
        File file;
        file.identity.bytes = readBytes(entry.path());
        file.identity.etag = lexorb::plainEtag(file.identity.bytes);
        auto formOf = [&](ContentCoding coding) -> std::optional<Form> {
            auto path = encoded / (relative.string() + std::string(lexorb::contentCodingSuffix(coding)));
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error))
                return std::nullopt;
            return Form { readBytes(path), lexorb::formEtag(file.identity.etag, coding) };
        };
        file.brotli = formOf(ContentCoding::brotli);
        file.gzip = formOf(ContentCoding::gzip);
        files["/" + relative.generic_string()] = std::move(file);
    }
    return files;
}

// The value of a request header, the first of its name; empty when it is missing.
std::string headerValue(std::string const& request, std::string_view name)
{
    for (std::size_t at = request.find("\r\n"); at != std::string::npos && at + 2 < request.size();) {
        std::size_t start = at + 2;
        std::size_t end = request.find("\r\n", start);
        if (end == std::string::npos || end == start)
            break;
        std::string_view line(request.data() + start, end - start);
        std::size_t colon = line.find(':');
        if (colon == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < colon && same; ++i)
                same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
            if (same) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                    value.remove_prefix(1);
                while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                    value.remove_suffix(1);
                return std::string(value);
            }
        }
        at = end;
    }
    return {};
}

void answer(int client, std::map<std::string, File> const& files, std::string const& origin, std::string const& policy)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < maxRequestBytes) {
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    std::string key = lexorb::ContentPaths::resolve(target, [&](std::string const& candidate) { return files.count(candidate) > 0; });
    File const& file = files.at(key);
    ContentCoding coding = lexorb::chooseContentCoding(headerValue(request, "Accept-Encoding"), file.brotli.has_value(), file.gzip.has_value());
    Form const& form = file.form(coding);
    // The browser's copy is current: the tag it holds names the form it would get now.
    std::string held = headerValue(request, "If-None-Match");
    bool current = !held.empty() && held.find(form.etag) != std::string::npos;
    std::ostringstream head;
    head << (current ? "HTTP/1.1 304 Not Modified\r\n" : "HTTP/1.1 200 OK\r\n");
    if (!current)
        head << "Content-Type: " << lexorb::ContentPaths::contentType(key) << "\r\nContent-Length: " << form.bytes.size() << "\r\n";
    if (!current && coding != ContentCoding::identity)
        head << "Content-Encoding: " << lexorb::contentCodingName(coding) << "\r\n";
    head << "ETag: " << form.etag << "\r\nVary: Accept-Encoding\r\nAccess-Control-Allow-Origin: " << origin
         << "\r\nCache-Control: " << lexorb::ContentPaths::cacheControl(key) << "\r\nConnection: close\r\n";
    if (lexorb::ContentPaths::carriesPolicy(key))
        head << "Content-Security-Policy: " << policy << "\r\n";
    head << "\r\n";
    std::string response = head.str() + (method == "HEAD" || current ? "" : form.bytes);
    for (std::size_t sent = 0; sent < response.size();) {
        ssize_t wrote = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            return;
        sent += static_cast<std::size_t>(wrote);
    }
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: lexorb-serve <folder> [port]\n";
        return 2;
    }
    auto files = readTree(argv[1]);
    if (!files.count("/index.html")) {
        std::cerr << "lexorb-serve: " << argv[1] << " has no index.html\n";
        return 1;
    }
    int port = argc > 2 ? std::atoi(argv[2]) : 8080;
    std::string origin = "http://127.0.0.1:" + std::to_string(port);
    std::string policy = lexorb::contentSecurityPolicy({ LEXORB_MAKER_SITE, LEXORB_GAME_SERVER, "" });

    int server = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    // Lets a restarted server bind the port while old connections still linger in TIME_WAIT.
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(server, 64) != 0) {
        std::cerr << "lexorb-serve: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "lexorb-serve: " << origin << "/ (" << files.size() << " files)" << std::endl;
    for (;;) {
        int client = accept(server, nullptr, nullptr);
        if (client < 0)
            continue;
        // Each receive waits at most five seconds. Without a limit, one silent connection would
        // hold up those queued behind it.
        timeval timeout { 5, 0 };
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        answer(client, files, origin, policy);
        close(client);
    }
}

// lexorb-serve: the local web server behind `./run --web` and the browser tests. Serves the built
// page from memory with the same path rules and headers as the desktop host:
//
//   lexorb-serve <folder> [port]        (default port 8080, loopback only)
//
// Files are read once at start, so a request can only ever name one of them: no path it carries
// reaches the disk.
#include "base/ContentPaths.h"
#include "base/ContentPolicy.h"

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t maxRequestBytes = 64 * 1024;

std::map<std::string, std::string> readTree(std::filesystem::path const& root)
{
    std::map<std::string, std::string> files;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files["/" + std::filesystem::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    return files;
}

void answer(int client, std::map<std::string, std::string> const& files, std::string const& origin, std::string const& policy)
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
    std::string const& body = files.at(key);
    std::ostringstream head;
    head << "HTTP/1.1 200 OK\r\nContent-Type: " << lexorb::ContentPaths::contentType(key) << "\r\nContent-Length: " << body.size()
         << "\r\nAccess-Control-Allow-Origin: " << origin << "\r\nCache-Control: no-cache\r\nConnection: close\r\n";
    if (lexorb::ContentPaths::carriesPolicy(key))
        head << "Content-Security-Policy: " << policy << "\r\n";
    head << "\r\n";
    std::string response = head.str() + (method == "HEAD" ? "" : body);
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
        timeval timeout { 5, 0 };
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        answer(client, files, origin, policy);
        close(client);
    }
}

// Reading a bridge message; see BridgeRequest.h.
#include "host/BridgeRequest.h"

namespace lexorb {

Result<Ok> BridgeRequest::checkLength(std::size_t textUnits)
{
    // The limit itself still passes: 1048576 is accepted, 1048577 is not.
    if (textUnits > maxMessageBytes)
        return Error { "malformed command: larger than " + std::to_string(maxMessageBytes) + " bytes" };
    return Ok {};
}

Result<BridgeRequest> BridgeRequest::parse(std::string_view message)
{
    auto length = checkLength(message.size());
    if (!length)
        return length.error();
    // With exceptions turned off, broken text comes back as a discarded value instead of a throw,
    // so it can be answered with an Error.
    auto json = nlohmann::json::parse(message, nullptr, false);
    if (json.is_discarded())
        return Error { "malformed command: not JSON" };
    static constexpr char const* shape = "malformed command: expected {\"key\": text, \"cmd\": text, \"args\": object}";
    if (!json.is_object())
        return Error { shape };
    auto key = json.find("key");
    auto command = json.find("cmd");
    auto args = json.find("args");
    // A missing key is not a shape fault: it is refused with the wrong keys.
    if ((key != json.end() && !key->is_string()) || command == json.end() || !command->is_string())
        return Error { shape };
    // Left-out args become an empty object further down, but an args of null is present and not an
    // object, so it is refused.
    if (args != json.end() && !args->is_object())
        return Error { shape };
    return BridgeRequest {
        .key = key == json.end() ? std::string() : key->get<std::string>(),
        .command = command->get<std::string>(),
        .args = args == json.end() ? nlohmann::json::object() : std::move(*args),
    };
}

}

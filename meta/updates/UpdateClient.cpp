// The update client over the host bridge; see UpdateClient.h.
#include "meta/updates/UpdateClient.h"

namespace lexorb {

namespace {

// Unlike an empty string, nullopt lets callers tell an absent or wrongly typed field from one that
// is present but empty.
std::optional<std::string> optionalText(nlohmann::ordered_json const& object, char const* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

}

void UpdateClient::check(std::function<void(Result<std::optional<UpdateOffer>>)> done)
{
    m_bridge.invoke("plugin:updater|check", "{}", [done = std::move(done)](Result<std::string> answer) {
        if (!answer)
            return done(answer.error());
        // With exceptions turned off, broken text yields a discarded value, which has to be tested
        // before anything else is read from it.
        auto json = nlohmann::ordered_json::parse(answer.value(), nullptr, false);
        if (json.is_discarded())
            return done(Error { "the update service answered with something that is not JSON" });
        // JSON null is how the host says there is nothing newer. It must be handled before the
        // object test below, which would turn it into an error.
        if (json.is_null())
            return done(std::optional<UpdateOffer> {});
        // The order matters: the key is looked up only once the value is known to be an object
        // that contains it. Only rid and version are required; the other fields may be missing.
        if (!json.is_object() || !json.contains("rid") || !json["rid"].is_number_integer() || !optionalText(json, "version"))
            return done(Error { "the update service answered without a release" });
        UpdateOffer offer;
        offer.rid = json["rid"].get<int>();
        offer.version = *optionalText(json, "version");
        offer.currentVersion = optionalText(json, "currentVersion").value_or("");
        offer.date = optionalText(json, "date");
        offer.body = optionalText(json, "body");
        offer.rawJson = json.value("rawJson", nlohmann::ordered_json());
        done(std::optional<UpdateOffer>(std::move(offer)));
    });
}

void UpdateClient::downloadAndInstall(UpdateOffer const& offer, std::function<void(Result<Ok>)> done, ProgressChannel::Message progress)
{
    // The registered callback shares ownership of the channel, which keeps it alive between
    // messages after this method has returned.
    auto channel = std::make_shared<ProgressChannel>(std::move(progress));
    int callbackId = m_bridge.registerCallback([channel](std::string const& text) {
        channel->receive(nlohmann::ordered_json::parse(text, nullptr, false));
    });
    // The callback is registered first because its id travels in the arguments. For rid 7 and
    // callback 3 the text is {"rid":7,"onEvent":3,"headers":{}}.
    nlohmann::ordered_json args = { { "rid", offer.rid }, { "onEvent", callbackId }, { "headers", nlohmann::ordered_json::object() } };
    m_bridge.invoke("plugin:updater|download_and_install", args.dump(),
        [bridge = &m_bridge, callbackId, done = std::move(done)](Result<std::string> answer) {
            // The callback is removed before done runs, on success and failure alike. The bridge
            // is captured instead of the client, so the bridge is what must outlive the call.
            bridge->unregisterCallback(callbackId);
            if (!answer)
                return done(answer.error());
            done(Ok {});
        });
}

void UpdateClient::failedUpdate(std::function<void(std::optional<FailedUpdateReport>)> done)
{
    m_bridge.invoke("plugin:updater|failed_update", "{}", [done = std::move(done)](Result<std::string> answer) {
        // A host that cannot answer is treated as having no failure to report, so this question
        // never stops the update check that follows it.
        if (!answer)
            return done(std::nullopt);
        auto json = nlohmann::ordered_json::parse(answer.value(), nullptr, false);
        // The object test also covers discarded and null values, so no separate parse check is
        // needed.
        auto version = json.is_object() ? optionalText(json, "version") : std::nullopt;
        auto reason = json.is_object() ? optionalText(json, "reason") : std::nullopt;
        // A report needs both fields, since the message to the player names the version and the
        // reason.
        if (!version || !reason)
            return done(std::nullopt);
        done(FailedUpdateReport { *version, *reason });
    });
}

}

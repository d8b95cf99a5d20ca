// The page's update check; see UpdateCheck.h.
#include "meta/updates/UpdateCheck.h"

#include "base/BoundedJson.h"
#include "base/VersionOrder.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace lexorb {

namespace {

using Done = std::function<void(std::string)>;

std::string failed(std::string const& message) { return "error: " + message; }

// A missing key and a value that is not a string both come back as empty text, so callers test for
// emptiness alone and get no exception from a manifest with the wrong types.
std::string textField(nlohmann::ordered_json const& object, char const* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Runs after the failed-update question has been answered. Each callback holds its own copies of
// the services, title and done, because the answers may come after the caller has returned; the
// client is held as a bare pointer and must outlive them.
void checkAfterReport(UpdateClient* client, UpdateCheckServices const& services, std::string const& title, Done done)
{
    client->check([client, services, title, done](Result<std::optional<UpdateOffer>> offer) {
        if (!offer)
            return done(failed(offer.error().message));
        // Two layers are unwrapped here: the outer result says whether the host could be asked,
        // the inner optional whether it had a release to offer.
        if (!offer.value())
            return done("current");
        // The three display functions are optional, and calling an empty std::function throws, so
        // each is tested before use.
        if (services.notice)
            services.notice("Updating " + title + " to version " + offer.value()->version + "\u2026");
        // The program ends during this call when the installer starts; the notice stays until then. A
        // refused release must not leave the game covered: the notice goes, and a toast says why.
        std::string version = offer.value()->version;
        client->downloadAndInstall(*offer.value(), [services, title, version, done](Result<Ok> installed) {
            if (installed)
                return done("installing");
            if (services.clearNotice)
                services.clearNotice();
            if (services.toast)
                services.toast(title + " could not update to version " + version + ": " + installed.error().message);
            done(failed(installed.error().message));
        });
    });
}

void checkOnDesktop(UpdateCheckServices const& services, UpdateCheckRequest const& request, Done done)
{
    if (!services.client)
        return done(failed("the update client is not available"));
    UpdateClient* client = services.client;
    // A copy started again after an update's installer failed: its check refuses that version
    // silently, so the player hears of the failure here, once.
    client->failedUpdate([client, services, title = request.title, done](std::optional<FailedUpdateReport> failure) {
        if (failure && services.toast)
            services.toast(title + " could not update to version " + failure->version + ": " + failure->reason);
        // The check goes on whether or not a failure was reported, and its result alone reaches
        // done.
        checkAfterReport(client, services, title, done);
    });
}

// The mobile shell, once a newer bundle is known: switch to a downloaded one, or queue one.
void switchOrQueue(UpdateCheckServices const& services, UpdateCheckRequest const& request, nlohmann::ordered_json const& manifest,
    std::vector<Bundle> const& bundles, Done done)
{
    // Bundles are matched by exact version text. One with status "error" is passed over, so if
    // version 1.4.0 exists only as a failed bundle, ready stays null and 1.4.0 is downloaded
    // again.
    std::string version = textField(manifest, "version");
    Bundle const* ready = nullptr;
    for (auto const& bundle : bundles)
        if (bundle.version == version && bundle.status != "error") {
            // Points into the caller's list, so it may be used only during this call; the
            // callbacks below do not capture it.
            ready = &bundle;
            break;
        }

    BundleService* service = services.bundles;
    auto tried = services.store.read(triedVersionKey(request.game));
    // A store that cannot be read counts as not tried, the same as a store with no entry.
    bool triedThis = tried && tried.value() && *tried.value() == version;
    // The version is recorded before the switch, so a switch that fails or does not take hold is
    // not repeated at every start. With 1.4.0 ready and 1.3.0 recorded, this start records 1.4.0
    // and switches; if the page is still older next time, 1.4.0 is found as tried and is queued
    // instead.
    if (ready && !triedThis) {
        (void)services.store.write(triedVersionKey(request.game), version);   // a failing store only costs a second switch
        return service->switchNow(ready->id, [done](Result<Ok> switched) {
            done(switched ? std::string("switching") : failed(switched.error().message));
        });
    }

    auto toast = services.toast;
    std::string readyText = request.title + " " + version + " is ready. It starts next time you open the game.";
    // Shared by the two remaining paths, a bundle already on the device and one just downloaded.
    // The player is told only after the service has accepted the bundle for the next start.
    auto useNextTime = [service, toast, readyText, done](Bundle const& bundle) {
        service->useAtNextStart(bundle.id, [toast, readyText, done](Result<Ok> queued) {
            if (!queued)
                return done(failed(queued.error().message));
            if (toast)
                toast(readyText);
            done("queued");
        });
    };
    if (ready)
        return useNextTime(*ready);
    std::string sha256 = textField(manifest, "sha256");
    // Without a checksum in the manifest no download is started, and the result is the same as for
    // a manifest that was not found.
    if (sha256.empty())
        return done("no-manifest");
    service->download(textField(manifest, "url"), version, sha256, [useNextTime, done](Result<Bundle> bundle) {
        if (!bundle)
            return done(failed(bundle.error().message));
        useNextTime(bundle.value());
    });
}

void checkOnShell(UpdateCheckServices const& services, UpdateCheckRequest const& request, Done done)
{
    if (!services.bundles || !services.bundles->available())
        return done("no-plugin");
    // Comes before the manifest request, so it happens at each start with a working bundle
    // service, even when the network or the manifest fails.
    services.bundles->reportReady();
    std::string url = request.baseUrl + "/updates/" + request.game + "/android.json";
    services.http.get(url, [services, request, done](Result<HttpResponse> answer) {
        if (!answer)
            return done(failed(answer.error().message));
        // An answer with an error status, such as 404, means no manifest is published; only a
        // request that got no answer is reported as an error above.
        if (!answer.value().ok())
            return done("no-manifest");
        std::string const& body = answer.value().body;
        auto parsed = parseBoundedJson<nlohmann::ordered_json>(body, { .deepestNesting = 16 });
        if (!parsed || !parsed->is_object())
            return done(failed("the bundle manifest is not a JSON object"));
        nlohmann::ordered_json manifest = std::move(*parsed);
        std::string version = textField(manifest, "version");
        // A manifest with no usable version is treated like one that is not newer, so the bundles
        // are not listed.
        if (version.empty() || !newerVersion(version, request.currentVersion))
            return done("current");
        services.bundles->listBundles([services, request, manifest, done](Result<std::vector<Bundle>> bundles) {
            // A list that cannot be had counts as no bundles.
            switchOrQueue(services, request, manifest, bundles ? bundles.value() : std::vector<Bundle> {}, done);
        });
    });
}

}

std::string triedVersionKey(std::string_view game)
{
    // The key ends in the game's name, so games sharing one store keep separate records: "words"
    // gives "tarnel.update.tried.words". Changing the prefix would orphan stored versions and
    // allow one more switch to each.
    return "tarnel.update.tried." + std::string(game);
}

void checkForUpdate(UpdateCheckServices const& services, UpdateCheckRequest const& request, std::function<void(std::string)> done)
{
    switch (services.platform) {
    case PlatformKind::Android:
        return checkOnShell(services, request, std::move(done));
    case PlatformKind::Desktop:
        return checkOnDesktop(services, request, std::move(done));
    case PlatformKind::Web:
        return done("web");
    }
    // Reached only by a value outside the three cases. Every case returns, so done has not been
    // moved from here.
    done("web");
}

}

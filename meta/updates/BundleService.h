// BundleService: the mobile shell's bundle-update service, which swaps the page's own files for a
// newer bundle. Only the shell provides one; the page reaches it through this interface.
#pragma once

#include "base/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace lexorb {

struct Bundle {
    std::string id;
    std::string version;
    std::string status;   // "error" for a bundle that cannot be used
    bool operator==(Bundle const&) const = default;
};

class BundleService {
public:
    template<typename T>
    using Done = std::function<void(Result<T>)>;

    virtual ~BundleService() = default;
    // False when the shell reports the service as not available.
    virtual bool available() const = 0;
    // The running bundle started correctly (so the shell keeps it).
    virtual void reportReady() = 0;
    virtual void listBundles(Done<std::vector<Bundle>>) = 0;
    // Switches to the bundle now: the page reloads from it.
    virtual void switchNow(std::string const& id, Done<Ok>) = 0;
    // Downloads a bundle; the service refuses one whose SHA-256 checksum differs.
    virtual void download(std::string const& url, std::string const& version, std::string const& sha256, Done<Bundle>) = 0;
    // Uses the bundle at the next start.
    virtual void useAtNextStart(std::string const& id, Done<Ok>) = 0;
};

}

// InjectedScripts: the scripts the host places into every page of its content, with the policy
// source expression of each one's SHA-256 digest. Generated at build time from host/scripts/.
#pragma once

#include <span>
#include <string_view>

namespace lexorb {

struct InjectedScript {
    std::string_view name;     // the script's file name without ".js"
    std::string_view source;
    std::string_view hash;     // "'sha256-…'", 53 characters
};

class InjectedScripts {
public:
    static std::span<InjectedScript const> all();

    static InjectedScript const* named(std::string_view name)
    {
        for (auto const& script : all())
            if (script.name == name)
                return &script;
        return nullptr;
    }
};

}

// Doubles of the page's ways out: a clipboard that copies or refuses, a share sheet with a scripted
// outcome, an opener that records tabs and navigations, and a host bridge that records commands and
// answers each with a scripted result. All answer at once, but for a clipboard told to answer later.
#pragma once

#include "platform/Clipboard.h"
#include "platform/HostBridge.h"
#include "platform/ShareSheet.h"
#include "platform/WindowOpener.h"

#include <optional>
#include <string>
#include <vector>

namespace lexorb::testing {

class FakeClipboard final : public Clipboard {
public:
    void writeText(std::string const& text, Done done) override
    {
        if (answerLater) {
            waiting.push_back({ text, std::move(done) });
            return;
        }
        answer(text, done, !refuse);
    }
    // Answers the `index`th request kept by answerLater.
    void answerWaiting(std::size_t index, bool copies)
    {
        answer(waiting.at(index).first, waiting.at(index).second, copies);
    }

    bool refuse { false };
    bool answerLater { false };
    std::vector<std::string> copied;
    std::vector<std::pair<std::string, Done>> waiting;

private:
    void answer(std::string const& text, Done const& done, bool copies)
    {
        if (!copies) {
            done(Error { "Write permission denied." });
            return;
        }
        copied.push_back(text);
        done(Ok {});
    }
};

class FakeShareSheet final : public ShareSheet {
public:
    bool available(ShareContent const&) const override { return offered; }
    void share(ShareContent const& content, Done done) override
    {
        shared.push_back(content);
        done(outcome);
    }

    bool offered { true };
    ShareOutcome outcome { ShareOutcome::Shared };
    std::vector<ShareContent> shared;
};

class RecordingOpener final : public WindowOpener {
public:
    bool openTab(std::string const& url) override
    {
        if (blockTabs)
            return false;
        tabs.push_back(url);
        return true;
    }
    void navigate(std::string const& url) override { navigations.push_back(url); }

    bool blockTabs { false };
    std::vector<std::string> tabs;
    std::vector<std::string> navigations;
};

class RecordingHostBridge final : public HostBridge {
public:
    void invoke(std::string const& command, std::string const& argsJson, Answer done) override
    {
        commands.push_back(command + " " + argsJson);
        if (refusal)
            done(Error { *refusal });
        else
            done(std::string("null"));
    }
    int registerCallback(std::function<void(std::string const&)>) override { return 0; }
    void unregisterCallback(int) override { }

    std::optional<std::string> refusal;
    std::vector<std::string> commands;   // "plugin:opener|open_url {\"url\":\"…\"}"
};

}

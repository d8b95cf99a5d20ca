// The GTK host's TaskRunner; see GlibTaskRunner.h.
#include "host/gtk/GlibTaskRunner.h"

#include <glib.h>

#include <thread>

namespace lexorb {

namespace {

void postToMainContext(std::function<void()> task)
{
    auto* held = new std::function<void()>(std::move(task));
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}

void GlibTaskRunner::run(std::function<void()> work, std::function<void()> then)
{
    // Tasks are few (an update check per start): a thread each keeps them independent.
    std::thread([work = std::move(work), then = std::move(then)]() mutable {
        work();
        postToMainContext(std::move(then));
    }).detach();
}

void GlibTaskRunner::post(std::function<void()> task)
{
    postToMainContext(std::move(task));
}

}

// lexorb-windows-check: links the Windows-only pieces of the host into one small program, so the
// build proves they compile and link with the resources. Run on Windows, it draws a bridge key,
// reports whether the web view runtime is there (showing the dialog when it is not) and loads the
// window icon. Not the game: the web view shell itself is not part of this build.
#include "host/BridgeKey.h"
#include "host/StackThread.h"
#include "host/windows/ShellUrlLauncher.h"
#include "host/windows/WebViewRuntime.h"
#include "host/windows/WindowIcon.h"

#include <cstdio>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    auto key = lexorb::BridgeKey::draw();
    bool ranDeep = false;
    auto thread = lexorb::StackThread::runAndJoin(8 * 1024 * 1024, [&] { ranDeep = true; });
    HICON icon = lexorb::WindowIcon::load(instance);
    bool runtime = lexorb::WebViewRuntime::installed();
    if (!runtime)
        lexorb::WebViewRuntime::showMissingDialog();
    lexorb::ShellUrlLauncher launcher;
    std::fprintf(stderr, "key %s, deep thread %s, icon %s, runtime %s\n", key ? "drawn" : "failed",
        thread && ranDeep ? "ran" : "failed", icon ? "loaded" : "missing", runtime ? "installed" : "missing");
    if (icon)
        DestroyIcon(icon);
    return key && thread && runtime ? 0 : 101;
}

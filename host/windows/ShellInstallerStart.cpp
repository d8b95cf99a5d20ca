// Starting an installer through the shell; see ShellInstallerStart.h.
#include "host/windows/ShellInstallerStart.h"

#include "host/windows/WideText.h"

#include <shellapi.h>

namespace lexorb {

Result<Ok> startThroughShell(ShellCommand const& command)
{
    std::wstring file = WideText::from(command.file);
    std::wstring parameters = WideText::from(command.parameters);
    // WideText::from gives empty text for invalid UTF-8 as well as for empty input. Empty
    // parameters are allowed, so they count as an error only if the command had some.
    if (file.empty() || (parameters.empty() && !command.parameters.empty()))
        return Error { "could not start the installer: its path is not UTF-8 text" };
    // The returned handle is really a number: above 32 means started, the rest are error codes.
    auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        return Error { shellStartError(result) };
    return Ok {};
}

}

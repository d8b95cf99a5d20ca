// Opening addresses through the shell; see ShellUrlLauncher.h.
#include "host/windows/ShellUrlLauncher.h"

#include "host/windows/WideText.h"

#include <shellapi.h>

namespace lexorb {

Result<Ok> ShellUrlLauncher::launch(std::string const& url)
{
    std::wstring wide = WideText::from(url);
    if (wide.empty())
        return Error { "could not open the URL: it is not UTF-8 text" };
    // The address is the file to open, never a command line: no arguments go with it.
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        return Error { "could not open the URL: the shell refused it (" + std::to_string(result) + ")" };
    return Ok {};
}

}

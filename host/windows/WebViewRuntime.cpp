// The web view runtime check and its dialog; see WebViewRuntime.h.
#include "host/windows/WebViewRuntime.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace lexorb {

namespace {

// The runtime's client id under the system updater's registration keys.
constexpr wchar_t runtimeClient[] = L"\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t downloadPage[] = L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

bool registered(HKEY root, wchar_t const* software)
{
    std::wstring key = std::wstring(software) + runtimeClient;
    wchar_t version[64] = {};
    // RegGetValueW measures in bytes, not characters. A version too long for the buffer makes the
    // call fail and counts as not registered.
    DWORD size = sizeof version;
    // Only a text value is accepted, and RegGetValueW makes sure it is terminated, which the
    // comparison below relies on.
    if (RegGetValueW(root, key.c_str(), L"pv", RRF_RT_REG_SZ, nullptr, version, &size) != ERROR_SUCCESS)
        return false;
    // An uninstalled runtime leaves its key with an empty or zero version behind.
    return version[0] != L'\0' && std::wstring(version) != L"0.0.0.0";
}

HRESULT CALLBACK followLinks(HWND, UINT notification, WPARAM, LPARAM link, LONG_PTR)
{
    // For this notification, link points to the address in the clicked link's href. S_OK for the
    // other notifications leaves the dialog's normal behaviour, such as closing on OK.
    if (notification == TDN_HYPERLINK_CLICKED)
        ShellExecuteW(nullptr, L"open", reinterpret_cast<wchar_t const*>(link), nullptr, nullptr, SW_SHOWNORMAL);
    return S_OK;
}

}

bool WebViewRuntime::installed()
{
    // On 64-bit Windows the WOW6432Node key holds the registrations of 32-bit programs. The first
    // match ends the search.
    return registered(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node") || registered(HKEY_LOCAL_MACHINE, L"SOFTWARE")
        || registered(HKEY_CURRENT_USER, L"Software");
}

void WebViewRuntime::showMissingDialog()
{
    // config keeps only a pointer to this text, so it must live until TaskDialogIndirect returns,
    // which is when the dialog is closed.
    std::wstring text = std::wstring(L"The WebView2 runtime was not found. Please install it from <a href=\"") + downloadPage
        + L"\">Microsoft's download page</a> and start lexorb again.\n\n"
          L"It may be installed for another user account but not be available for this one.";
    TASKDIALOGCONFIG config {};
    config.cbSize = sizeof config;
    // Without the hyperlink flag the link markup would appear as plain text; the cancellation flag
    // lets Escape and the close button work.
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszMainInstruction = L"lexorb could not start";
    config.pszContent = text.c_str();
    config.pfCallback = followLinks;
    TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}

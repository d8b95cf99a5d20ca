// WideText: UTF-8 to the UTF-16 that Win32 calls take, and back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace lexorb {

// Both directions return empty text for invalid input as well as for empty input; a caller that
// must tell them apart checks what it passed in.
class WideText {
public:
    static std::wstring from(std::string_view utf8)
    {
        if (utf8.empty())
            return {};
        // The first call only measures. With an explicit size the terminator is not counted: the
        // two UTF-8 bytes of "é" give a length of 1.
        int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        if (length <= 0)
            return {};
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
        return wide;
    }

    static std::string toUtf8(std::wstring_view wide)
    {
        if (wide.empty())
            return {};
        // The flag makes an unpaired surrogate fail the conversion instead of being replaced.
        int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        if (length <= 0)
            return {};
        std::string utf8(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
        return utf8;
    }
};

}

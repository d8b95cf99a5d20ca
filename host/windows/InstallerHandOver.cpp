// Handing over to the Windows installer; see InstallerHandOver.h.
#include "host/windows/InstallerHandOver.h"

#include "host/SystemRandom.h"
#include "host/update/InstallerArchive.h"
#include "host/windows/ShellInstallerStart.h"
#include "host/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace lexorb {

namespace {

// A folder only this run knows the name of, made anew: an existing one is never reused, so nothing
// another program put there in advance can stand in for the installer.
Result<std::wstring> newPrivateFolder()
{
    // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small, hence
    // both tests. The path it gives ends in a backslash, so the folder name can be added directly.
    std::array<wchar_t, MAX_PATH + 1> temporary {};
    DWORD length = GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data());
    if (length == 0 || length > temporary.size())
        return Error { "could not find the temporary folder" };
    // Eight bytes become sixteen hex digits in the folder's name.
    std::array<std::uint8_t, 8> random {};
    if (auto filled = SystemRandom::fill(random); !filled)
        return filled.error();
    std::wstring folder(temporary.data(), length);
    folder += L"lexorb-update-";
    for (std::uint8_t byte : random) {
        // Room for two digits and the terminator; the padding writes 10 as "0a".
        wchar_t hex[3];
        std::swprintf(hex, 3, L"%02x", byte);
        folder += hex;
    }
    // CreateDirectoryW fails when the name already exists, which is what makes the folder certain
    // to be new.
    if (!CreateDirectoryW(folder.c_str(), nullptr))
        return Error { "could not make a folder for the installer (error " + std::to_string(GetLastError()) + ")" };
    return folder;
}

Result<Ok> writeNewFile(std::wstring const& path, std::vector<std::uint8_t> const& bytes)
{
    // CREATE_NEW fails if the file exists, and the share mode of 0 keeps others from opening it
    // while it is written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Error { "could not write the installer (error " + std::to_string(GetLastError()) + ")" };
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        // WriteFile counts in a DWORD, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes three writes.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        ok = WriteFile(file, bytes.data() + written, chunk, &done, nullptr) && done == chunk;
        written += done;
    }
    // CloseHandle stands first so that it runs even after a failed write. The file must be closed
    // before DeleteFileW, as it was opened without sharing.
    ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileW(path.c_str());
        return Error { "could not write the installer (error " + std::to_string(GetLastError()) + ")" };
    }
    return Ok {};
}

}

// On success the file and its folder stay behind, because the started installer runs from them.
// Each failure after the folder is made removes what was created.
Result<Ok> handOverToInstaller(std::span<std::uint8_t const> release, std::string_view releaseUrl, InstallMode mode,
    bool restart, std::vector<std::string> const& programArguments)
{
    auto installer = installerFromRelease(release, releaseUrl);
    if (!installer)
        return installer.error();
    auto folder = newPrivateFolder();
    if (!folder)
        return folder.error();
    std::wstring path = folder.value() + L"\\" + WideText::from(installer.value().fileName);
    // RemoveDirectoryW removes only an empty folder, so the installer file has to be deleted
    // first. After a failed write, writeNewFile has already tried that.
    auto removeFolder = [&] { RemoveDirectoryW(folder.value().c_str()); };
    if (auto written = writeNewFile(path, installer.value().bytes); !written) {
        removeFolder();
        return written.error();
    }
    std::array<wchar_t, MAX_PATH + 1> system {};
    UINT systemLength = GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size()));
    // A result of 0 is a failure and one not below the buffer size means it was too small; both
    // leave the folder empty. That stops only a package, since a setup program starts without
    // msiexec.
    std::string systemFolder = systemLength > 0 && systemLength < system.size() ? WideText::toUtf8({ system.data(), systemLength }) : "";
    if (systemFolder.empty() && installer.value().kind == InstallerKind::Package) {
        DeleteFileW(path.c_str());
        removeFolder();
        return Error { "could not find the system folder, where msiexec.exe is" };
    }
    auto command = installerCommand({ .kind = installer.value().kind, .installerPath = WideText::toUtf8(path), .mode = mode,
        .restart = restart, .programArguments = programArguments, .systemFolder = systemFolder });
    auto started = startThroughShell(command);
    if (!started) {
        DeleteFileW(path.c_str());
        removeFolder();
    }
    return started;
}

}

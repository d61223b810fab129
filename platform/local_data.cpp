/*
 * Finds which computer this is and where a local recovery file goes, both under the program's
 * folder in local application data. A random number is read from a file there, or made and stored,
 * once per process, then mixed with a case-insensitive hash of the configuration path; that hash
 * also names the recovery subfolder.
 */
#include "platform/local_data.h"

#include "platform/unique.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {
// Each character is lower-cased first, so paths that differ only in letter case hash alike.
uint32_t PathHash(const std::filesystem::path& path) {
    uint32_t hash = 2166136261u;
    for (wchar_t ch : path.wstring()) {
        hash ^= static_cast<uint32_t>(towlower(ch));
        hash *= 16777619u;
    }
    return hash;
}

std::filesystem::path LocalFolder() {
    wchar_t buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    // Zero means the variable is unset, and MAX_PATH or more means the buffer was too small;
    // either gives an empty path.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::filesystem::path(buffer) / L"青枫贴";
}

// The random part, read from the local folder or made and kept there.
uint32_t KeptRandom() {
    static const uint32_t kept = [] {
        const std::filesystem::path folder = LocalFolder();
        const std::filesystem::path file = folder / L"本机";
        uint32_t value = 0;
        UniqueFile in(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        char text[16] = {};
        DWORD read = 0;
        // Eight hex digits go into a zero-filled buffer, so strtoul sees a terminated string; a
        // short read or a zero value falls through to a fresh number.
        if (in && ReadFile(in.get(), text, 8, &read, nullptr) && read == 8)
            value = static_cast<uint32_t>(strtoul(text, nullptr, 16));
        if (value != 0) return value;
        std::random_device random;
        while (value == 0)
            value = random();
        if (folder.empty()) return value;
        CreateDirectoryW(folder.c_str(), nullptr);
        // CREATE_NEW leaves an existing file as it is.
        UniqueFile out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        char hex[9];
        snprintf(hex, sizeof hex, "%08x", value);
        DWORD written = 0;
        if (out) WriteFile(out.get(), hex, 8, &written, nullptr);
        return value;
    }();
    return kept;
}
} // namespace

uint32_t ThisComputer(const std::filesystem::path& configPath) {
    uint32_t id = KeptRandom() ^ (PathHash(configPath) * 2654435761u);
    // Zero is never returned: a mix that comes out zero becomes 1.
    return id == 0 ? 1 : id;
}

std::filesystem::path LocalRecoveryPlace(const std::filesystem::path& configPath) {
    const std::filesystem::path folder = LocalFolder();
    if (folder.empty()) return {};
    wchar_t name[32];
    swprintf(name, 32, L"恢复-%08x", PathHash(configPath));
    return folder / name / L"青枫贴恢复.ini";
}

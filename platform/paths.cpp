/*
 * Finds the program's own directory and the configuration file beside it.
 */
#include "platform/paths.h"

#include <windows.h>

std::wstring ExecutableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated name comes back as the full buffer size, so the buffer doubles until the
        // name fits.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::filesystem::path ConfigFilePath() {
    return ExecutableDirectory() + L"/青枫贴配置.ini";
}

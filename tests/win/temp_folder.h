#pragma once
// A folder of its own in the temp directory for one test, and the configuration file in it.
#include <windows.h>

#include <filesystem>
#include <string>

// A new, empty folder named after the test kind, the process and a serial number.
inline std::filesystem::path NewTempFolder(const std::wstring& kind) {
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::filesystem::path dir =
        std::filesystem::path(temp) /
        (L"qf-" + kind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

// The configuration file's name, as the program puts it beside the exe.
inline std::filesystem::path ConfigFileIn(const std::filesystem::path& dir) {
    return dir / L"青枫贴配置.ini";
}

// Removes the folder, also when a test left its file read-only.
inline void RemoveTempFolder(const std::filesystem::path& dir) {
    SetFileAttributesW(ConfigFileIn(dir).c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

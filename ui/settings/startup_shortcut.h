#pragma once
// 开机自启: a shortcut to the program in the user's Startup folder.
#include <string>

// 开机自启 for this program: a shortcut in the user's Startup folder to 阿禾青枫贴.exe beside
// the executable, when that file exists.
void RegisterStartup();
// The same from the given program folder into the given Startup folder.
void RegisterStartup(const std::wstring& programDirectory, const std::wstring& startupFolder);

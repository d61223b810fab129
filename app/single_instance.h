#pragma once
// One note per folder.  The running note owns a named mutex for its whole life and carries the
// fingerprint of its configuration file in a property of its window; a second copy started
// from the same folder finds it, brings it to the front and leaves without touching the file.
#include <windows.h>

#include <cstdint>
#include <filesystem>

// The property of the note window that tells which configuration file the running note uses.
inline constexpr wchar_t kConfigHashProperty[] = L"QingFengConfigHash";

// Identifies the configuration file: the same folder always gives the same value, never 0.
uint32_t ConfigPathHash(const std::filesystem::path& configPath);

// Whether this copy is the one note for its folder (it then holds the mutex).  Otherwise the
// running note has been asked to come forward and this copy should leave.
bool BecomeTheNote(HANDLE mutex, uint32_t hash);

// Marks the note window so that later copies find it.
void MarkNoteWindow(HWND window, uint32_t hash);

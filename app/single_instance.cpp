#include "app/single_instance.h"

#include "platform/unique.h"
#include "ui/note/note_window.h"

#include <cwctype>

namespace {
// Finds the note window that uses the same configuration file and asks it to come forward.
bool ShowRunningNote(uint32_t hash) {
    HWND hwnd = nullptr;
    while ((hwnd = FindWindowExW(nullptr, hwnd, kNoteWindowClass, nullptr)) != nullptr) {
        if (reinterpret_cast<uintptr_t>(GetPropW(hwnd, kConfigHashProperty)) != hash) continue;
        DWORD processId = 0;
        GetWindowThreadProcessId(hwnd, &processId);
        // The window of a copy that was just killed can outlive it for a moment.
        UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
        if (!process || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) continue;
        AllowSetForegroundWindow(processId);
        PostMessageW(hwnd, ShowNoteMessage(), 0, 0);
        return true;
    }
    return false;
}
} // namespace

uint32_t ConfigPathHash(const std::filesystem::path& configPath) {
    // FNV-1a over the lower-cased path.
    uint32_t hash = 2166136261u;
    for (wchar_t ch : configPath.wstring()) {
        hash ^= static_cast<uint32_t>(towlower(ch));
        hash *= 16777619u;
    }
    return hash | 1; // never 0, which GetProp returns for "none"
}

// A copy that dies (even killed) leaves the mutex abandoned, and the next start takes it over.
bool BecomeTheNote(HANDLE mutex, uint32_t hash) {
    DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;
    // Another copy holds it: its window may still be on its way, or the copy may be ending.
    for (int i = 0; i < 30; ++i) {
        if (ShowRunningNote(hash)) return false;
        wait = WaitForSingleObject(mutex, 100);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;
    }
    return false;
}

void MarkNoteWindow(HWND window, uint32_t hash) {
    SetPropW(window, kConfigHashProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(hash)));
}

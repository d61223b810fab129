#pragma once
// The tests' message loop: what the program's loop would dispatch while a test waits.
#include <windows.h>

// Dispatches what is pending, and goes on dispatching until ms have passed (0: only what is
// pending now).
inline void Pump(DWORD ms = 0) {
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms) Sleep(5);
    } while (GetTickCount64() < end);
}

// Dispatches until `done` holds or ms have passed; whether it holds.  For what the note does on
// a timer whose period depends on whether it has had the focus.
template <typename Done> bool PumpUntil(Done done, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Pump(20);
    }
    Pump(50); // the paint that follows
    return true;
}

// Dispatches until the queue has stayed empty for three short waits in a row: the display
// driver delivers some paints a moment after the change that causes them.
inline void PumpUntilQuiet() {
    for (int idle = 0; idle < 3;) {
        MSG msg;
        bool any = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        idle = any ? 0 : idle + 1;
    }
}

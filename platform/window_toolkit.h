#pragma once
// What every window of the program does the same way: register its class once, make a child
// control, keep its state behind the user data, subclass a control of ours, keep exceptions
// out of the system's message dispatch, and wait while messages keep flowing.
#include <windows.h>

#include <commctrl.h>

#include <exception>

struct WindowClass {
    const wchar_t* name = nullptr;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr; // none: the window paints everything itself
    UINT style = 0;
};

// Registers the class in this module unless it is there already (a second start of the note
// in the same process, the test programs).
void RegisterClassOnce(const WindowClass& cls);

// A child window with a control id, in the parent's module.
HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                 int left, int top, int width, int height);

// The state object a window keeps behind GWLP_USERDATA (null before it is set).
template <typename State> State* StateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}
template <typename State> void SetStateOf(HWND hwnd, State* state) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

// Subclasses a control of ours (comctl32's SetWindowSubclass: the chain is kept by the system,
// and the subclass removes itself when the control goes).
void Subclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id);

// Every window procedure runs its handlers through this: an exception must never unwind into
// the system's dispatcher (on Windows that crosses frames the C++ runtime does not own).  What
// went wrong is handled as the fallback says, usually by the default processing.
template <typename Handle, typename Fallback> LRESULT NoThrow(Handle&& handle, Fallback&& fallback) noexcept {
    try {
        return handle();
    } catch (...) {
        try {
            return fallback();
        } catch (...) {
            return 0;
        }
    }
}

using MessageHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using SubclassHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The window procedure of a class of ours: Handle does the work, and whatever escapes it gets
// the default processing.
template <MessageHandler Handle>
LRESULT CALLBACK GuardedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return NoThrow([&] { return Handle(hwnd, message, wParam, lParam); },
                   [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
}

// The same for a subclass made with Subclass: what escapes Handle goes on down the chain.
// Handle passes on what it does not consume with DefSubclassProc.
template <SubclassHandler Handle>
LRESULT CALLBACK GuardedSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR) noexcept {
    return NoThrow([&] { return Handle(hwnd, message, wParam, lParam); },
                   [&] { return DefSubclassProc(hwnd, message, wParam, lParam); });
}

// Dispatches messages until the tick count has passed the start by more than ms, sleeping in
// between (no busy loop): timers tick, the window can be dragged and the labels stay usable.
// A quit request ends the wait and stays queued.
void WaitProcessingEvents(DWORD ms);

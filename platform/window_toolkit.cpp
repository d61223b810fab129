/*
 * Helpers shared by the program's windows: class registration that skips a class already
 * registered, child creation in the parent's module, and a timed wait that keeps dispatching
 * messages.
 */
#include "platform/window_toolkit.h"

void RegisterClassOnce(const WindowClass& cls) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered in this module is kept as it was first registered.
    if (GetClassInfoExW(instance, cls.name, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = cls.style;
    wc.lpfnWndProc = cls.procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = cls.background;
    wc.lpszClassName = cls.name;
    RegisterClassExW(&wc);
}

HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                 int left, int top, int width, int height) {
    // The control id travels in the menu-handle argument, which is how child windows take it.
    return CreateWindowExW(exStyle, className, text, WS_CHILD | style, left, top, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

void Subclass(HWND hwnd, SUBCLASSPROC procedure, UINT_PTR id) {
    SetWindowSubclass(hwnd, procedure, id, 0);
}

void WaitProcessingEvents(DWORD ms) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit is posted again so the caller's own message loop still sees it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ULONGLONG elapsed = GetTickCount64() - start;
        if (elapsed > ms) return;
        // The wait runs one millisecond past the remaining time, so the next check finds it over:
        // with ms 100 and 40 elapsed, it sleeps at most 61 ms or until input arrives.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms - elapsed) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

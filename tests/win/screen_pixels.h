#pragma once
// What a window shows on the screen, read back from its top-level window (the surface the
// screen is composed from), and counts of the colours the note's visible promises are about.
#include <windows.h>

#include <cstdlib>
#include <vector>

struct ScreenArea {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // row by row from the top
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixels of `area`, given in the client coordinates of `window`.
inline ScreenArea ReadScreen(HWND window, RECT area) {
    HWND top = GetAncestor(window, GA_ROOT);
    MapWindowPoints(window, top, reinterpret_cast<POINT*>(&area), 2);
    ScreenArea shot;
    shot.width = area.right - area.left;
    shot.height = area.bottom - area.top;
    if (shot.width <= 0 || shot.height <= 0) return shot;
    HDC source = GetDC(top);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, source, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);
    GdiFlush();
    const auto* raw = static_cast<const unsigned*>(bits);
    for (int i = 0; i < shot.width * shot.height; ++i)
        shot.pixels.push_back(RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(top, source);
    return shot;
}

// The whole client area of a window as the screen shows it.
inline ScreenArea ReadScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return ReadScreen(window, client);
}

inline bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline int CountNear(const ScreenArea& shot, COLORREF colour, int tolerance) {
    int count = 0;
    for (COLORREF p : shot.pixels)
        count += Near(p, colour, tolerance);
    return count;
}

// The notices' red and the toolbar's grey, as their text shows it (smoothed edges aside).
inline int NoticeRedPixels(const ScreenArea& shot) {
    return CountNear(shot, RGB(255, 0, 0), 40);
}
inline int ToolbarGreyPixels(const ScreenArea& shot) {
    return CountNear(shot, RGB(128, 128, 128), 16);
}

#include "ui/controls/picture_control.h"

#include "platform/unique.h"
#include "platform/window_toolkit.h"

#include <string>

namespace {
constexpr wchar_t kSheetClass[] = L"QingFengSheetPicture";
constexpr wchar_t kBarClass[] = L"QingFengBarButton";

// Per-control state, kept behind the window's user data.
struct Picture {
    UniqueBitmap bitmap;
    std::string name;
    bool pressed = false;
};

Picture* PictureOf(HWND hwnd) {
    return StateOf<Picture>(hwnd);
}

// Draws the picture stretched over the whole client area (the skins are made at the controls'
// own sizes, so they show pixel for pixel).
void PaintPicture(HWND hwnd, HDC hdc) {
    Picture* picture = PictureOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (!picture || !picture->bitmap) {
        FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    BITMAP info{};
    GetObjectW(picture->bitmap.get(), sizeof info, &info);
    UniqueMemoryDc memory(CreateCompatibleDC(hdc));
    SelectScope select(memory.get(), picture->bitmap.get());
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
}

// Labels drawn over this control (siblings above it with WS_EX_TRANSPARENT) hold no pixels of
// their own: whatever this control repaints under them, they must draw their text again.  Only
// what was repainted, the update region and not its bounding box: a label drawn again over its
// own text, with no skin put back beneath, comes out heavier with every repaint.
void RepaintTransparentSiblingsAbove(HWND hwnd, HRGN painted) {
    for (HWND sibling = GetWindow(hwnd, GW_HWNDPREV); sibling; sibling = GetWindow(sibling, GW_HWNDPREV)) {
        if (!IsWindowVisible(sibling) || !(GetWindowLongW(sibling, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
        POINT origin{0, 0};
        MapWindowPoints(sibling, hwnd, &origin, 1);
        UniqueRegion beneath(CreateRectRgn(0, 0, 0, 0));
        if (CombineRgn(beneath.get(), painted, nullptr, RGN_COPY) == NULLREGION) return;
        OffsetRgn(beneath.get(), -origin.x, -origin.y);
        RedrawWindow(sibling, nullptr, beneath.get(), RDW_INVALIDATE);
    }
}

LRESULT CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, bool& handled) {
    handled = true;
    switch (message) {
    case WM_NCCREATE:
        SetStateOf(hwnd, new Picture);
        handled = false;
        return 0;
    case WM_NCDESTROY:
        delete PictureOf(hwnd);
        SetStateOf<Picture>(hwnd, nullptr);
        handled = false;
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        UniqueRegion painted(CreateRectRgn(0, 0, 0, 0));
        GetUpdateRgn(hwnd, painted.get(), FALSE);
        {
            PaintScope paint(hwnd);
            PaintPicture(hwnd, paint.dc());
        }
        RepaintTransparentSiblingsAbove(hwnd, painted.get());
        return 0;
    }
    case WM_PRINTCLIENT: PaintPicture(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    default: handled = false; return 0;
    }
}

LRESULT SheetMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT result = CommonMessage(hwnd, message, wParam, lParam, handled);
    if (handled) return result;
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press on the paper drags the whole note, as a press on a caption would.
        ReleaseCapture();
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    case WM_COMMAND:
        // Notifications of the page editors go on to the note window.
        return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Click(HWND hwnd) {
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

LRESULT BarButtonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT result = CommonMessage(hwnd, message, wParam, lParam, handled);
    if (handled) return result;
    Picture* picture = PictureOf(hwnd);
    switch (message) {
    case WM_LBUTTONDOWN:
        // Like a push button, the click comes when the button is released over it; unlike one,
        // it leaves the keyboard focus on the page.
        if (picture) picture->pressed = true;
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        bool wasPressed = picture && picture->pressed;
        if (picture) picture->pressed = false;
        ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (wasPressed && PtInRect(&client, at)) Click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (picture) picture->pressed = false;
        return 0;
    case BM_CLICK: Click(hwnd); return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

HWND CreateSheetPicture(HWND parent, int id, int left, int top, int width, int height) {
    RegisterClassOnce({kSheetClass, GuardedWindowProc<SheetMessage>});
    return CreateChild(parent, kSheetClass, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, id, left, top,
                       width, height);
}

HWND CreateBarButton(HWND parent, int id, int left, int top, int width, int height) {
    RegisterClassOnce({kBarClass, GuardedWindowProc<BarButtonMessage>});
    return CreateChild(parent, kBarClass, L"", WS_VISIBLE | WS_CLIPSIBLINGS, 0, id, left, top, width, height);
}

void SetControlPicture(HWND control, UniqueBitmap bitmap, std::string_view name) {
    Picture* picture = PictureOf(control);
    if (!picture) return;
    picture->bitmap = std::move(bitmap);
    picture->name = name;
    InvalidateRect(control, nullptr, FALSE);
}

std::string_view ControlPictureName(HWND control) {
    Picture* picture = PictureOf(control);
    return picture ? std::string_view(picture->name) : std::string_view();
}

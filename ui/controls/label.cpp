/*
 * Draws single-line text labels with no background of their own, as child windows whose font,
 * colour and centring are kept behind the window from creation until WM_NCDESTROY. A paint first
 * clips out the shown editors beneath the label, then draws the text. Because the label has no
 * background, each change of text, visibility or place repaints the parent's pixels beneath it,
 * with all children.
 */
#include "ui/controls/label.h"

#include "platform/unique.h"
#include "platform/window_toolkit.h"
#include "ui/controls/png_control.h"

#include <string>

namespace {
constexpr wchar_t kLabelClass[] = L"QingFengLabel";

struct Label {
    UniqueFont font;
    COLORREF colour = 0;
    bool centred = false;
};

Label* LabelOf(HWND hwnd) {
    return StateOf<Label>(hwnd);
}

void PaintLabel(HWND hwnd, HDC hdc) {
    Label* label = LabelOf(hwnd);
    // Paints that arrive while CreateChild runs, before the state is set, draw nothing.
    if (!label) return;
    RECT client;
    GetClientRect(hwnd, &client);
    int length = GetWindowTextLengthW(hwnd);
    // One extra character for the terminating null, cut off again by the resize: "Hi" has length
    // 2, so the buffer holds 3.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    SelectScope font(hdc, label->font.get());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, label->colour);
    UINT flags = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | (label->centred ? DT_CENTER : DT_LEFT);
    DrawTextW(hdc, text.c_str(), length, &client, flags);
}

// Repaints the parent's pixels under the label (and the label with them).
void RepaintBeneath(HWND label) {
    RECT rect;
    GetWindowRect(label, &rect);
    HWND parent = GetParent(label);
    // The RECT is passed as its two corner POINTs, mapped from screen to parent client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT LabelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCDESTROY:
        delete LabelOf(hwnd);
        SetStateOf<Label>(hwnd, nullptr);
        break;
    case WM_ERASEBKGND: return 1; // nothing of its own beneath the text
    case WM_PAINT: {
        PaintScope paint(hwnd);
        // Editors beneath already draw this label over their own text, so drawing it there again
        // would only thicken it.
        LeaveToEditorsBeneath(hwnd, paint.dc());
        PaintLabel(hwnd, paint.dc());
        return 0;
    }
    // The path that editors use to draw the label into their buffer, without the clipping of a
    // screen paint.
    case WM_PRINTCLIENT: PaintLabel(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_LBUTTONDOWN:
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), kLabelPressed),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

HWND CreateLabel(HWND parent, int id, int left, int top, int width, int height, std::wstring_view text,
                 const LabelStyle& style, bool visible) {
    RegisterClassOnce({kLabelClass, GuardedWindowProc<LabelMessage>});
    std::wstring caption(text);
    HWND hwnd = CreateChild(parent, kLabelClass, caption.c_str(), visible ? WS_VISIBLE : 0, WS_EX_TRANSPARENT, id, left,
                            top, width, height);
    if (!hwnd) return nullptr;
    LOGFONTW lf{};
    if (style.face[0] == L'\0') {
        // The system's default face: the one of the default GUI font.
        LOGFONTW gui{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
        lstrcpynW(lf.lfFaceName, gui.lfFaceName, LF_FACESIZE);
    } else {
        lstrcpynW(lf.lfFaceName, style.face, LF_FACESIZE);
    }
    // A negative height asks for the character height rather than the cell height: a style height
    // of 12 gives -12.
    lf.lfHeight = -style.height;
    lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetStateOf(hwnd, new Label{UniqueFont(CreateFontIndirectW(&lf)), style.colour, style.centred});
    return hwnd;
}

void SetLabelText(HWND label, std::wstring_view text) {
    std::wstring caption(text);
    SetWindowTextW(label, caption.c_str());
    RepaintBeneath(label);
}

void ShowLabel(HWND label, bool visible) {
    ShowWindow(label, visible ? SW_SHOWNA : SW_HIDE);
    RepaintBeneath(label);
}

void MoveLabel(HWND label, int left, int top) {
    // The old place is repainted before the move, which itself does not redraw, and the new place
    // after it.
    RepaintBeneath(label);
    SetWindowPos(label, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RepaintBeneath(label);
}

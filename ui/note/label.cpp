/*
 * Draws text labels that have no background of their own, so the parent shows through behind the
 * text. Each label window owns a heap Label record holding its font, colour and alignment:
 * CreateLabel stores it in the window's user data, and the record is deleted at WM_NCDESTROY.
 * Because the label never erases, SetLabelText, ShowLabel and MoveLabel each repaint the parent
 * area beneath it to wipe the old pixels. A left click reaches the parent as WM_COMMAND with the
 * label's id and kLabelPressed. RegisterLabelClass must run before CreateLabel.
 */
#include "ui/note/label.h"

#include "platform/unique.h"
#include "ui/note/png_control.h"

#include <string>

namespace {
constexpr wchar_t kLabelClass[] = L"QingFengLabel";

struct Label {
    UniqueFont font;
    COLORREF colour = 0;
    bool centred = false;
};

Label* LabelOf(HWND hwnd) { return reinterpret_cast<Label*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void PaintLabel(HWND hwnd, HDC hdc) {
    Label* label = LabelOf(hwnd);
    if (!label) return;
    RECT client;
    GetClientRect(hwnd, &client);
    int length = GetWindowTextLengthW(hwnd);
    // The buffer has one extra character for the terminator that GetWindowTextW writes, and resize
    // then drops it: a length of 3 gives a 4-character buffer trimmed back to 3.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    SelectScope font(hdc, label->font.get());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, label->colour);
    // DT_VCENTER only takes effect together with DT_SINGLELINE.
    UINT flags = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | (label->centred ? DT_CENTER : DT_LEFT);
    DrawTextW(hdc, text.c_str(), length, &client, flags);
}

// Repaints the parent's pixels under the label (and the label with them).
void RepaintBeneath(HWND label) {
    RECT rect;
    GetWindowRect(label, &rect);
    HWND parent = GetParent(label);
    // Treats the RECT as two POINTs so both corners move from screen coordinates into the parent's
    // client coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    // RDW_ALLCHILDREN makes the label and any sibling overlapping the rectangle paint again after
    // the parent erases.
    RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Clearing the pointer makes any later message find no record, so PaintLabel returns early.
    case WM_NCDESTROY: delete LabelOf(hwnd); SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    case WM_ERASEBKGND: return 1; // nothing of its own beneath the text
    case WM_PAINT: {
        PaintScope paint(hwnd);
        LeaveToEditorsBeneath(hwnd, paint.dc());
        PaintLabel(hwnd, paint.dc());
        return 0;
    }
    // Draws into the DC passed in wParam without BeginPaint and without handing the area over the
    // editors to them.
    case WM_PRINTCLIENT: PaintLabel(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_LBUTTONDOWN:
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), kLabelPressed),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

void RegisterLabelClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LabelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLabelClass;
    RegisterClassExW(&wc);
}

HWND CreateLabel(HWND parent, int id, int left, int top, int width, int height, std::wstring_view text,
                 const LabelStyle& style, bool visible) {
    std::wstring caption(text);
    HWND hwnd = CreateWindowExW(WS_EX_TRANSPARENT, kLabelClass, caption.c_str(), WS_CHILD | (visible ? WS_VISIBLE : 0),
                                left, top, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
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
    // A negative lfHeight asks for the character height itself: a style height of 12 becomes -12.
    lf.lfHeight = -style.height;
    lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    auto* label = new Label{UniqueFont(CreateFontIndirectW(&lf)), style.colour, style.centred};
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label));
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
    // The first repaint wipes the text from the old place and the second draws it at the new one;
    // SWP_NOREDRAW leaves both jobs to these calls.
    RepaintBeneath(label);
    SetWindowPos(label, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RepaintBeneath(label);
}

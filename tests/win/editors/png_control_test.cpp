// The transparency class: what attaching does to the windows, the properties it keeps, and how
// the subclassed sheet answers its children.
#include "tests/win/editors/editor_host.h"

#include "platform/unique.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace editor_test {
namespace {

// GetPropW returns null for a property that was never set or has been removed, so such a property
// reads as 0 here.
intptr_t Prop(HWND hwnd, const wchar_t* name) {
    return reinterpret_cast<intptr_t>(GetPropW(hwnd, name));
}

// The default style includes WS_CLIPSIBLINGS, so a test can see that attaching clears it.
HWND PlainEdit(HWND parent, DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ES_MULTILINE) {
    return CreateWindowExW(0, L"EDIT", L"", style, kEditorLeft, kEditorTop, kEditorWidth, kEditorHeight, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(AttachEdit, MakesTheControlSeeThroughAndTheSheetPaintBeneathIt) {
    SheetHost host;
    HWND edit = PlainEdit(host.Sheet());
    // This asserts that the sheet starts out clipping its children, so the later check proves that
    // AttachEdit cleared the flag.
    ASSERT_TRUE(GetWindowLongPtrW(host.Sheet(), GWL_STYLE) & WS_CLIPCHILDREN);

    host.transparency.AttachEdit(edit);

    EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(GetWindowLongPtrW(host.Sheet(), GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(host.transparency.CurrentControl(), edit);
    // An attached control starts white with a grey border, until the page editor says "none".
    EXPECT_EQ(Prop(edit, L"PngControl_Type"), 4);
    EXPECT_EQ(Prop(edit, L"PngControl_BackColor"), 0x00FFFFFF);
    EXPECT_EQ(Prop(edit, L"PngControl_BackAlpha"), 255);
    EXPECT_EQ(Prop(edit, L"PngControl_OrderColor"), 0x007B8084);
    EXPECT_EQ(Prop(edit, L"PngControl_OrderAlpha"), 255);
    EXPECT_EQ(Prop(edit, L"PngControl_TextColor"), 0);
    // The control is subclassed: its window procedure is now EditWndProc.
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(EditWndProc));
}

// This checks the end state after CreatePageEditor: it gets the same style changes as AttachEdit,
// but BackColor and OrderColor read -1 and BackAlpha reads 0, while OrderAlpha stays 255.
TEST(AttachEdit, PageEditorEndsWithNoFillAndNoBorder) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());

    EXPECT_FALSE(GetWindowLongPtrW(editor, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongPtrW(editor, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(GetWindowLongPtrW(host.Sheet(), GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(Prop(editor, L"PngControl_Type"), 4);
    EXPECT_EQ(Prop(editor, L"PngControl_BackColor"), -1);
    EXPECT_EQ(Prop(editor, L"PngControl_BackAlpha"), 0);
    EXPECT_EQ(Prop(editor, L"PngControl_OrderColor"), -1);
    EXPECT_EQ(Prop(editor, L"PngControl_OrderAlpha"), 255);
    EXPECT_EQ(Prop(editor, L"PngControl_TextColor"), 0);
    // Only an editor on screen holds a snapshot: it takes one when shown and lets it go when hidden.
    EXPECT_EQ(Prop(editor, L"PngControl_CacheBitmap"), 0);
    ShowWindow(editor, SW_SHOW);
    // UpdateWindow sends any pending WM_PAINT at once, so the show-and-paint path has run before
    // the property is read.
    UpdateWindow(editor);
    // GetObjectType proves the handle is a live GDI bitmap, not just a non-zero value.
    EXPECT_EQ(GetObjectType(GetPropW(editor, L"PngControl_CacheBitmap")), static_cast<DWORD>(OBJ_BITMAP));
    ShowWindow(editor, SW_HIDE);
    EXPECT_EQ(Prop(editor, L"PngControl_CacheBitmap"), 0);
}

TEST(AttachEdit, KeepsEachWindowsOwnProcedureOnce) {
    SheetHost host;
    const LONG_PTR sheetOwn = GetWindowLongPtrW(host.Sheet(), GWLP_WNDPROC);
    HWND first = PlainEdit(host.Sheet());
    HWND second = PlainEdit(host.Sheet());
    // Both edits come from the same EDIT class and are created the same way, so this one value
    // stands for the own procedure of each.
    const LONG_PTR editOwn = GetWindowLongPtrW(first, GWLP_WNDPROC);

    host.transparency.AttachEdit(first);
    host.transparency.AttachEdit(second);
    host.transparency.AttachEdit(first); // again: the kept procedure must not become EditWndProc

    // The sheet was subclassed three times, yet the procedure it keeps is still the one read
    // before any attach.
    EXPECT_EQ(Prop(host.Sheet(), L"PngControl_WndProc"), sheetOwn);
    EXPECT_EQ(GetWindowLongPtrW(host.Sheet(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ParentWndProc));
    EXPECT_EQ(Prop(first, L"PngControl_WndProc"), editOwn);
    EXPECT_EQ(Prop(second, L"PngControl_WndProc"), editOwn);
    // A 0 means the type property was never set on the parent.
    EXPECT_EQ(Prop(host.Sheet(), L"PngControl_Type"), 0) << "the sheet is never a see-through control";
}

TEST(AttachEdit, IgnoresWhatIsNotAWindow) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    HWND destroyed = PlainEdit(host.Sheet());
    DestroyWindow(destroyed);

    // The handles tried are a null handle, the handle of a destroyed window and a fixed integer
    // cast to HWND, and none of them may replace the current control.
    for (HWND notAWindow : {HWND{}, destroyed, reinterpret_cast<HWND>(0x7654321)}) {
        host.transparency.AttachEdit(notAWindow);
        EXPECT_EQ(host.transparency.CurrentControl(), editor);
    }
    // The colour calls then act on the editor that was attached last.
    host.transparency.SetBackColor(0x00123456, 9, true);
    // With the last argument true, the opacity 9 is stored as it is, since it lies within 0..255.
    EXPECT_EQ(Prop(editor, L"PngControl_BackColor"), 0x00123456);
    EXPECT_EQ(Prop(editor, L"PngControl_BackAlpha"), 9);
}

// When setOpacity is true, the opacity is held to 0..255: 300 becomes 255, -4 becomes 0, and 17, 0
// and 255 are kept. When it is false, the alpha keeps its preset value, and the colours are
// written either way.
TEST(SetColours, LimitOpacityOnlyWhenAskedTo) {
    struct Case {
        int32_t opacity;
        bool setOpacity;
        intptr_t stored;
    };
    const Case cases[] = {{300, true, 255}, {-4, true, 0},    {17, true, 17}, {255, true, 255},
                          {0, true, 0},     {300, false, 42}, {-4, false, 42}};
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " set " << c.setOpacity);
        // Both alphas are reset to 42 before each case; no clamped result in the table is 42, so a
        // case that leaves the alpha alone can be told from one that writes it.
        SetPropW(editor, L"PngControl_BackAlpha", reinterpret_cast<HANDLE>(intptr_t{42}));
        SetPropW(editor, L"PngControl_OrderAlpha", reinterpret_cast<HANDLE>(intptr_t{42}));
        host.transparency.SetBackColor(0x00010203, c.opacity, c.setOpacity);
        host.transparency.SetBorderColor(0x00040506, c.opacity, c.setOpacity);
        EXPECT_EQ(Prop(editor, L"PngControl_BackAlpha"), c.stored);
        EXPECT_EQ(Prop(editor, L"PngControl_OrderAlpha"), c.stored);
        EXPECT_EQ(Prop(editor, L"PngControl_BackColor"), 0x00010203);
        EXPECT_EQ(Prop(editor, L"PngControl_OrderColor"), 0x00040506);
    }
}

TEST(ParentWndProc, AnswersColourRequestsOfPageEditorsAndForwardsTheRest) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    HWND label = CreateWindowExW(0, L"STATIC", L"label", WS_CHILD, 0, 0, 40, 20, host.Sheet(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetPropW(editor, L"PngControl_TextColor", reinterpret_cast<HANDLE>(intptr_t{0x00123456}));
    struct Case {
        const char* name;
        UINT message;
        HWND child;
        bool answeredBySheet; // false: the sheet's own procedure gets it
    };
    const Case cases[] = {
        {"edit colours of a page editor", WM_CTLCOLOREDIT, editor, true},
        {"static colours of a page editor", WM_CTLCOLORSTATIC, editor, true},
        {"edit colours of a plain child", WM_CTLCOLOREDIT, label, false},
        {"static colours of a plain child", WM_CTLCOLORSTATIC, label, false},
        {"scroll bar colours of a page editor", WM_CTLCOLORSCROLLBAR, editor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh memory DC preset to OPAQUE and RGB(9,9,9), so any change seen
        // afterwards was made by the handler.
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        SetBkMode(dc.get(), OPAQUE);
        SetTextColor(dc.get(), RGB(9, 9, 9));
        host.seen.clear();
        const LRESULT brush = SendMessageW(host.Sheet(), c.message, reinterpret_cast<WPARAM>(dc.get()),
                                           reinterpret_cast<LPARAM>(c.child));
        // The sheet's own procedure must see the message exactly when the page-editor handler does
        // not answer it.
        EXPECT_EQ(host.Saw(c.message), !c.answeredBySheet);
        if (c.answeredBySheet) {
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
            EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
            EXPECT_EQ(GetTextColor(dc.get()), static_cast<COLORREF>(0x00123456));
        } else {
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(SheetHost::OwnBrush()));
            // For forwarded requests, the brush is the one the host's own procedure returns, and
            // the DC keeps its preset mode.
            EXPECT_EQ(GetBkMode(dc.get()), OPAQUE);
        }
    }
}

// Only EN_CHANGE, EN_VSCROLL and EN_HSCROLL from a page editor invalidate it. Focus and update
// codes, or EN_CHANGE from a plain edit, do not, and every command is forwarded all the same.
TEST(ParentWndProc, RepaintsAPageEditorOnTextAndScrollNotificationsOnly) {
    SheetHost host;
    HWND editor = host.ShowEditor(L"some text");
    HWND plain = PlainEdit(host.Sheet(), WS_CHILD | WS_VISIBLE | ES_MULTILINE);
    struct Case {
        WORD code;
        HWND child;
        bool invalidates;
    };
    const Case cases[] = {{EN_CHANGE, editor, true},    {EN_VSCROLL, editor, true},    {EN_HSCROLL, editor, true},
                          {EN_SETFOCUS, editor, false}, {EN_KILLFOCUS, editor, false}, {EN_UPDATE, editor, false},
                          {EN_CHANGE, plain, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        Pump();
        // Pumping first clears any earlier invalidation, so a non-empty update region after the
        // send comes from this message alone.
        ASSERT_FALSE(GetUpdateRect(c.child, nullptr, FALSE));
        host.seen.clear();
        // The notification code sits in the high word of wParam next to control ID 7, and lParam
        // carries the child's handle, as edit notifications do.
        SendMessageW(host.Sheet(), WM_COMMAND, MAKEWPARAM(7, c.code), reinterpret_cast<LPARAM>(c.child));
        EXPECT_EQ(GetUpdateRect(c.child, nullptr, FALSE) != FALSE, c.invalidates);
        EXPECT_TRUE(host.Saw(WM_COMMAND)) << "every command still reaches the sheet's own procedure";
    }
    // Only the plain edit is destroyed here; the editor belongs to the host.
    DestroyWindow(plain);
}

TEST(InitTransparency, RegistersTheLoadDialogClass) {
    InitTransparency();
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"ZarvoLoadDialog", &cls));
    EXPECT_EQ(cls.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    // hbrBackground holds a system colour index plus one, as Win32 allows, rather than a created
    // brush.
    EXPECT_EQ(cls.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(cls.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(cls.cbClsExtra, 0);
    EXPECT_EQ(cls.cbWndExtra, 0);
}

} // namespace
} // namespace editor_test

// What a page editor shows on screen: the skin between its letters, and after any selection,
// focus change, typing or scrolling exactly what a fresh paint of the same text shows.
#include "tests/win/editors/editor_host.h"

#include "ui/controls/label.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace editor_test {
namespace {

const RECT kEditorArea{18, 14, 290, 222}; // in the sheet

unsigned Darkest(const Pixels& p) {
    unsigned darkest = 0xFFFFFFFF;
    for (unsigned c : p.data) {
        const unsigned sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
        if (sum < darkest) darkest = sum;
    }
    return darkest;
}

class SkinBetweenLetters : public testing::TestWithParam<SheetKind> {};

TEST_P(SkinBetweenLetters, EmptyEditorShowsExactlyTheSkin) {
    SheetHost host(GetParam());
    HWND editor = host.ShowEditor(L"");
    const Pixels shown = CaptureClient(editor);
    SaveShot(shown, GetParam() == SheetKind::Painted ? "empty-painted" : "empty-static");
    EXPECT_EQ(CountDifferences(shown, SkinPixels(kEditorArea)), 0) << "no frame and no fill of its own";
}

TEST_P(SkinBetweenLetters, TextIsBlackOverTheSkin) {
    SheetHost host(GetParam());
    HWND editor = host.ShowEditor(L"Hi 青枫 there");
    const Pixels shown = CaptureClient(editor);
    SaveShot(shown, GetParam() == SheetKind::Painted ? "text-painted" : "text-static");
    const Pixels skin = SkinPixels(kEditorArea);

    constexpr int kLineBand = 40; // one line of the 21-pixel font
    int inBand = 0;
    int belowBand = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const bool differs = shown.At(x, y) != skin.At(x, y);
            (y < kLineBand ? inBand : belowBand) += differs;
        }
    }
    EXPECT_GT(inBand, 30) << "the text is drawn";
    EXPECT_LT(inBand, shown.width * kLineBand / 3) << "the skin shows between the letters";
    EXPECT_EQ(belowBand, 0) << "nothing but the skin where there is no text";
    EXPECT_LT(Darkest(shown), 3u * 0x40) << "black text";
}

INSTANTIATE_TEST_SUITE_P(Sheets, SkinBetweenLetters, testing::Values(SheetKind::Painted, SheetKind::Static),
                         [](const testing::TestParamInfo<SheetKind>& info) {
                             return info.param == SheetKind::Painted ? std::string("Painted") : std::string("Static");
                         });

// What a fresh editor needs to show the same thing.
struct EditorState {
    std::wstring text;
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    LRESULT firstLine = 0;
    bool focused = false;
};

EditorState Read(HWND editor) {
    EditorState s;
    s.text.resize(static_cast<size_t>(GetWindowTextLengthW(editor)) + 1);
    s.text.resize(static_cast<size_t>(GetWindowTextW(editor, s.text.data(), static_cast<int>(s.text.size()))));
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&s.selectionStart),
                 reinterpret_cast<LPARAM>(&s.selectionEnd));
    s.firstLine = SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    s.focused = GetFocus() == editor;
    return s;
}

// The screen with the caret out of the way.
Pixels Settled(HWND editor, bool focused) {
    Pump();
    if (focused) HideCaret(editor);
    Pixels p = CaptureClient(editor);
    if (focused) ShowCaret(editor);
    return p;
}

void PressKey(HWND editor, UINT key, bool shift, bool control = false) {
    BYTE state[256]{};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(editor, WM_KEYDOWN, key, 1);
    Pump();
    SendMessageW(editor, WM_KEYUP, key, 0xC0000001);
    state[VK_SHIFT] = 0;
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

void Type(HWND editor, wchar_t c) {
    SendMessageW(editor, WM_CHAR, c, 1);
    Pump();
}

void Drag(HWND editor, std::initializer_list<POINT> path) {
    const POINT* p = path.begin();
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p->x, p->y));
    Pump();
    for (++p; p != path.end(); ++p) {
        SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p->x, p->y));
        Pump();
    }
    --p;
    SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(p->x, p->y));
}

void Select(HWND editor, int start, int end) {
    SendMessageW(editor, EM_SETSEL, start, end);
    Pump();
}

std::wstring Lines(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += L"第" + std::to_wstring(i) + L"行 Quick brown fox jumps\r\n";
    return text;
}

struct GhostCase {
    const char* name;
    std::function<void(HWND editor, SheetHost& host)> act;
};

void PrintTo(const GhostCase& c, std::ostream* out) {
    *out << c.name;
}

class NoGhosts : public testing::TestWithParam<GhostCase> {};

TEST_P(NoGhosts, EditorShowsWhatAFreshPaintShows) {
    const GhostCase& c = GetParam();
    SheetHost host;
    HWND editor = host.ShowEditor(Lines(20));
    SetFocus(editor);
    Select(editor, 0, 0);
    c.act(editor, host);

    const EditorState state = Read(editor);
    const Pixels used = Settled(editor, state.focused);

    // A new editor with the same text, scroll position, selection and focus, at the same place.
    ShowWindow(editor, SW_HIDE);
    Pump();
    HWND fresh = host.ShowEditor(state.text);
    SendMessageW(fresh, EM_LINESCROLL, 0, state.firstLine);
    if (state.focused) SetFocus(fresh);
    SendMessageW(fresh, EM_SETSEL, state.selectionStart, state.selectionEnd);
    ASSERT_EQ(SendMessageW(fresh, EM_GETFIRSTVISIBLELINE, 0, 0), state.firstLine);
    const Pixels reference = Settled(fresh, state.focused);

    const std::string shot = std::string("ghost-") + c.name;
    SaveShot(used, shot + "-used");
    SaveShot(reference, shot + "-fresh");
    EXPECT_EQ(CountDifferences(used, reference), 0);
}

const GhostCase kGhostCases[] = {
    {"SelectAllThenShrink",
     [](HWND e, SheetHost&) {
         Select(e, 0, -1);
         Select(e, 2, 6);
     }},
    {"ShiftArrowsGrowThenShrink",
     [](HWND e, SheetHost&) {
         for (int i = 0; i < 8; ++i)
             PressKey(e, VK_RIGHT, true);
         for (int i = 0; i < 2; ++i)
             PressKey(e, VK_DOWN, true);
         for (int i = 0; i < 2; ++i)
             PressKey(e, VK_UP, true);
         for (int i = 0; i < 5; ++i)
             PressKey(e, VK_LEFT, true);
     }},
    {"MouseDragOutAndBack",
     [](HWND e, SheetHost&) {
         Drag(e, {{4, 5}, {120, 30}, {250, 80}, {60, 28}, {30, 8}});
     }},
    {"CtrlAThenClick",
     [](HWND e, SheetHost&) {
         PressKey(e, 'A', false, true);
         Type(e, 0x01);
         DWORD start = 0, end = 0;
         SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
         if (end == start) Select(e, 0, -1); // a control without Ctrl+A: select all as it would
         Drag(e, {{40, 6}});
     }},
    {"SelectionHiddenByLossOfFocus",
     [](HWND e, SheetHost& host) {
         Select(e, 5, 60);
         SetFocus(host.Window());
     }},
    {"TypingAndDeletingOverASelection",
     [](HWND e, SheetHost&) {
         Select(e, 3, 30);
         Type(e, L'x');
         Type(e, L'枫');
         PressKey(e, VK_BACK, false);
         Type(e, L'\b');
         Select(e, 10, 40);
         PressKey(e, VK_DELETE, false);
         Type(e, L'\r');
     }},
    {"SnapshotRetakenWhileSelected",
     [](HWND e, SheetHost&) {
         Select(e, 0, 90);
         SetWindowPos(e, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         Pump();
         Select(e, 3, 3);
     }},
    {"ScrollingWithASelection",
     [](HWND e, SheetHost&) {
         Select(e, 0, 80);
         SendMessageW(e, WM_VSCROLL, SB_LINEDOWN, 0);
         Pump();
         SendMessageW(e, WM_VSCROLL, SB_PAGEDOWN, 0);
         Pump();
         SendMessageW(e, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
         Pump();
         SendMessageW(e, WM_VSCROLL, SB_LINEUP, 0);
         Pump();
         Select(e, 100, 120);
         PressKey(e, VK_DOWN, true);
         PressKey(e, VK_PRIOR, false);
     }},
};

INSTANTIATE_TEST_SUITE_P(Actions, NoGhosts, testing::ValuesIn(kGhostCases),
                         [](const testing::TestParamInfo<GhostCase>& info) { return std::string(info.param.name); });

// A notice on the sheet above the editor, as the note's notices lie over the page: it is on
// the screen over the text through everything that repaints the editor, and once hidden
// nothing of it stays.

constexpr RECT kNoticePlace{50, 97, 234, 129}; // in the sheet: where the one-page notice sits

HWND AddNotice(SheetHost& host) {
    const LabelStyle red{RGB(255, 0, 0), 16, true, L"微软雅黑", false};
    HWND notice =
        CreateLabel(host.Sheet(), 6, kNoticePlace.left, kNoticePlace.top, kNoticePlace.right - kNoticePlace.left,
                    kNoticePlace.bottom - kNoticePlace.top, L"只剩一页了，不能删除！", red, false);
    SetWindowPos(notice, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowLabel(notice, true);
    Pump();
    return notice;
}

// Pixels of the notice's own red, which no text or skin beneath can give.
int PureRed(const Pixels& p) {
    int count = 0;
    for (unsigned c : p.data) {
        const unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        count += r >= 0xF0 && g <= 0x10 && b <= 0x10;
    }
    return count;
}

Pixels NoticeArea(HWND notice, bool focused, HWND editor) {
    Pump();
    if (focused) HideCaret(editor);
    Pixels p = CaptureClient(notice);
    if (focused) ShowCaret(editor);
    return p;
}

// A new editor showing the same as `state`, in the same place; the old one is hidden.
HWND FreshEditor(SheetHost& host, HWND old, const EditorState& state) {
    ShowWindow(old, SW_HIDE);
    Pump();
    HWND fresh = host.ShowEditor(state.text);
    if (state.focused) SetFocus(fresh);
    SendMessageW(fresh, EM_SETSEL, state.selectionStart, state.selectionEnd);
    // Scrolled last: the page may have been scrolled away from its caret.
    const LRESULT first = SendMessageW(fresh, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(fresh, EM_LINESCROLL, 0, state.firstLine - first);
    return fresh;
}

struct NoticeCase {
    const char* name;
    // Acts on the editor; returns the editor on screen afterwards.
    std::function<HWND(HWND editor, SheetHost& host)> act;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class NoticeAbovePage : public testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeAbovePage, StaysOverTheTextAndLeavesNoTrace) {
    const NoticeCase& c = GetParam();
    SheetHost host;
    HWND editor = host.ShowEditor(Lines(20));
    HWND notice = AddNotice(host);
    const int red = PureRed(NoticeArea(notice, false, editor));
    ASSERT_GT(red, 100) << "drawn over the text as soon as it is shown";
    SetFocus(editor);
    Select(editor, 0, 0);

    HWND shown = c.act(editor, host);
    const EditorState state = Read(shown);
    const std::string shot = std::string("notice-") + c.name;
    const Pixels over = NoticeArea(notice, state.focused, shown);
    SaveShot(over, shot + "-over");
    // Smoothed edges take a little of what lies beneath; the exact check is the fresh paint below.
    EXPECT_GE(PureRed(over), red * 9 / 10) << "the notice is on the screen, over the page";
    const Pixels used = Settled(shown, state.focused);

    ShowLabel(notice, false);
    const Pixels gone = Settled(shown, state.focused);
    EXPECT_EQ(PureRed(NoticeArea(notice, state.focused, shown)), 0);

    // The same page in a fresh editor, first without the notice, then with it again.
    HWND fresh = FreshEditor(host, shown, state);
    ASSERT_EQ(SendMessageW(fresh, EM_GETFIRSTVISIBLELINE, 0, 0), state.firstLine);
    const Pixels clean = Settled(fresh, state.focused);
    SaveShot(gone, shot + "-gone");
    EXPECT_EQ(CountDifferences(gone, clean), 0) << "nothing of the notice stays once it is hidden";
    ShowLabel(notice, true);
    const Pixels reference = Settled(fresh, state.focused);
    SaveShot(used, shot + "-used");
    SaveShot(reference, shot + "-fresh");
    EXPECT_EQ(CountDifferences(used, reference), 0) << "notice over text exactly as a fresh paint draws it";
}

const NoticeCase kNoticeCases[] = {
    {"Typing",
     [](HWND e, SheetHost&) {
         Select(e, 130, 130); // on the lines beneath the notice
         for (wchar_t ch : std::wstring(L"枫 typed\r"))
             Type(e, ch);
         PressKey(e, VK_BACK, false);
         return e;
     }},
    {"ClickIntoThePage",
     [](HWND e, SheetHost&) {
         Drag(e, {{60, 100}});
         Drag(e, {{200, 20}});
         return e;
     }},
    {"SelectingUnderIt",
     [](HWND e, SheetHost&) {
         Select(e, 0, -1);
         Select(e, 100, 160);
         return e;
     }},
    {"CaretMovesAndBlinks",
     [](HWND e, SheetHost&) {
         for (int i = 0; i < 4; ++i)
             PressKey(e, VK_DOWN, false);
         // Long enough for the caret to blink on and off over the notice.
         const DWORD until = GetTickCount() + 3 * GetCaretBlinkTime();
         while (GetTickCount() < until)
             Pump();
         return e;
     }},
    {"Scrolling",
     [](HWND e, SheetHost&) {
         SendMessageW(e, WM_VSCROLL, SB_PAGEDOWN, 0);
         Pump();
         SendMessageW(e, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
         Pump();
         SendMessageW(e, WM_VSCROLL, SB_LINEUP, 0);
         Pump();
         return e;
     }},
    {"FocusLeaves",
     [](HWND e, SheetHost& host) {
         Select(e, 90, 150);
         SetFocus(host.Window());
         return e;
     }},
    {"PageTurn",
     [](HWND e, SheetHost& host) {
         ShowWindow(e, SW_HIDE);
         Pump();
         HWND next = host.ShowEditor(L"另一页\r\n" + Lines(12));
         SetFocus(next);
         return next;
     }},
    {"SnapshotRetaken",
     [](HWND e, SheetHost&) {
         SetWindowPos(e, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         Pump();
         return e;
     }},
};

INSTANTIATE_TEST_SUITE_P(Actions, NoticeAbovePage, testing::ValuesIn(kNoticeCases),
                         [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The editor's erase comes on its own when Windows asks for it at once (RDW_ERASENOW, a window
// shown or moved): already then, before the text is drawn again, the notice is on the screen.
TEST(NoticeAbovePageErase, TheEraseAloneKeepsTheNotice) {
    SheetHost host;
    HWND editor = host.ShowEditor(Lines(20));
    HWND notice = AddNotice(host);
    const int red = PureRed(CaptureClient(notice));
    ASSERT_GT(red, 100);
    RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    EXPECT_GE(PureRed(CaptureClient(notice)), red * 9 / 10);
    Pump();
    EXPECT_EQ(PureRed(CaptureClient(notice)), red);
}

// The notice's own paint draws nothing over the editor (its text there comes from the editor's
// paint, and smoothed text blended twice would come out heavier): repainting the notice alone
// changes no pixel.
TEST(NoticeAbovePageErase, TheNoticesOwnPaintChangesNothing) {
    SheetHost host;
    host.ShowEditor(Lines(20));
    HWND notice = AddNotice(host);
    const Pixels before = CaptureClient(notice);
    for (int i = 0; i < 3; ++i) {
        RedrawWindow(notice, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }
    EXPECT_EQ(CountDifferences(CaptureClient(notice), before), 0);
    EXPECT_GT(PureRed(CaptureClient(notice)), 100);
}

} // namespace
} // namespace editor_test

// The page being typed on while another computer's copy of the note changes the file: the
// merged pages reach the book (SetPages) between two keystrokes, and the typing goes on in the
// same editor, at the same place in the text, with nothing lost.
#include "tests/win/editors/editor_host.h"

#include "model/page_book.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor_test {
namespace {

struct Selection {
    DWORD start = 0, end = 0;
    bool operator==(const Selection&) const = default;
};

Selection SelectionOf(HWND editor) {
    Selection s;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
    return s;
}

void PrintTo(const Selection& s, std::ostream* out) {
    *out << s.start << ".." << s.end;
}

// Keystrokes as the keyboard sends them: into the input queue, to whichever window has the
// keyboard when they are read.
void TypeOnKeyboard(const std::wstring& text) {
    std::vector<INPUT> keys;
    for (wchar_t c : text)
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(input);
        }
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    Pump();
}

std::u16string Lines(int from, int to) {
    std::u16string text;
    for (int k = from; k <= to; ++k)
        text += u"line " + ToU16(std::to_wstring(k)) + u"\r\n";
    return text;
}

// A note of three pages, 1 2 3, made as the note makes them (windows only for pages shown, at
// most two), on page 2, which has the keyboard.
struct TypedNote {
    explicit TypedNote(SheetHost& host, const std::u16string& page2)
        : context([&host, this] {
              PageEditorContext c = host.Context();
              c.windows = &windows;
              return c;
          }()),
          book(PageBookServices{[this] { return MakePageEditor(context); }, [](const std::string&) {}, [](PageSound) {},
                                [] {}}) {
        book.SetRebuilding(true);
        for (const std::u16string& text : {std::u16string(u"first"), page2, std::u16string(u"third")}) {
            book.NewPage();
            book.Editor(book.PageCount()).SetText(text);
        }
        book.SetRebuilding(false);
        book.SetIds({1, 2, 3});
        book.PreviousPage();
        // The keyboard's keystrokes go to the window in front.
        SetForegroundWindow(host.Window());
        book.Editor(2).Focus();
        Pump();
    }
    HWND Shown() const { return EditorWindow(book.Editor(book.CurrentPage())); }

    EditorWindows windows{2, {}};
    PageEditorContext context;
    PageBook book;
};

// Every case starts from page 2 holding "hello world", where " there" was just typed after
// "hello" (the caret after it), or where "there" is then selected.
TEST(MergedPages, TypingGoesOnInTheSameEditorAtTheSamePlace) {
    const std::u16string typed = u"hello there world";
    struct Case {
        const char* name;
        bool selectThere;                  // "there" selected before the merge
        std::vector<std::u16string> texts; // the merged pages
        std::vector<PageId> ids;
        int shown;
        Selection after;     // the caret or selection after the merge
        std::u16string page; // the page shown, once "!" is typed
        bool textChanged;    // the merge changed the text on screen
    };
    const Case cases[] = {
        {"a page added before it",
         false,
         {u"first", u"new there", typed, u"third"},
         {1, 9, 2, 3},
         3,
         {11, 11},
         u"hello there! world",
         false},
        {"a page deleted before it", false, {typed, u"third"}, {2, 3}, 1, {11, 11}, u"hello there! world", false},
        {"pages added before it and deleted after it",
         false,
         {u"new", u"newer", u"first", typed},
         {8, 9, 1, 2},
         4,
         {11, 11},
         u"hello there! world",
         false},
        {"its text changed before the caret",
         false,
         {u"first", u"Oh, hello there world", u"third"},
         {1, 2, 3},
         2,
         {15, 15},
         u"Oh, hello there! world",
         true},
        {"its text changed after the caret",
         false,
         {u"first", u"hello there wide world", u"third"},
         {1, 2, 3},
         2,
         {11, 11},
         u"hello there! wide world",
         true},
        // One changed part from the first difference to the last: the caret goes to its end.
        {"its text changed before and after the caret",
         false,
         {u"first", u"well hello there world 2", u"third"},
         {1, 2, 3},
         2,
         {24, 24},
         u"well hello there world 2!",
         true},
        {"text added right at the caret goes after it",
         false,
         {u"first", u"hello thereabouts world", u"third"},
         {1, 2, 3},
         2,
         {11, 11},
         u"hello there!abouts world",
         true},
        {"its text changed before a selection",
         true,
         {u"first", u"Oh hello there world", u"third"},
         {1, 2, 3},
         2,
         {9, 14},
         u"Oh hello ! world",
         true},
        {"its text lost a conflict and went to the copy after it",
         false,
         {u"first", u"hello from there", typed, u"third"},
         {1, 2, 77, 3},
         3,
         {11, 11},
         u"hello there! world",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetHost host;
        TypedNote note(host, u"hello world");
        HWND editor = note.Shown();
        ASSERT_EQ(GetFocus(), editor);
        SendMessageW(editor, EM_SETSEL, 5, 5);
        TypeOnKeyboard(L" there");
        ASSERT_EQ(note.book.Editor(2).Text(), typed);
        if (c.selectThere) SendMessageW(editor, EM_SETSEL, 6, 11);
        host.seen.clear();
        note.book.ClearChanges();

        note.book.SetPages(c.texts, c.ids, c.shown);
        Pump();

        EXPECT_EQ(note.book.CurrentPage(), c.shown);
        EXPECT_EQ(note.Shown(), editor) << "the same window shows the text being typed";
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_TRUE(IsWindowVisible(editor));
        EXPECT_EQ(SelectionOf(editor), c.after);
        bool reported = false;
        for (const SeenMessage& m : host.seen)
            reported |=
                m.message == WM_COMMAND && HIWORD(m.wParam) == EN_CHANGE && reinterpret_cast<HWND>(m.lParam) == editor;
        EXPECT_EQ(reported, c.textChanged) << "EN_CHANGE tells the note of a change on screen";
        EXPECT_TRUE(note.book.HasChanges() || !c.textChanged);
        // Typing the text here left one step to undo; a change from outside empties it.
        EXPECT_EQ(SendMessageW(editor, EM_CANUNDO, 0, 0) != 0, !c.textChanged);

        TypeOnKeyboard(L"!");
        EXPECT_EQ(note.book.Editor(c.shown).Text(), c.page);
        for (int page = 1; page <= note.book.PageCount(); ++page) {
            if (page == c.shown) continue;
            SCOPED_TRACE(page);
            EXPECT_EQ(note.book.Editor(page).Text(), c.texts[static_cast<size_t>(page - 1)]);
        }
    }
}

// A long page scrolled down to where it is being typed on: lines the other side adds or takes
// away above the view leave the lines in view where they are on the screen.
TEST(MergedPages, TheLinesInViewStayInViewWhenTheTextAboveThemChanges) {
    struct Case {
        const char* name;
        std::u16string merged; // the page's merged text (typing went on at line 60)
        int linesMoved;
    };
    const std::u16string page = Lines(1, 60);
    const Case cases[] = {
        {"lines added at the top", u"new a\r\nnew b\r\nnew c\r\n" + page, 3},
        {"lines taken away at the top", Lines(4, 60), -3},
        {"a line changed at the top", u"LINE 1 CHANGED\r\n" + Lines(2, 60), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetHost host;
        TypedNote note(host, page);
        HWND editor = note.Shown();
        const auto end = static_cast<WPARAM>(page.size());
        SendMessageW(editor, EM_SETSEL, end, end);
        SendMessageW(editor, EM_SCROLLCARET, 0, 0);
        Pump();
        const auto firstLine = static_cast<int>(SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
        ASSERT_GT(firstLine, 10) << "scrolled down";

        note.book.SetPages({u"first", c.merged, u"third"}, {1, 2, 3}, 2);
        Pump();

        EXPECT_EQ(SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine + c.linesMoved);
        EXPECT_EQ(SelectionOf(editor),
                  (Selection{static_cast<DWORD>(c.merged.size()), static_cast<DWORD>(c.merged.size())}));
        EXPECT_EQ(GetFocus(), editor);
        TypeOnKeyboard(L"end");
        EXPECT_EQ(note.book.Editor(2).Text(), c.merged + u"end");
    }
}

} // namespace
} // namespace editor_test

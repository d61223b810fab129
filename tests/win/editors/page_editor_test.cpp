// Page editors as the page book gets them, and the font rules.
#include "tests/win/editors/editor_host.h"

#include "model/config_keys.h"
#include "model/page_book.h"
#include "platform/codepage.h"
#include "platform/unique.h"

#include <gtest/gtest.h>

#include "tests/support/memory_editor.h"

#include <cstring>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

namespace editor_test {
namespace {

using namespace std::string_literals;

// The face that ApplyEditorFont falls back to for an empty name or one too long to fit, and the
// face ApplyStoredFont leaves on every page when no name key is stored.
const std::wstring kSongTi = L"宋体";

// Font expectations go through this value, as -MulDiv(size, dpi, 72), so that they hold at any
// screen resolution and not only at 96 pixels per inch.
int ScreenPixelsPerInch() {
    // A device context for the null window, which is the screen; LOGPIXELSY is the vertical
    // resolution that point sizes are turned into pixel heights with.
    WindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// Upper-casing makes the comparison with L"EDIT" independent of the case the class name was
// registered in; a name longer than 31 characters is cut off by the 32-character buffer.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[32]{};
    GetClassNameW(hwnd, name, 32);
    std::wstring upper(name);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

TEST(CreatePageEditor, ClonesTheTemplateEditorHiddenAndEmpty) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    ASSERT_NE(editor, nullptr);

    EXPECT_EQ(ClassOf(editor), L"EDIT");
    EXPECT_EQ(GetParent(editor), host.Sheet());
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(GetWindowTextLengthW(editor), 0);
    // MapWindowPoints turns the screen rectangle into the sheet's client coordinates by treating
    // the RECT as its two corner POINTs, so the place is checked where the sheet lays it out.
    RECT place{};
    GetWindowRect(editor, &place);
    MapWindowPoints(nullptr, host.Sheet(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 18);
    EXPECT_EQ(place.top, 14);
    EXPECT_EQ(place.right - place.left, 272);
    EXPECT_EQ(place.bottom - place.top, 208);

    // Each wanted bit must be set and each unwanted bit clear; checking them one by one makes a
    // failure name the single bit, in hex.
    const LONG_PTR style = GetWindowLongPtrW(editor, GWL_STYLE);
    for (LONG_PTR wanted : {LONG_PTR{WS_CHILD}, LONG_PTR{ES_MULTILINE}, LONG_PTR{ES_AUTOVSCROLL},
                            LONG_PTR{ES_WANTRETURN}, LONG_PTR{WS_TABSTOP}}) {
        EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
    }
    for (LONG_PTR unwanted : {LONG_PTR{WS_VISIBLE}, LONG_PTR{WS_BORDER}, LONG_PTR{WS_HSCROLL}, LONG_PTR{WS_VSCROLL},
                              LONG_PTR{ES_AUTOHSCROLL}, LONG_PTR{ES_NOHIDESEL}, LONG_PTR{ES_READONLY},
                              LONG_PTR{ES_PASSWORD}, LONG_PTR{ES_UPPERCASE}, LONG_PTR{ES_LOWERCASE},
                              LONG_PTR{ES_CENTER}, LONG_PTR{ES_RIGHT}, LONG_PTR{WS_CLIPSIBLINGS}}) {
        EXPECT_EQ(style & unwanted, 0) << std::hex << unwanted;
    }
    const LONG_PTR exStyle = GetWindowLongPtrW(editor, GWL_EXSTYLE);
    EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0);
    EXPECT_GT(SendMessageW(editor, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFD) << "no length limit of its own";

    // A negative lfHeight is a character height in pixels, and 700 is FW_BOLD, so a fresh editor
    // starts bold at 21 pixels.
    const LOGFONTW font = EditorFont(editor);
    EXPECT_EQ(font.lfHeight, -21);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"张海山锐线体简");
    EXPECT_FALSE(font.lfItalic);
    EXPECT_FALSE(font.lfUnderline);
    EXPECT_FALSE(font.lfStrikeOut);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfQuality, PROOF_QUALITY);
}

TEST(CreatePageEditor, PutsEachNewEditorDirectlyBehindTheTemplate) {
    SheetHost host;
    HWND first = CreatePageEditor(host.Context());
    // Each new editor is inserted directly after the template in z-order, so the second one ends
    // up between the template and the first.
    EXPECT_EQ(GetWindow(host.Template(), GW_HWNDNEXT), first);
    HWND second = CreatePageEditor(host.Context());
    EXPECT_EQ(GetWindow(host.Template(), GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
}

// The page on screen sits right under the template (and so under the notices), however many
// pages were made after it: what paints over it finds it without passing the hidden ones.
TEST(MakePageEditor, APageShownAgainGoesBackDirectlyBehindTheTemplate) {
    SheetHost host;
    auto first = MakePageEditor(host.Context());
    first->Show();
    first->Hide();
    std::vector<std::unique_ptr<PageEditor>> later;
    // Showing and hiding three later editors moves each in turn behind the template, which pushes
    // the first editor further down; the assert below checks that it really did move away.
    for (int i = 0; i < 3; ++i) {
        later.push_back(MakePageEditor(host.Context()));
        later.back()->Show();
        later.back()->Hide();
    }
    ASSERT_NE(GetWindow(host.Template(), GW_HWNDNEXT), EditorWindow(*first));
    first->Show();
    EXPECT_EQ(GetWindow(host.Template(), GW_HWNDNEXT), EditorWindow(*first));
    EXPECT_TRUE(IsWindowVisible(EditorWindow(*first)));
}

TEST(WrapPageEditor, ShowsReadsAndFillsTheWindow) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    // WrapPageEditor takes over a window that already exists, so the page has its window from the
    // start and owns it: resetting the page at the end destroys the window.
    auto page = WrapPageEditor(editor);
    EXPECT_EQ(EditorWindow(*page), editor);

    // A CRLF line break and a character outside the basic plane (a surrogate pair) check that the
    // text passes through the window unchanged.
    const std::u16string text = u"第一行\r\n😀 two";
    page->SetText(text);
    EXPECT_EQ(page->Text(), text);
    page->Show();
    EXPECT_TRUE(IsWindowVisible(editor));
    page->Focus();
    EXPECT_EQ(GetFocus(), editor);
    page->Hide();
    EXPECT_FALSE(IsWindowVisible(editor));

    page.reset();
    EXPECT_FALSE(IsWindow(editor));
}

// A page editor reports every change of its text to its book: SetText with or without a
// window, and typing, which the edit control announces to the sheet with EN_CHANGE.
TEST(PageEditors, ReportEveryTextChangeToTheirBook) {
    SheetHost host;
    PageBook book(PageBookServices{[&host] { return MakePageEditor(host.Context()); }, [](const std::string&) {},
                                   [](PageSound) {}, [] {}});
    // Pages made while rebuilding are not reported as changes; once rebuilding ends, only the
    // current page 3 has a window and page 1 has none, as the asserts check, so the cases cover
    // both kinds of editor.
    book.SetRebuilding(true);
    for (int i = 0; i < 3; ++i)
        book.NewPage();
    book.SetRebuilding(false);
    ASSERT_EQ(EditorWindow(book.Editor(1)), nullptr);
    HWND shown = EditorWindow(book.Editor(3));
    ASSERT_NE(shown, nullptr);

    struct Case {
        const char* name;
        std::function<void()> act;
        bool changes;
    };
    const Case cases[] = {
        {"SetText without a window", [&] { book.Editor(1).SetText(u"loaded"); }, true},
        {"SetText with a window", [&] { book.Editor(3).SetText(u"moved here"); }, true},
        {"typing, relayed from the sheet",
         [&] {
             // Clearing the record first means the loop below relays only the notifications caused
             // by this one character.
             host.seen.clear();
             // WM_CHAR is sent straight to the control; the control tells its parent with
             // WM_COMMAND/EN_CHANGE, the host records that, and the test hands each one on to
             // OnPageEditorChange itself.
             SendMessageW(shown, WM_CHAR, L'x', 1);
             for (const SeenMessage& m : host.seen)
                 if (m.message == WM_COMMAND && HIWORD(m.wParam) == EN_CHANGE)
                     OnPageEditorChange(reinterpret_cast<HWND>(m.lParam));
         },
         true},
        {"a change of the template editor", [&] { OnPageEditorChange(host.Template()); }, false},
        {"a change of no window", [&] { OnPageEditorChange(nullptr); }, false},
        {"showing, hiding and focusing",
         [&] {
             // Showing, focusing and hiding leave the text as it is, so none of these may mark the
             // book as changed.
             book.Editor(2).Show();
             book.Editor(2).Focus();
             book.Editor(2).Hide();
             book.Editor(3).Focus();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before every case makes HasChanges reflect only that case's action.
        book.ClearChanges();
        c.act();
        EXPECT_EQ(book.HasChanges(), c.changes);
    }
    // The 'x' lands in front of "moved here" because the caret sits at the start after SetText;
    // this confirms that the typing case reached the window of page 3.
    EXPECT_EQ(book.Editor(3).Text(), u"xmoved here");
}

// Walks the sheet's direct children in z-order and keeps those whose class is Edit, in any case;
// the template is one of them, so a sheet with no page windows gives exactly one.
std::vector<HWND> EditControls(HWND sheet) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (lstrcmpiW(cls, L"Edit") == 0) found.push_back(child);
    }
    return found;
}

TEST(MakePageEditor, MakesItsWindowOnlyWhenFirstShownOrFocused) {
    SheetHost host;
    // The window is made by whichever of the two calls comes first, so both paths are run with a
    // fresh page each.
    for (bool byFocus : {false, true}) {
        SCOPED_TRACE(byFocus ? "focused" : "shown");
        auto page = MakePageEditor(host.Context());
        const std::u16string text = u"第一行\r\n😀 two";
        page->SetText(text);
        // Hiding a page that has no window must not make one, and the text set before still reads
        // back from memory.
        page->Hide();
        EXPECT_EQ(EditorWindow(*page), nullptr);
        EXPECT_EQ(EditControls(host.Sheet()).size(), 1u) << "only the template";
        EXPECT_EQ(page->Text(), text);

        if (byFocus)
            page->Focus();
        else
            page->Show();
        HWND editor = EditorWindow(*page);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(EditControls(host.Sheet()).size(), 2u);
        EXPECT_EQ(GetWindow(host.Template(), GW_HWNDNEXT), editor) << "directly behind the template";
        // Focus alone makes the window and gives it the keyboard without showing it, and Show
        // alone shows it without taking the keyboard.
        EXPECT_EQ(IsWindowVisible(editor) != 0, !byFocus);
        EXPECT_EQ(GetFocus() == editor, byFocus);
        EXPECT_EQ(page->Text(), text);
        EXPECT_EQ(GetPropW(editor, L"PngControl_Type"), reinterpret_cast<HANDLE>(4)) << "attached";
        const LOGFONTW font = EditorFont(editor);
        EXPECT_EQ(font.lfHeight, -21);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"张海山锐线体简");

        // Once made, the window stays: hiding and showing again keep it.
        page->Hide();
        page->Show();
        EXPECT_EQ(EditorWindow(*page), editor);
        // Destroying the page destroys the window it made.
        page.reset();
        EXPECT_FALSE(IsWindow(editor));
    }
}

// A hidden page keeps its window; shown again unchanged it still has its caret, selection and
// undo.  A text the book moves into it while hidden is what it shows next time.
TEST(MakePageEditor, AHiddenPageKeepsItsCaretAndUndoAndShowsTextMovedIntoIt) {
    SheetHost host;
    auto page = MakePageEditor(host.Context());
    page->SetText(u"first line");
    page->Show();
    page->Focus();
    HWND editor = EditorWindow(*page);
    // The caret goes to the end of the 10-character text, so " typed" is appended; sending the
    // characters one by one through WM_CHAR leaves an undo step, as real typing does.
    SendMessageW(editor, EM_SETSEL, 10, 10);
    for (wchar_t c : std::wstring(L" typed"))
        SendMessageW(editor, WM_CHAR, c, 1);
    // The 3..5 selection is set just before hiding, so the checks after Show prove that the
    // window, with its selection and undo, was kept rather than made again.
    SendMessageW(editor, EM_SETSEL, 3, 5);
    page->Hide();
    EXPECT_EQ(page->Text(), u"first line typed");
    page->Show();
    EXPECT_EQ(EditorWindow(*page), editor);
    DWORD start = 0, end = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
    EXPECT_TRUE(SendMessageW(editor, EM_CANUNDO, 0, 0));

    page->Hide();
    // A text set while the page is hidden goes into the existing window, which shows it on the
    // next Show; the 32-character buffer holds it with room to spare.
    page->SetText(u"moved in");
    EXPECT_EQ(page->Text(), u"moved in");
    page->Show();
    wchar_t shown[32] = {};
    GetWindowTextW(editor, shown, 32);
    EXPECT_STREQ(shown, L"moved in");
    EXPECT_EQ(page->Text(), u"moved in");
}

// Values set while an editor has no window are what its window gets: exactly the font an
// editor that had its window all along ends up with after the same calls.
TEST(MakePageEditor, AFontAppliedBeforeTheWindowReachesItWhenShown) {
    struct Case {
        const char* name;
        int32_t size;
        std::string face;
        bool bold, underline, strikeout, italic;
    };
    // Covers a GBK face name with all styles on, a plain ASCII face with all off, and an empty
    // face with size 0, so the fallback paths are recorded as well.
    const Case cases[] = {
        {"楷体 12, all styles", 12, "\xbf\xac\xcc\xe5", true, true, true, true},
        {"Arial 9, regular", 9, "Arial", false, false, false, false},
        {"empty face, size 0", 0, "", false, true, false, true},
    };
    SheetHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lazy = MakePageEditor(host.Context());
        // The eager editor has its window all along and receives exactly the same calls; its
        // actual font is the reference the lazy one must match.
        auto eager = WrapPageEditor(CreatePageEditor(host.Context()));
        for (PageEditor* page : {lazy.get(), eager.get()})
            ApplyEditorFont(*page, c.size, c.face, c.bold, c.underline, c.strikeout, c.italic);
        ASSERT_EQ(EditorWindow(*lazy), nullptr);
        // memcmp compares every byte, so all fields and the unused tail of the face name must
        // match, not only the values checked one by one below.
        const LOGFONTW recorded = EditorFontValues(*lazy);
        const LOGFONTW wanted = EditorFont(EditorWindow(*eager));
        EXPECT_EQ(memcmp(&recorded, &wanted, sizeof wanted), 0);

        lazy->Show();
        const LOGFONTW shown = EditorFont(EditorWindow(*lazy));
        EXPECT_EQ(memcmp(&shown, &wanted, sizeof wanted), 0);
        EXPECT_EQ(shown.lfItalic != 0, c.italic);
        EXPECT_EQ(shown.lfWeight, c.bold ? 700 : 0);

        // A font copied from a window-less page, as a new page takes page 1's.
        auto copy = MakePageEditor(host.Context());
        auto source = MakePageEditor(host.Context());
        ApplyEditorFont(*source, c.size, c.face, c.bold, c.underline, c.strikeout, c.italic);
        // CopyEditorFont reads a source that has no window, so the copy has to come from the
        // recorded values; the last check shows that copying does not make the source a window.
        CopyEditorFont(*source, *copy);
        copy->Show();
        const LOGFONTW copied = EditorFont(EditorWindow(*copy));
        EXPECT_EQ(memcmp(&copied, &wanted, sizeof wanted), 0);
        EXPECT_EQ(EditorWindow(*source), nullptr);
    }
}

// The page operations move texts between editors with and without windows; whatever the mix,
// every page ends with the text a book of plain in-memory pages gives for the same steps.
TEST(MakePageEditor, TextsMoveIntactBetweenEditorsWithAndWithoutWindows) {
    enum Step { Next, Previous, New, Delete, Type };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"新建 on page 1", {New, Type}},
        {"删除 on page 1", {Delete}},
        {"删除 in the middle after visiting", {Next, Next, Next, Previous, Delete, Type}},
        {"新建 then 删除 around visited pages", {Next, Next, New, Type, Previous, Previous, Delete, Next, New, Type}},
        {"删除 down to one page", {Delete, Delete, Delete, Delete, Delete, Delete, Type, New, Type}},
    };
    // The texts include an empty page, a CRLF, GBK-range characters and a surrogate pair, so
    // moving them between memory and windows is tested with each kind.
    const std::vector<std::u16string> texts = {u"one", u"two\r\nlines", u"", u"四 four", u"emoji 😀", u"six||"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetHost host;
        // A low limit, so that walking back to page 1 leaves pages 4 to 6 without windows.
        EditorWindows windows{3, {}};
        // With a limit of three windows, walking back from page 6 to page 1 gives back the windows
        // of the pages shown longest ago, as the asserts after the setup check for page 5 and page
        // 1.
        PageEditorContext context = host.Context();
        context.windows = &windows;
        PageBook real(PageBookServices{[&context] { return MakePageEditor(context); }, [](const std::string&) {},
                                       [](PageSound) {}, [] {}});
        // The model book holds plain in-memory pages from MakeMemoryBook; its texts and current
        // page are the reference for the real book after the same steps.
        PageBook model = MakeMemoryBook();
        for (PageBook* book : {&real, &model}) {
            book->SetRebuilding(true);
            for (const auto& text : texts) {
                book->NewPage();
                book->Editor(book->PageCount()).SetText(text);
            }
            book->SetRebuilding(false);
            while (book->CurrentPage() > 1)
                book->PreviousPage();
        }
        ASSERT_EQ(EditorWindow(real.Editor(5)), nullptr);
        ASSERT_NE(EditorWindow(real.Editor(1)), nullptr);
        int typed = 0;
        // Each step is applied to both books before the next step, so they go through the same
        // sequence of states.
        for (Step step : c.steps) {
            for (PageBook* book : {&real, &model}) {
                switch (step) {
                case Next: book->NextPage(); break;
                case Previous: book->PreviousPage(); break;
                case New: book->NewPage(); break;
                case Delete: book->DeletePage(); break;
                case Type: {
                    PageEditor& page = book->Editor(book->CurrentPage());
                    // Type appends "typed " and a letter: 'a' for the first Type step, 'b' for the
                    // second, so each page's text shows which Type step reached it.
                    page.SetText(page.Text() + u"typed " + std::u16string(1, static_cast<char16_t>(u'a' + typed)));
                    break;
                }
                }
            }
            // The counter rises only after both books have applied the step, so both get the same
            // letter.
            typed += step == Type;
        }
        // An ASSERT here stops the test before the loop below could index pages that one book
        // lacks.
        ASSERT_EQ(real.PageCount(), model.PageCount());
        EXPECT_EQ(real.CurrentPage(), model.CurrentPage());
        for (int page = 1; page <= model.PageCount(); ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(real.Editor(page).Text(), model.Editor(page).Text());
            // Only pages that still have a window are checked: such a window must be visible
            // exactly when its page is current.
            if (HWND editor = EditorWindow(real.Editor(page))) {
                EXPECT_EQ(IsWindowVisible(editor) != 0, page == real.CurrentPage());
            }
        }
        // Showing each page at last shows its text from the window.
        for (int page = 1; page <= real.PageCount(); ++page) {
            // Show makes a window for any page that has none, so every page's text is finally read
            // from a real window; 64 characters is more than the longest text here.
            real.Editor(page).Show();
            wchar_t shown[64] = {};
            GetWindowTextW(EditorWindow(real.Editor(page)), shown, 64);
            EXPECT_EQ(ToU16(shown), model.Editor(page).Text()) << "page " << page;
        }
    }
}

// Past the limit, the window of the page shown longest ago is given back; that page keeps its
// text and font and gets a new window when shown again.  The page on screen is never given back.
TEST(MakePageEditor, KeepsTheNumberOfWindowsWithinTheLimit) {
    SheetHost host;
    EditorWindows windows{3, {}};
    PageEditorContext context = host.Context();
    context.windows = &windows;
    std::vector<std::unique_ptr<PageEditor>> pages;
    // Page i gets the text "page i+1", size 10+i and bold only for even i, so a window made again
    // later shows at once whether text and font were kept.
    for (int i = 0; i < 8; ++i) {
        pages.push_back(MakePageEditor(context));
        pages.back()->SetText(u"page " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        ApplyEditorFont(*pages.back(), 10 + i, "Arial", i % 2 == 0, false, false, false);
    }
    // The second round shows pages whose windows were given back in the first, so those windows
    // are made anew from the kept values.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", page " << i + 1);
            // Hiding the previous page before showing the next keeps exactly one page on screen,
            // as the note does when paging.
            if (i > 0) pages[i - 1]->Hide();
            pages[i]->Show();
            HWND editor = EditorWindow(*pages[i]);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(IsWindowVisible(editor));
            EXPECT_LE(windows.made.size(), 3u);
            // The extra window is the template; a window given back is destroyed, so the sheet
            // never holds more edit controls than the list records plus one.
            EXPECT_EQ(EditControls(host.Sheet()).size(), windows.made.size() + 1);
            EXPECT_EQ(pages[i]->Text(), u"page " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
            const LOGFONTW font = EditorFont(editor);
            EXPECT_EQ(font.lfWeight, i % 2 == 0 ? 700 : 0);
            // For example at 96 pixels per inch, page 3 (i = 2, size 12) must read -16.
            EXPECT_EQ(font.lfHeight, -MulDiv(10 + i, ScreenPixelsPerInch(), 72));
        }
        // Hiding the last page lets the next round start with no page on screen.
        pages[7]->Hide();
    }
    EXPECT_EQ(EditorWindow(*pages[0]), nullptr) << "shown longest ago";
    // The editor with the keyboard keeps its window even when it is the oldest.
    pages[5]->Focus();
    // Showing three other pages would need three windows, but page 6 has the keyboard, so it keeps
    // its window even though it was shown longest ago.
    for (int i : {0, 1, 2})
        pages[i]->Show();
    EXPECT_NE(EditorWindow(*pages[5]), nullptr);
    // Destroying the pages empties the list of made windows, so each editor removes its own window
    // from the list when it goes.
    pages.clear();
    EXPECT_TRUE(windows.made.empty());
}

TEST(ApplyEditorFont, SizeBecomesAPixelHeightAtTheScreensResolution) {
    const int dpi = ScreenPixelsPerInch();
    struct Case {
        int32_t size;
        LONG heightAt96;
    };
    // heightAt96 is checked only at 96 pixels per inch; there 12 points give -MulDiv(12, 96, 72) =
    // -16, and 11 points give 14.67, which MulDiv rounds to 15, hence -15. Sizes of 0 and below
    // give height 0.
    const Case cases[] = {{12, -16}, {9, -12}, {11, -15}, {0, 0}, {-5, 0}, {72, -96}};
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        ApplyEditorFont(editor, c.size, "Arial", true, false, false, false);
        const LONG expected = c.size <= 0 ? 0 : -MulDiv(c.size, dpi, 72);
        EXPECT_EQ(EditorFont(editor).lfHeight, expected);
        if (dpi == 96) {
            EXPECT_EQ(EditorFont(editor).lfHeight, c.heightAt96);
        }
    }
}

TEST(ApplyEditorFont, FaceNamesThatDoNotFitBecomeSongTi) {
    const std::string song = "\xcb\xce"; // 宋 in GBK: one character, two bytes
    // Fifteen two-byte characters plus "A" make 31 bytes in 16 characters, which still fits.
    std::string thirtyOne;
    for (int i = 0; i < 15; ++i)
        thirtyOne += song;
    thirtyOne += "A";
    // The first 30 bytes are the fifteen two-byte characters; one more makes 32 bytes in 16
    // characters. This name falls back to kSongTi although 16 wide characters would fit LOGFONTW's
    // face buffer, so the limit is counted in GBK bytes.
    const std::string thirtyTwo = thirtyOne.substr(0, 30) + song; // 16 characters, 32 bytes
    struct Case {
        const char* name;
        std::string face;
        std::wstring expected;
    };
    const Case cases[] = {
        {"empty", "", kSongTi},
        {"plain", "Arial", L"Arial"},
        {"GBK name", "\xbf\xac\xcc\xe5", L"楷体"},
        {"31 bytes", thirtyOne, std::wstring(15, L'宋') + L"A"},
        {"32 bytes in 16 characters", thirtyTwo, kSongTi},
        {"40 ASCII bytes", std::string(40, 'x'), kSongTi},
    };
    // These asserts confirm the byte counts that the two cases rest on before any font is applied.
    ASSERT_EQ(thirtyOne.size(), 31u);
    ASSERT_EQ(thirtyTwo.size(), 32u);
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyEditorFont(editor, 12, c.face, false, false, false, false);
        EXPECT_EQ(std::wstring(EditorFont(editor).lfFaceName), c.expected);
    }
}

TEST(ApplyEditorFont, SetsEveryStyleExplicitlyOnOrOff) {
    struct Case {
        bool bold, underline, strikeout, italic;
    };
    const Case cases[] = {
        {true, true, true, true}, {false, false, false, false}, {true, false, true, false}, {false, true, false, true}};
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bold << c.underline << c.strikeout << c.italic);
        ApplyEditorFont(editor, 10, "Arial", c.bold, c.underline, c.strikeout, c.italic);
        const LOGFONTW font = EditorFont(editor);
        // Bold maps to 700 and regular to 0, and every other field is set to a fixed default, so
        // nothing is left over from the font the editor had before.
        EXPECT_EQ(font.lfWeight, c.bold ? 700 : 0);
        EXPECT_EQ(font.lfUnderline != 0, c.underline);
        EXPECT_EQ(font.lfStrikeOut != 0, c.strikeout);
        EXPECT_EQ(font.lfItalic != 0, c.italic);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_DEFAULT_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, CLIP_DEFAULT_PRECIS);
        EXPECT_EQ(font.lfQuality, PROOF_QUALITY);
        EXPECT_EQ(font.lfPitchAndFamily, DEFAULT_PITCH);
    }
}

TEST(ApplyEditorFont, StartsFromTheDefaultGuiFontWhenTheEditorHasNone) {
    SheetHost host;
    HWND editor = CreatePageEditor(host.Context());
    // A null font handle makes the control fall back to the system font, so ApplyEditorFont has no
    // font of its own on the editor to start from.
    SendMessageW(editor, WM_SETFONT, 0, FALSE);
    LOGFONTW gui{};
    // The stock DEFAULT_GUI_FONT's LOGFONT is the base expected here: fields ApplyEditorFont does
    // not set, such as width and escapement, come from it.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    ApplyEditorFont(editor, 0, "Arial", false, false, false, true);
    const LOGFONTW font = EditorFont(editor);
    EXPECT_EQ(font.lfWidth, gui.lfWidth);
    EXPECT_EQ(font.lfEscapement, gui.lfEscapement);
    EXPECT_TRUE(font.lfItalic);
}

// A book of real page editors on the test sheet: editors that have their window from the start,
// or editors made as the note makes them, with a window only once shown.
struct EditorBook {
    explicit EditorBook(SheetHost& host, int pages, bool lazy = false)
        : book(PageBookServices{[&host, lazy] {
                                    return lazy ? MakePageEditor(host.Context())
                                                : WrapPageEditor(CreatePageEditor(host.Context()));
                                },
                                [](const std::string&) {}, [](PageSound) {}, [] {}}) {
        // Pages made here without SetRebuilding are ordinary new pages; the tests in this file
        // pass 0 and add their pages themselves.
        for (int i = 0; i < pages; ++i)
            book.NewPage();
    }
    // The page's window; a page without one is shown and hidden again to make it.
    HWND Editor(int page) const {
        // Showing and hiding once is enough to make the window without leaving the page on screen,
        // so its font can be read with EditorFont.
        if (!EditorWindow(book.Editor(page))) {
            book.Editor(page).Show();
            book.Editor(page).Hide();
        }
        return EditorWindow(book.Editor(page));
    }
    PageBook book;
};

TEST(ApplyStoredFont, AppliesTheStoredValuesToEveryPage) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> settings;
        bool regularFirst; // the editors are made regular, italic and underlined before
        LONG weight;
        std::wstring face;
        int32_t size;
        bool underline, strikeout, italic;
        bool stored;
    };
    // Only the kTrue value turns a style on, as the case "only 真 counts" shows with "1" and
    // "true"; kFalse and other values leave the style as the editor already had it.
    const std::string t(keys::kTrue), f(keys::kFalse);
    const std::string size(keys::kFontSize), name(keys::kFontName), bold(keys::kBold), under(keys::kUnderline),
        strike(keys::kStrikeout), italic(keys::kItalic);
    // The first case starts from the template's bold font, which bold=false does not clear (700).
    // Without a name key the face becomes kSongTi, and without a size key the height is 0. stored
    // is true whenever any font key is present.
    const Case cases[] = {
        {"bold 假 leaves a bold editor bold", {{bold, f}}, false, 700, kSongTi, 0, false, false, false, true},
        {"bold 真 makes a regular editor bold", {{bold, t}}, true, 700, kSongTi, 0, true, false, true, true},
        {"no font keys: 宋体 at the default height, styles kept", {}, true, 0, kSongTi, 0, true, false, true, false},
        {"no font keys on a fresh editor", {}, false, 700, kSongTi, 0, false, false, false, false},
        {"only 真 counts: 1 and true are not",
         {{under, "1"}, {strike, "true"}, {italic, f}},
         true,
         0,
         kSongTi,
         0,
         true,
         false,
         true,
         true},
        {"all six",
         {{size, "12"}, {name, "\xbf\xac\xcc\xe5"}, {bold, t}, {under, t}, {strike, t}, {italic, t}},
         true,
         700,
         L"楷体",
         12,
         true,
         true,
         true,
         true},
    };
    const int dpi = ScreenPixelsPerInch();
    for (bool lazy : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(lazy ? "pages without windows until shown" : "pages with windows");
            SheetHost host;
            EditorBook pages(host, 0, lazy);
            pages.book.SetRebuilding(true);
            for (int page = 1; page <= 3; ++page)
                pages.book.NewPage();
            pages.book.SetRebuilding(false);
            for (int page = 1; page <= 3; ++page) {
                // regularFirst makes every page regular, underlined and italic in 9-point Arial
                // before the stored font is applied, so the expectations show which styles the
                // stored keys change and which they keep.
                if (c.regularFirst) ApplyEditorFont(pages.book.Editor(page), 9, "Arial", false, true, false, true);
            }
            // In the lazy run page 1 must still have no window, so the stored font reaches it only
            // through the recorded values.
            if (lazy) {
                ASSERT_EQ(EditorWindow(pages.book.Editor(1)), nullptr);
            }
            FakeProfile profile(c.settings);
            KeptFont kept;
            ApplyStoredFont(profile, pages.book, kept);

            EXPECT_EQ(kept.size, c.size);
            EXPECT_EQ(kept.stored, c.stored);
            for (int page = 1; page <= 3; ++page) {
                SCOPED_TRACE(testing::Message() << "page " << page);
                // pages.Editor makes a window for a lazy page if needed, so the font is read from
                // a real window in both runs.
                const LOGFONTW font = EditorFont(pages.Editor(page));
                EXPECT_EQ(font.lfWeight, c.weight);
                EXPECT_EQ(std::wstring(font.lfFaceName), c.face);
                // With no stored size the height is 0; otherwise the point size becomes a pixel
                // height at the screen's resolution, as ApplyEditorFont does.
                EXPECT_EQ(font.lfHeight, c.size == 0 ? 0 : -MulDiv(c.size, dpi, 72));
                EXPECT_EQ(font.lfUnderline != 0, c.underline);
                EXPECT_EQ(font.lfStrikeOut != 0, c.strikeout);
                EXPECT_EQ(font.lfItalic != 0, c.italic);
            }
        }
}

TEST(ApplyStoredFont, WithNoPagesOnlyKeepsTheValues) {
    SheetHost host;
    EditorBook pages(host, 0);
    FakeProfile profile({{std::string(keys::kFontSize), "14"}, {std::string(keys::kFontName), "\xbf\xac\xcc\xe5"}});
    // KeptFont starts with size 3, face "old" and not stored; the first call replaces all three
    // from the profile although the book has no pages.
    KeptFont kept{3, "old", false};
    ApplyStoredFont(profile, pages.book, kept);
    EXPECT_EQ(kept.size, 14);
    EXPECT_EQ(kept.faceName, "\xbf\xac\xcc\xe5");
    EXPECT_TRUE(kept.stored);

    // An empty profile resets the kept values to size 0, an empty face and not stored, so earlier
    // values are overwritten, never merged.
    FakeProfile empty({});
    ApplyStoredFont(empty, pages.book, kept);
    EXPECT_EQ(kept.size, 0);
    EXPECT_EQ(kept.faceName, "");
    EXPECT_FALSE(kept.stored);
}

} // namespace
} // namespace editor_test

#pragma once
// The page editors: see-through EDIT controls, one per page, cloned from the template editor
// (编辑框1) on the sheet picture, and the font rules that apply to them.
#include "model/page_book.h"
#include "model/stored_settings.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

class PngControl;
class ProfileStore;

// The page editors that hold an edit control, the one shown last first.  Each control (and its
// font) counts against the 10,000 USER and 10,000 GDI objects a Windows process may own, so
// their number is kept within limit: making one more gives back the window of the page shown
// longest ago, which keeps its text and font values in memory like a page never shown.
struct EditorWindows {
    size_t limit = 500;
    std::list<PageEditor*> made; // managed by the page editors
};

// What the page editors are given: the sheet picture they live on, the template editor they
// are cloned from (and placed directly behind), the program's transparency object, and where
// the editors made by MakePageEditor keep count of their windows (none: no limit).
struct PageEditorContext {
    HWND parent = nullptr;
    HWND templateEditor = nullptr;
    PngControl* transparency = nullptr;
    EditorWindows* windows = nullptr;
};

// The template editor (编辑框1) as the form records it: every page editor is a copy of it.
inline constexpr int kEditorLeft = 18; // in the sheet picture
inline constexpr int kEditorTop = 14;
inline constexpr int kEditorWidth = 272;
inline constexpr int kEditorHeight = 208;
inline constexpr DWORD kEditorStyle =
    WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP | WS_CLIPSIBLINGS;

// The kept font values: set by ApplyStoredFont, read when a new page needs the font the
// other pages show.  The face name is ANSI (GBK), as the file holds it.
struct KeptFont {
    int32_t size = 0;
    std::string faceName;
    bool stored = false; // the file held font keys when ApplyStoredFont last ran
};

// A new page editor: hidden, empty, attached to the transparency object with no fill and no
// border, directly behind the template editor.
HWND CreatePageEditor(const PageEditorContext& context);

// A page editor whose edit control is made only when it is first shown or given the focus.
// Until then it keeps its text and the font values applied to it in memory; making the window
// runs CreatePageEditor and then applies the recorded font and the text.  Once made, the
// window stays (within the context's limit), with its own caret and undo.
std::unique_ptr<PageEditor> MakePageEditor(const PageEditorContext& context);

// The page book's view of an editor window that already exists.  Destroying it destroys the window.
std::unique_ptr<PageEditor> WrapPageEditor(HWND editor);

StoredFont ReadStoredFont(ProfileStore& store);

// Reads the six font keys, keeps size and face name, and applies them to pages 1..count,
// windows made or not.
void ApplyStoredFont(ProfileStore& store, const PageBook& book, KeptFont& kept);
// The same from values already read.
void ApplyStoredFont(const StoredFont& font, const PageBook& book, KeptFont& kept);

// Sets size, face name, bold, underline, strikeout and italic on one editor, in that order,
// each style explicitly on or off.  faceName is ANSI (GBK) bytes.  An editor without a window
// records the values; no font is created for it until its window is made.
void ApplyEditorFont(HWND editor, int32_t size, std::string_view faceName, bool bold, bool underline, bool strikeout,
                     bool italic);
void ApplyEditorFont(PageEditor& editor, int32_t size, std::string_view faceName, bool bold, bool underline,
                     bool strikeout, bool italic);

// ApplyEditorFont on every page of the book, in page order.
void ApplyEditorFontToPages(const PageBook& book, int32_t size, std::string_view faceName, bool bold, bool underline,
                            bool strikeout, bool italic);

// The window behind a page editor of this file, once made; null before and for any other kind.
HWND EditorWindow(const PageEditor& editor);

// The font description an editor shows, or will show once its window is made.
LOGFONTW EditorFontValues(const PageEditor& editor);

// Gives `to` the font `from` shows, so a new page looks like the others.
void CopyEditorFont(HWND from, HWND to);
void CopyEditorFont(const PageEditor& from, PageEditor& to);

// The user changed the text of this edit control (EN_CHANGE): its page editor tells the book.
void OnPageEditorChange(HWND editor);

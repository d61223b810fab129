// The page editors: clones of the template editor made see-through, and their font.
#include "ui/note/page_editor.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/text_change.h"
#include "model/text_services.h"
#include "platform/codepage.h"
#include "platform/unique.h"
#include "platform/window_toolkit.h"
#include "ui/controls/png_control.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>

namespace {

// The editor's current font, created by the functions below; the editor keeps it until the
// next one is in place, so that neither a font change nor an editor leaks a font.
constexpr wchar_t kFontProperty[] = L"PageEditor_Font";
// The page editor an edit control belongs to, for its notifications.
constexpr wchar_t kEditorProperty[] = L"PageEditor_Page";
constexpr UINT_PTR kFontSubclass = 1;

LRESULT PageEditorMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        UniqueFont font(static_cast<HFONT>(RemovePropW(hwnd, kFontProperty)));
        RemoveWindowSubclass(hwnd, GuardedSubclassProc<PageEditorMessage>, kFontSubclass);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

constexpr LONG kTemplateHeight = -21;
constexpr LONG kTemplateWeight = 700;
constexpr wchar_t kTemplateFace[] = L"张海山锐线体简";
constexpr wchar_t kFallbackFace[] = L"宋体";
constexpr size_t kFaceLimitBytes = 32; // LF_FACESIZE of the ANSI record the file's names fit

// The description as the editor's font is made from it (and as GetObject gives it back).
LOGFONTW Fixed(LOGFONTW font) {
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    return font;
}

void GiveFont(HWND editor, const LOGFONTW& description, bool redraw) {
    const LOGFONTW font = Fixed(description);
    HFONT created = CreateFontIndirectW(&font);
    if (!created) return;
    // Deleted only after the editor has switched to the new font.
    UniqueFont previous(static_cast<HFONT>(RemovePropW(editor, kFontProperty)));
    SetPropW(editor, kFontProperty, created);
    SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(created), redraw ? TRUE : FALSE);
}

LOGFONTW CurrentFont(HWND editor) {
    LOGFONTW font{};
    auto current = reinterpret_cast<HFONT>(SendMessageW(editor, WM_GETFONT, 0, 0));
    if (!current || GetObjectW(current, sizeof font, &font) <= 0) {
        font = LOGFONTW{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    return font;
}

// Fonts are changed one value at a time: a change edits a full description.
using FontChange = std::function<void(LOGFONTW&)>;

// The font every new editor starts with, the template editor's.
LOGFONTW TemplateFont() {
    LOGFONTW font{};
    font.lfHeight = kTemplateHeight;
    font.lfWeight = kTemplateWeight;
    wcsncpy(font.lfFaceName, kTemplateFace, LF_FACESIZE - 1);
    return Fixed(font);
}

void SetFontValue(HWND editor, const FontChange& change) {
    if (!IsWindow(editor)) return;
    LOGFONTW font = CurrentFont(editor);
    change(font);
    GiveFont(editor, font, true);
}

FontChange Bold(bool on) {
    return [on](LOGFONTW& f) { f.lfWeight = on ? FW_BOLD : FW_DONTCARE; };
}
FontChange Underline(bool on) {
    return [on](LOGFONTW& f) { f.lfUnderline = on ? TRUE : FALSE; };
}
FontChange Strikeout(bool on) {
    return [on](LOGFONTW& f) { f.lfStrikeOut = on ? TRUE : FALSE; };
}
FontChange Italic(bool on) {
    return [on](LOGFONTW& f) { f.lfItalic = on ? TRUE : FALSE; };
}

FontChange Size(int32_t size) {
    int pixelsPerInch = 96;
    {
        WindowDc screen(nullptr);
        pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    const int32_t points = size < 0 ? 0 : size;
    const LONG height = points == 0 ? 0 : -MulDiv(points, pixelsPerInch, 72);
    return [height](LOGFONTW& f) { f.lfHeight = height; };
}

// The limit counts ANSI bytes, as the file stores the name; a name that would not fit the
// ANSI record falls back to 宋体 rather than being cut in the middle of a character.
FontChange Face(std::string_view faceName) {
    std::wstring face =
        (faceName.empty() || faceName.size() >= kFaceLimitBytes) ? std::wstring(kFallbackFace) : WidenAnsi(faceName);
    return [face](LOGFONTW& f) {
        wmemset(f.lfFaceName, L'\0', LF_FACESIZE);
        face.copy(f.lfFaceName, LF_FACESIZE - 1);
    };
}

// A page editor whose window is made on first need (MakePageEditor) or given (WrapPageEditor).
// Without a window it answers the book from memory.  A hidden window cannot be typed into
// (hiding it moves the keyboard to the sheet), so from the moment it is hidden until it is shown
// or focused again its text is kept in memory too: the page operations then move strings, and
// the window gets a moved text when it is shown.  A page shown again unchanged keeps its caret
// and undo.
class WindowPageEditor final : public PageEditor {
public:
    explicit WindowPageEditor(HWND hwnd) : hwnd_(hwnd), inMemory_(false) { Claim(); }
    explicit WindowPageEditor(const PageEditorContext& context) : context_(context), font_(TemplateFont()) {}
    WindowPageEditor(const WindowPageEditor&) = delete;
    WindowPageEditor& operator=(const WindowPageEditor&) = delete;
    ~WindowPageEditor() override {
        Forget();
        if (!IsWindow(hwnd_)) return;
        RemovePropW(hwnd_, kEditorProperty);
        DestroyWindow(hwnd_); // its font goes with it
    }

    void Show() override {
        Make();
        if (!hwnd_) return;
        TakeTextFromMemory();
        KeepBehindTemplate();
        ShowWindow(hwnd_, SW_SHOW);
        if (listed_) context_.windows->made.splice(context_.windows->made.begin(), context_.windows->made, made_);
    }
    void Hide() override {
        if (!hwnd_ || inMemory_) return; // hidden already
        ShowWindow(hwnd_, SW_HIDE);
        // Windows gives the keyboard to the sheet; were it to stay here, so would the text.
        if (GetFocus() == hwnd_) return;
        text_ = WindowText();
        inMemory_ = true;
    }
    std::u16string Text() const override { return inMemory_ ? text_ : WindowText(); }
    void SetText(std::u16string_view text) override {
        if (inMemory_) {
            text_ = text;
            windowBehind_ = hwnd_ != nullptr;
        } else {
            SetWindowTextW(hwnd_, ToWide(text).c_str());
        }
        ReportChange();
    }
    void TakeInText(std::u16string_view text) override {
        if (inMemory_) return SetText(text);
        ReplaceChangedPart(text);
        ReportChange();
    }
    void Focus() override {
        Make();
        if (!hwnd_) return;
        TakeTextFromMemory();
        SetFocus(hwnd_);
    }
    bool HasFocus() const override { return hwnd_ && GetFocus() == hwnd_; }

    HWND Window() const { return hwnd_; }
    LOGFONTW Font() const { return hwnd_ ? CurrentFont(hwnd_) : font_; }
    void ChangeFont(const FontChange& change) {
        if (hwnd_) return SetFontValue(hwnd_, change);
        change(font_);
        font_ = Fixed(font_);
    }
    void SetFont(const LOGFONTW& font) {
        if (hwnd_)
            GiveFont(hwnd_, font, true);
        else
            font_ = Fixed(font);
    }

private:
    // The creation steps, then the recorded font values, then the text.
    void Make() {
        if (hwnd_ || !context_.parent) return;
        MakeRoom();
        HWND made = CreatePageEditor(context_);
        if (!made) return; // the page goes on from memory; the next show tries again
        hwnd_ = made;
        Claim();
        const LOGFONTW initial = TemplateFont();
        if (memcmp(&font_, &initial, sizeof font_) != 0) GiveFont(hwnd_, font_, false);
        windowBehind_ = !text_.empty();
        if (context_.windows) {
            made_ = context_.windows->made.insert(context_.windows->made.begin(), this);
            listed_ = true;
        }
    }

    // Gives back windows of pages shown longest ago until one more fits.  The page on screen
    // and the one with the keyboard are never among them.
    void MakeRoom() {
        EditorWindows* windows = context_.windows;
        if (!windows) return;
        auto it = windows->made.end();
        while (windows->made.size() >= windows->limit && it != windows->made.begin()) {
            auto* editor = static_cast<WindowPageEditor*>(*--it);
            if (!editor->inMemory_) continue; // on screen or with the keyboard
            it = windows->made.erase(it);
            editor->listed_ = false;
            editor->Release();
        }
    }

    // The page on screen sits directly behind the template editor, under the notices: what
    // paints over it or beneath it then finds it without passing the hidden pages' windows.
    void KeepBehindTemplate() {
        HWND templateEditor = context_.templateEditor;
        if (!templateEditor || GetWindow(templateEditor, GW_HWNDNEXT) == hwnd_) return;
        SetWindowPos(hwnd_, templateEditor, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }

    // From here on the window holds the text (and the user may change it there).
    void TakeTextFromMemory() {
        if (!inMemory_) return;
        if (windowBehind_) SetWindowTextW(hwnd_, ToWide(text_).c_str());
        std::u16string().swap(text_);
        inMemory_ = false;
        windowBehind_ = false;
    }

    // The page's text changed by another copy of the note while its window holds it (the page
    // on screen, maybe being typed on): only the part that differs is replaced, so the caret,
    // the selection and the lines in view stay with the text around them, and the keyboard
    // stays where it is.  The edit control's one-step undo is emptied: it would take back the
    // other side's change, not the user's last typing.
    void ReplaceChangedPart(std::u16string_view text) {
        const std::u16string before = WindowText();
        const TextChange change = FindTextChange(before, text);
        if (change.None()) return;
        DWORD start = 0, end = 0;
        SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const auto firstLine = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
        auto firstShown = static_cast<size_t>(std::max<LRESULT>(SendMessageW(hwnd_, EM_LINEINDEX, firstLine, 0), 0));
        // A view that began inside the replaced part begins where the change does.
        if (firstShown > change.start && firstShown < change.oldEnd) firstShown = change.start;

        const std::wstring middle = ToWide(text.substr(change.start, change.newEnd - change.start));
        SendMessageW(hwnd_, EM_SETSEL, change.start, change.oldEnd);
        SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(middle.c_str()));
        SendMessageW(hwnd_, EM_SETSEL, PositionAfterChange(start, change), PositionAfterChange(end, change));

        const auto wantedLine =
            static_cast<int>(SendMessageW(hwnd_, EM_LINEFROMCHAR, PositionAfterChange(firstShown, change), 0));
        const auto shownLine = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
        if (wantedLine != shownLine) SendMessageW(hwnd_, EM_LINESCROLL, 0, wantedLine - shownLine);
    }

    std::u16string WindowText() const {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
        return ToU16(text);
    }

    // Back to memory: the text and font stay, the window and its font go.
    void Release() {
        text_ = Text();
        inMemory_ = true;
        windowBehind_ = false;
        font_ = CurrentFont(hwnd_);
        Forget();
        RemovePropW(hwnd_, kEditorProperty);
        DestroyWindow(hwnd_); // its font goes with it
        hwnd_ = nullptr;
    }

    void Forget() {
        if (!listed_) return;
        context_.windows->made.erase(made_);
        listed_ = false;
    }

    // The edit control's notifications find their editor through this property.
    void Claim() {
        if (hwnd_) SetPropW(hwnd_, kEditorProperty, this);
    }

    PageEditorContext context_;
    HWND hwnd_ = nullptr;
    std::u16string text_;       // the text while inMemory_
    bool inMemory_ = true;      // no window, or a hidden one: text_ holds the page
    bool windowBehind_ = false; // the window does not hold text_ yet
    LOGFONTW font_{};           // while there is no window
    std::list<PageEditor*>::iterator made_;
    bool listed_ = false; // made_ is this editor's place in context_.windows
};

WindowPageEditor* Lazy(const PageEditor& editor) {
    return const_cast<WindowPageEditor*>(dynamic_cast<const WindowPageEditor*>(&editor));
}

} // namespace

HWND CreatePageEditor(const PageEditorContext& context) {
    HWND editor = CreateChild(context.parent, L"EDIT", L"", kEditorStyle & ~WS_CHILD, 0, 0, kEditorLeft, kEditorTop,
                              kEditorWidth, kEditorHeight);
    if (!editor) return nullptr;
    // The editor's font goes with the editor, however the window ends.
    Subclass(editor, GuardedSubclassProc<PageEditorMessage>, kFontSubclass);
    SendMessageW(editor, EM_SETLIMITTEXT, 0, 0); // 0: as much as the control can hold
    GiveFont(editor, TemplateFont(), false);
    if (context.templateEditor) {
        SetWindowPos(editor, context.templateEditor, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (context.transparency) {
        context.transparency->AttachEdit(editor);
        context.transparency->SetBackColor(-1, 0, true);
        context.transparency->SetBorderColor(-1, 0, false);
    }
    return editor;
}

std::unique_ptr<PageEditor> MakePageEditor(const PageEditorContext& context) {
    return std::make_unique<WindowPageEditor>(context);
}

std::unique_ptr<PageEditor> WrapPageEditor(HWND editor) {
    return std::make_unique<WindowPageEditor>(editor);
}

HWND EditorWindow(const PageEditor& editor) {
    auto window = Lazy(editor);
    return window ? window->Window() : nullptr;
}

LOGFONTW EditorFontValues(const PageEditor& editor) {
    auto window = Lazy(editor);
    return window ? window->Font() : LOGFONTW{};
}

void OnPageEditorChange(HWND editor) {
    if (auto* page = static_cast<WindowPageEditor*>(GetPropW(editor, kEditorProperty))) page->ReportChange();
}

StoredFont ReadStoredFont(ProfileStore& store) {
    // Each key is a read of its own, as the settings window's buttons have always read them.
    auto read = [&store](std::string_view key) { return store.Read(keys::kSettingsSection, key); };
    return {read(keys::kFontSize),  read(keys::kFontName),  read(keys::kBold),
            read(keys::kUnderline), read(keys::kStrikeout), read(keys::kItalic)};
}

void ApplyStoredFont(ProfileStore& store, const PageBook& book, KeptFont& kept) {
    ApplyStoredFont(ReadStoredFont(store), book, kept);
}

void ApplyStoredFont(const StoredFont& font, const PageBook& book, KeptFont& kept) {
    kept.size = TextToInt(font.size);
    kept.faceName = font.faceName;

    // One pass over the pages per value, as the values are set one by one.
    const auto eachEditor = [&book](const FontChange& change) {
        book.ForEachPage([&change](PageEditor& page) {
            if (WindowPageEditor* editor = Lazy(page)) editor->ChangeFont(change);
        });
    };
    if (keys::IsTrue(font.bold)) eachEditor(Bold(true));
    if (keys::IsTrue(font.underline)) eachEditor(Underline(true));
    if (keys::IsTrue(font.strikeout)) eachEditor(Strikeout(true));
    if (keys::IsTrue(font.italic)) eachEditor(Italic(true));
    eachEditor(Face(kept.faceName));
    eachEditor(Size(kept.size));
    kept.stored = font.Any();
}

namespace {
template <typename Target>
void ApplyValues(Target&& apply, int32_t size, std::string_view faceName, bool bold, bool underline, bool strikeout,
                 bool italic) {
    for (const FontChange& change :
         {Size(size), Face(faceName), Bold(bold), Underline(underline), Strikeout(strikeout), Italic(italic)})
        apply(change);
}
} // namespace

void ApplyEditorFont(HWND editor, int32_t size, std::string_view faceName, bool bold, bool underline, bool strikeout,
                     bool italic) {
    ApplyValues([editor](const FontChange& change) { SetFontValue(editor, change); }, size, faceName, bold, underline,
                strikeout, italic);
}

void ApplyEditorFont(PageEditor& editor, int32_t size, std::string_view faceName, bool bold, bool underline,
                     bool strikeout, bool italic) {
    WindowPageEditor* page = Lazy(editor);
    if (!page) return;
    ApplyValues([page](const FontChange& change) { page->ChangeFont(change); }, size, faceName, bold, underline,
                strikeout, italic);
}

void CopyEditorFont(HWND from, HWND to) {
    if (!IsWindow(from) || !IsWindow(to)) return;
    GiveFont(to, CurrentFont(from), true);
}

void CopyEditorFont(const PageEditor& from, PageEditor& to) {
    WindowPageEditor* source = Lazy(from);
    WindowPageEditor* target = Lazy(to);
    if (source && target) target->SetFont(source->Font());
}

void ApplyEditorFontToPages(const PageBook& book, int32_t size, std::string_view faceName, bool bold, bool underline,
                            bool strikeout, bool italic) {
    book.ForEachPage(
        [&](PageEditor& page) { ApplyEditorFont(page, size, faceName, bold, underline, strikeout, italic); });
}

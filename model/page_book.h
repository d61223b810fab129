#pragma once
// The note's pages: an ordered list of page editors (page k's text lives in editor k), the
// page count and the current page, and the four page operations of the toolbar.  Written
// against an abstract editor and injected services so that it runs without any window.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// One page as the book sees it.  Texts are UTF-16 so that whatever the user types
// (emoji, scripts the ANSI code page lacks) reaches the store intact.
class PageEditor {
public:
    virtual ~PageEditor() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual std::u16string Text() const = 0;
    // Implementations report the change (ReportChange).
    virtual void SetText(std::u16string_view text) = 0;
    // The page's own text as another copy of the note changed it: where the page is being typed
    // on, the caret and the lines in view keep their place in the text around the change.
    virtual void TakeInText(std::u16string_view text) { SetText(text); }
    virtual void Focus() = 0;
    // Whether the keyboard is in this editor: a page moved by a merge takes it along.
    virtual bool HasFocus() const { return false; }

    // Every change of the text, by SetText or by the user, is reported to the book that holds
    // the editor as it happens: an idle note is then checked without visiting any page.
    void ReportChange() {
        if (changes_) *changes_ = true;
    }

private:
    friend class PageBook;
    bool* changes_ = nullptr; // the book's record of unsaved changes, once the editor is in the list
};

enum class PageSound { PageTurn, Delete };

// A page's identity: it stays with the page through edits, insertions and deletions before
// it, and travels in the file, so that two copies of the note can tell which page is which.
using PageId = uint64_t;

struct PageBookServices {
    std::function<std::unique_ptr<PageEditor>()> createEditor; // a hidden, empty, see-through editor
    std::function<void(const std::string&)> setCounter;
    std::function<void(PageSound)> playSound; // stays silent when muted
    std::function<void()> showOnePageNotice;  // returns after the notice has been up for 500 ms
};

class PageBook {
public:
    explicit PageBook(PageBookServices services) : services_(std::move(services)) {}

    // The four operations save nothing: whoever runs one saves the book after it (the note's
    // toolbar does at once), so no save runs inside an operation.
    void NextPage();
    void PreviousPage();
    void NewPage();
    void DeletePage();
    std::string CounterText() const;

    int32_t PageCount() const { return pageCount_; }
    int32_t CurrentPage() const { return currentPage_; }
    PageEditor& Editor(int32_t page) const { return *editors_.at(static_cast<size_t>(page - 1)); }
    // Calls f with the editor of each page, 1 to page count, in page order.
    template <typename F> void ForEachPage(F&& f) const {
        for (int32_t page = 1; page <= pageCount_; ++page)
            f(Editor(page));
    }
    PageId Id(int32_t page) const { return ids_.at(static_cast<size_t>(page - 1)); }
    const std::vector<PageId>& Ids() const { return ids_; }
    // Gives the pages these identities (one per page; the stored ones, after a load).
    void SetIds(std::vector<PageId> ids);
    // A fresh identity, unlike any other page's (random; tests seed it).
    PageId NewId();
    void SeedIds(uint64_t seed) { idSource_.seed(seed); }
    // Editors in the list; one less than the page count while NewPage is creating an editor.
    size_t EditorCount() const { return editors_.size(); }

    // Makes the book hold these pages (texts and identities, at least one page; no ids gives
    // fresh ones) and shows the given page (limited to the book): the page where the one on
    // screen went, or the copy of it that holds this side's text.  The editor on screen goes
    // there with its window, so the keyboard, the caret and the undo stay with the text being
    // typed; other editors keep their order and are given a text only where it differs;
    // editors are made or dropped at the end.  The page shown takes the keyboard if the one
    // shown before had it.  Plays nothing and saves nothing.
    void SetPages(const std::vector<std::u16string>& texts, const std::vector<PageId>& ids, int32_t current);
    // Puts pages with these texts (and identities) in front of the book's own, which keep
    // their editors; the page on screen stays on screen.  Plays nothing and saves nothing.
    void InsertPagesBefore(const std::vector<std::u16string>& texts, const std::vector<PageId>& ids);

    // While the stored pages are being rebuilt, NewPage only appends: it neither shows, hides
    // nor focuses an editor, sets no counter and saves nothing.  Ending the rebuild shows and
    // focuses the current page and sets the counter; the loader saves once.  So the rebuild
    // stays linear in the page count, and no page but the one on screen needs a window.
    void SetRebuilding(bool rebuilding);

    // Whether a page's text or the page count changed since ClearChanges, as the editors and
    // the page operations reported it.  Asking costs the same for one page or ten thousand.
    // Both are const: the record belongs to whoever saves the book, not to its pages.
    bool HasChanges() const { return *changed_; }
    void ClearChanges() const { *changed_ = false; }

private:
    void CommonEnding();
    void ShowOnly(int32_t page);
    void AppendEditor();

    PageBookServices services_;
    int32_t pageCount_ = 0;
    int32_t currentPage_ = 0;
    std::vector<std::unique_ptr<PageEditor>> editors_;
    std::vector<PageId> ids_; // page order, like editors_ once NewPage has made its editor
    std::mt19937_64 idSource_{std::random_device{}()};
    bool rebuilding_ = false;
    // On the heap, so that the editors' pointer to it survives a move of the book.
    std::unique_ptr<bool> changed_ = std::make_unique<bool>(false);
};

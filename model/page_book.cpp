#include "model/page_book.h"

#include "model/text_services.h"

#include <algorithm>
#include <iterator>

std::string PageBook::CounterText() const {
    return IntToText(currentPage_) + "/" + IntToText(pageCount_);
}

void PageBook::NextPage() {
    if (currentPage_ >= pageCount_) return;
    Editor(currentPage_).Hide();
    ++currentPage_;
    Editor(currentPage_).Show();
    services_.setCounter(CounterText());
    services_.playSound(PageSound::PageTurn);
}

void PageBook::PreviousPage() {
    if (currentPage_ <= 1) return;
    Editor(currentPage_).Hide();
    --currentPage_;
    Editor(currentPage_).Show();
    services_.setCounter(CounterText());
    services_.playSound(PageSound::PageTurn);
}

void PageBook::ShowOnly(int32_t page) {
    if (rebuilding_) return; // the end of the rebuild shows the one page
    for (int32_t k = 1; k <= pageCount_; ++k)
        Editor(k).Hide();
    Editor(page).Show();
}

void PageBook::SetRebuilding(bool rebuilding) {
    const bool ending = rebuilding_ && !rebuilding;
    rebuilding_ = rebuilding;
    if (!ending || currentPage_ < 1) return;
    ShowOnly(currentPage_);
    services_.setCounter(CounterText());
    Editor(currentPage_).Focus();
}

void PageBook::AppendEditor() {
    editors_.push_back(services_.createEditor());
    editors_.back()->changes_ = changed_.get();
    *changed_ = true; // the page count changed
}

PageId PageBook::NewId() {
    for (;;) {
        PageId id = idSource_();
        if (id != 0 && std::find(ids_.begin(), ids_.end(), id) == ids_.end()) return id;
    }
}

void PageBook::SetIds(std::vector<PageId> ids) {
    if (ids.size() == ids_.size()) ids_ = std::move(ids);
}

void PageBook::NewPage() {
    const PageId id = NewId();
    if (currentPage_ < pageCount_) {
        ids_.insert(ids_.begin() + currentPage_, id);
        ++pageCount_;
        AppendEditor();
        for (int32_t k = pageCount_; k >= currentPage_ + 2; --k)
            Editor(k).SetText(Editor(k - 1).Text());
        ++currentPage_;
        ShowOnly(currentPage_);
        Editor(currentPage_).SetText(u"");
    } else {
        ids_.push_back(id);
        ++pageCount_;
        currentPage_ = pageCount_;
        AppendEditor();
        ShowOnly(pageCount_);
        Editor(pageCount_).SetText(u"");
    }
    CommonEnding();
}

void PageBook::DeletePage() {
    if (pageCount_ < 1) return; // nothing to delete before the first page exists
    if (pageCount_ == 1) {
        services_.showOnePageNotice();
        // Pages may have been added or deleted while the notice waited: end on the book as it now stands.
        CommonEnding();
        return;
    }
    ids_.erase(ids_.begin() + (currentPage_ - 1));
    if (currentPage_ == pageCount_) {
        PageEditor& removed = Editor(pageCount_);
        removed.SetText(u"");
        --pageCount_;
        --currentPage_;
        services_.playSound(PageSound::Delete);
        removed.Hide();
        Editor(currentPage_).Show();
    } else {
        for (int32_t k = currentPage_; k <= pageCount_ - 1; ++k)
            Editor(k).SetText(Editor(k + 1).Text());
        Editor(pageCount_).SetText(u"");
        --pageCount_;
        services_.playSound(PageSound::Delete);
        Editor(currentPage_).Show();
        editors_.back()->Hide();
    }
    editors_.resize(static_cast<size_t>(pageCount_));
    *changed_ = true;
    CommonEnding();
}

void PageBook::CommonEnding() {
    if (rebuilding_) return; // see SetRebuilding
    services_.setCounter(CounterText());
    if (currentPage_ >= 1) Editor(currentPage_).Focus();
}

void PageBook::SetPages(const std::vector<std::u16string>& texts, const std::vector<PageId>& ids, int32_t current) {
    const auto count = static_cast<int32_t>(std::max<size_t>(texts.size(), 1));
    current = std::clamp(current, 1, count);
    std::vector<PageId> newIds = ids;
    if (newIds.size() != static_cast<size_t>(count)) {
        newIds.clear();
        for (int32_t k = 0; k < count; ++k)
            newIds.push_back(NewId());
    }
    if (count != pageCount_) *changed_ = true;

    // New editors are made while the book still holds every editor it had: a new page takes
    // the font of page 1, which may be the page on screen.
    while (editors_.size() < static_cast<size_t>(count))
        AppendEditor();
    // The editor on screen goes to the page that is to be on screen: its own page wherever it
    // moved, or the copy that holds this side's text when the other side's won the page.  Its
    // window keeps the keyboard, the caret and the undo; it is never hidden on the way.
    std::unique_ptr<PageEditor> shown;
    bool hadFocus = false;
    if (currentPage_ >= 1) {
        hadFocus = Editor(currentPage_).HasFocus();
        shown = std::move(editors_[static_cast<size_t>(currentPage_ - 1)]);
        editors_.erase(editors_.begin() + (currentPage_ - 1));
    }
    const size_t others = static_cast<size_t>(count) - (shown ? 1 : 0);
    // Editors dropped at the end take their windows with them.
    for (size_t k = others; k < editors_.size(); ++k)
        editors_[k]->Hide();
    editors_.resize(others);
    if (shown) editors_.insert(editors_.begin() + (current - 1), std::move(shown));
    ids_ = std::move(newIds);
    pageCount_ = count;
    currentPage_ = current;
    for (int32_t k = 1; k <= count; ++k) {
        std::u16string_view text = static_cast<size_t>(k) <= texts.size() ? std::u16string_view(texts[k - 1]) : u"";
        if (Editor(k).Text() == text) continue;
        if (k == current)
            Editor(k).TakeInText(text);
        else
            Editor(k).SetText(text);
    }
    Editor(currentPage_).Show();
    if (hadFocus && !Editor(currentPage_).HasFocus()) Editor(currentPage_).Focus();
    services_.setCounter(CounterText());
}

void PageBook::InsertPagesBefore(const std::vector<std::u16string>& texts, const std::vector<PageId>& ids) {
    if (texts.empty()) return;
    std::vector<PageId> frontIds = ids;
    if (frontIds.size() != texts.size()) {
        frontIds.clear();
        for (size_t k = 0; k < texts.size(); ++k)
            frontIds.push_back(NewId());
    }
    ids_.insert(ids_.begin(), frontIds.begin(), frontIds.end());
    const bool wasEmpty = pageCount_ == 0;
    std::vector<std::unique_ptr<PageEditor>> front;
    front.reserve(texts.size());
    for (const std::u16string& text : texts) {
        front.push_back(services_.createEditor());
        front.back()->changes_ = changed_.get();
        front.back()->SetText(text);
    }
    *changed_ = true;
    editors_.insert(editors_.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
    pageCount_ += static_cast<int32_t>(texts.size());
    currentPage_ += static_cast<int32_t>(texts.size());
    if (wasEmpty) Editor(currentPage_).Show();
    services_.setCounter(CounterText());
}

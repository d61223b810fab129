#include "model/page_store.h"

#include "model/config_keys.h"
#include "model/page_book.h"
#include "model/page_merge.h"
#include "model/text_services.h"

#include <algorithm>
#include <utility>

namespace {
std::vector<std::u16string> BookTexts(const PageBook& book) {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<size_t>(book.PageCount()));
    book.ForEachPage([&texts](const PageEditor& page) { texts.push_back(page.Text()); });
    return texts;
}

std::vector<uint64_t> BookHashes(const PageBook& book) {
    std::vector<uint64_t> hashes;
    hashes.reserve(static_cast<size_t>(book.PageCount()));
    book.ForEachPage([&hashes](const PageEditor& page) { hashes.push_back(PageHash(page.Text())); });
    return hashes;
}

constexpr std::chrono::seconds kSettleTime{5};
} // namespace

PageStore::PageStore(ConfigStore& store, const TextCodec& codec)
    : store_(store), codec_(codec), now_([] { return std::chrono::steady_clock::now(); }) {
    base_.digest = DigestOf(StoredPages{}); // no file, as far as anyone knows yet
}

PageStore::~PageStore() = default;

void PageStore::StartWriter() {
    if (!writer_) writer_ = std::make_unique<PageWriter>(store_);
}

void PageStore::Flush() {
    if (writer_) writer_->Flush();
}

void PageStore::WriteWaitingSettings() {
    if (writer_ && writer_->UnderWay()) return;
    store_.WritePending();
}

FileError PageStore::LastError() const {
    if (readError_ != FileError::None) return readError_;
    const FileError error = writer_ ? writer_->LastError() : lastError_;
    // A write that found the file changed by another program is not a failure: the next tick
    // takes the change in and writes again.
    return error == FileError::Changed ? FileError::None : error;
}

bool PageStore::TakeFileChanged() {
    return std::exchange(fileChanged_, false);
}

// Takes in what the writer thread has done since the last look; true while a save of ours is
// on its way to the file (the file is then ours to change).
bool PageStore::CollectWriter() {
    if (!writer_) return false;
    PageWriter::Report report = writer_->Collect();
    if (report.written) {
        base_ = std::move(*report.written);
        knownStamp_ = report.writtenStamp;
    }
    if (report.failed) {
        known_.reset(); // write again, whatever the text is now
        if (report.error == FileError::Changed) checkFile_ = true;
    }
    return report.underWay;
}

PageStore::FileCheck PageStore::CheckFile(PageBook& book) {
    StoredPages onDisk;
    FileStamp stamp;
    if (!ReadStored(onDisk, stamp)) return FileCheck::Unreadable;
    const StoredDigest digest = DigestOf(onDisk);
    if (digest == base_.digest) {
        // Only the settings changed, or the stamp alone: the pages are as this program left them.
        checkFile_ = false;
        knownStamp_ = stamp;
        fileChanged_ = true;
        return FileCheck::Same;
    }
    const bool unfinished = LooksUnfinished(onDisk, base_.hasPages);
    if (unfinished) {
        if (!unsettled_ || unsettled_->first != stamp) unsettled_ = {stamp, now_()};
        if (now_() - unsettled_->second < kSettleTime) return FileCheck::Unsettled;
    }
    unsettled_.reset();
    checkFile_ = false;
    fileChanged_ = true;
    knownStamp_ = stamp;
    if (!HoldsPages(onDisk)) {
        // The file, or its pages, went away and did not come back: that is no instruction to
        // drop every page.  The book is written back.
        base_ = {digest, {}, false};
        known_.reset();
        return FileCheck::Merged;
    }

    const std::vector<std::u16string> written = StoredPageTexts(onDisk, codec_);
    onDisk = {};
    std::vector<std::u16string> mine = BookTexts(book);
    // Pages the other side wrote from an older version of this note are not its edits.
    const size_t current = static_cast<size_t>(std::max(book.CurrentPage(), 1) - 1);
    MergedPages merged = MergePages(base_.pages, mine, history_.Freshen(written, base_.pages, mine), current);
    // A file that stayed cut short is taken in, but nothing of this side goes with what it lacks.
    if (unfinished) KeepEveryPageOf(mine, current, merged);
    mine.clear();
    book.SetPages(merged.pages, static_cast<int32_t>(merged.current) + 1);
    savedHashes_ = BookHashes(book);
    base_ = {digest, PageFingerprints(written), true};
    known_ = digest;
    if (merged.pages != written) return FileCheck::Merged;
    // The book is now what the file holds: nothing to write back.
    book.ClearChanges();
    compareNext_ = false;
    return FileCheck::TakenIn;
}

SaveOutcome PageStore::SavePages(PageBook& book, bool force) {
    // Until the stored pages are in, writing the book would put one page over all of them.
    if (waiting_) return SaveOutcome::Waiting;
    const bool saveUnderWay = CollectWriter();
    if (!saveUnderWay && (checkFile_ || store_.Stamp() != knownStamp_)) {
        // Another program wrote the file (or settings of ours did): what it wrote is read
        // before anything of ours goes over it.
        switch (CheckFile(book)) {
        case FileCheck::Unreadable: return SaveOutcome::Failed;
        case FileCheck::Unsettled: return SaveOutcome::Unchanged;
        case FileCheck::Same: break;
        case FileCheck::TakenIn: return SaveOutcome::TakenIn;
        case FileCheck::Merged: force = true; break;
        }
    }
    // The idle case, ten times a second: nothing typed, nobody touched the file.
    if (!force && known_ && !compareNext_ && !book.HasChanges()) return SaveOutcome::Unchanged;
    if (!force && known_ && compareNext_ && DigestOf(book, codec_) == *known_) {
        book.ClearChanges();
        compareNext_ = false;
        return SaveOutcome::Unchanged;
    }

    std::vector<uint64_t> hashes;
    StoredPages stored = EncodePages(book, codec_, &hashes);
    StoredDigest digest = DigestOf(stored);
    if (!force && known_ && *known_ == digest) {
        book.ClearChanges();
        compareNext_ = false;
        return SaveOutcome::Unchanged;
    }
    book.ClearChanges();
    compareNext_ = false;
    // The texts this save replaces are remembered as older versions of the new ones.
    history_.Record(savedHashes_, hashes);
    savedHashes_ = hashes;
    known_ = digest;
    StoredState state{std::move(digest), std::move(hashes), true};
    if (writer_) {
        writer_->Submit(std::move(stored), std::move(state), base_.digest);
        return SaveOutcome::Written;
    }
    lastError_ = WriteStored(store_, stored, base_.digest);
    if (lastError_ != FileError::None) {
        known_.reset(); // retry at the next tick whatever the text is then
        if (lastError_ == FileError::Changed) checkFile_ = true;
        return SaveOutcome::Failed;
    }
    knownStamp_ = store_.Stamp();
    base_ = std::move(state);
    return SaveOutcome::Written;
}

bool PageStore::ReadStored(StoredPages& stored, FileStamp& stamp) {
    static constexpr std::string_view kPageKeys[] = {keys::kContent, keys::kPageCount, keys::kEscapedPages};
    stamp = store_.Stamp();
    std::vector<std::optional<std::string>> values;
    FileError error = store_.ReadKeys(keys::kContentSection, kPageKeys, values);
    if (error != FileError::None && error != FileError::NotFound) {
        readError_ = error;
        return false;
    }
    readError_ = FileError::None;
    stored = {std::move(values[0]).value_or(""), std::move(values[1]).value_or(""), std::move(values[2]).value_or("")};
    return true;
}

// The file as read is what this program knows of it; the book is saved once if it differs.
void PageStore::Adopt(const StoredPages& onDisk, std::vector<uint64_t> pages, FileStamp stamp, PageBook& book) {
    waiting_ = false;
    savedHashes_ = BookHashes(book);
    base_ = {DigestOf(onDisk), std::move(pages), HoldsPages(onDisk)};
    known_ = base_.digest;
    knownStamp_ = stamp;
    compareNext_ = true;
    SavePages(book);
}

LoadOutcome PageStore::LoadPages(PageBook& book) {
    StoredPages onDisk;
    FileStamp stamp;
    const bool readable = ReadStored(onDisk, stamp);

    // Nothing is written while rebuilding; the book is saved once at the end.
    std::vector<uint64_t> pages;
    book.SetRebuilding(true);
    auto append = [&book, &pages](std::u16string text) {
        pages.push_back(PageHash(text));
        book.NewPage();
        book.Editor(book.PageCount()).SetText(text);
    };
    if (readable)
        ForEachStoredPage(onDisk, codec_, append);
    else
        append(std::u16string());
    book.SetRebuilding(false);

    if (!readable) {
        waiting_ = true;
        return LoadOutcome::Waiting;
    }
    Adopt(onDisk, std::move(pages), stamp, book);
    return LoadOutcome::Loaded;
}

namespace {
bool HoldsText(const PageBook& book) {
    for (int32_t k = 1; k <= book.PageCount(); ++k)
        if (!book.Editor(k).Text().empty()) return true;
    return false;
}
} // namespace

LoadOutcome PageStore::RetryLoad(PageBook& book) {
    if (!waiting_) return LoadOutcome::Loaded;
    StoredPages onDisk;
    FileStamp stamp;
    if (!ReadStored(onDisk, stamp)) return LoadOutcome::Waiting;

    std::vector<std::u16string> stored = StoredPageTexts(onDisk, codec_);
    std::vector<uint64_t> pages = PageFingerprints(stored);
    if (!HoldsText(book)) {
        // Nothing typed meanwhile: the note opens as it would have, on its last page.
        book.SetPages(stored, static_cast<int32_t>(stored.size()));
    } else {
        // What was typed meanwhile follows the stored pages, in the editors it was typed in.
        bool storedIsEmpty = stored.size() == 1 && stored[0].empty();
        if (!storedIsEmpty) book.InsertPagesBefore(stored);
    }
    Adopt(onDisk, std::move(pages), stamp, book);
    return LoadOutcome::Loaded;
}

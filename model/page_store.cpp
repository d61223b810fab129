#include "model/page_store.h"

#include "model/config_keys.h"
#include "model/page_book.h"
#include "model/page_merge.h"
#include "model/text_services.h"

#include <algorithm>
#include <random>
#include <unordered_set>
#include <utility>

namespace {
std::vector<uint64_t> BookHashes(const PageBook& book) {
    std::vector<uint64_t> hashes;
    hashes.reserve(static_cast<size_t>(book.PageCount()));
    book.ForEachPage([&hashes](const PageEditor& page) { hashes.push_back(PageHash(page.Text())); });
    return hashes;
}

constexpr std::chrono::seconds kSettleTime{5};
} // namespace

PageStore::PageStore(ConfigStore& store, const TextCodec& codec)
    : store_(store), codec_(codec), now_([] { return std::chrono::steady_clock::now(); }),
      me_(static_cast<ComputerId>(std::random_device{}())), today_([] {
          using namespace std::chrono;
          return static_cast<int32_t>(duration_cast<days>(system_clock::now().time_since_epoch()).count());
      }) {
    base_.digest = DigestOf(StoredPages{}); // no file, as far as anyone knows yet
}

void PageStore::StampEdits(const PageBook& book) {
    for (int32_t k = 1; k <= book.PageCount(); ++k) {
        const uint64_t hash = PageHash(book.Editor(k).Text());
        auto [it, fresh] = versions_.try_emplace(book.Id(k));
        if (fresh || it->second.hash != hash) {
            it->second.version.Bump(me_);
            it->second.hash = hash;
        }
    }
    if (versions_.size() == static_cast<size_t>(book.PageCount())) return;
    const std::unordered_set<PageId> inBook(book.Ids().begin(), book.Ids().end());
    for (auto it = versions_.begin(); it != versions_.end();) {
        if (inBook.count(it->first)) {
            ++it;
            continue;
        }
        deleted_.push_back({it->first, it->second.version, today_()});
        it = versions_.erase(it);
    }
    TrimDeleted(deleted_);
}

std::vector<VersionedPage> PageStore::Versioned(const PageBook& book) const {
    std::vector<VersionedPage> pages;
    pages.reserve(static_cast<size_t>(book.PageCount()));
    for (int32_t k = 1; k <= book.PageCount(); ++k) {
        auto it = versions_.find(book.Id(k));
        pages.push_back(
            {book.Id(k), it != versions_.end() ? it->second.version : VersionVector{}, book.Editor(k).Text()});
    }
    return pages;
}

std::optional<StoredVersions> PageStore::MatchingVersions(const StoredPages& stored) const {
    if (stored.versions.empty()) return std::nullopt;
    std::optional<StoredVersions> versions = ParseVersions(stored.versions);
    if (!versions) return std::nullopt;
    const std::vector<uint32_t> checksums = StoredItemChecksums(stored);
    if (checksums.size() != versions->pages.size()) return std::nullopt;
    std::unordered_set<PageId> ids;
    for (size_t k = 0; k < checksums.size(); ++k)
        if (checksums[k] != versions->pages[k].checksum || !ids.insert(versions->pages[k].id).second)
            return std::nullopt;
    return versions;
}

void PageStore::PutPages(PageBook& book, const std::vector<VersionedPage>& pages, size_t current) {
    std::vector<std::u16string> texts;
    std::vector<PageId> ids;
    texts.reserve(pages.size());
    ids.reserve(pages.size());
    versions_.clear();
    for (const VersionedPage& page : pages) {
        texts.push_back(page.text);
        ids.push_back(page.id);
        versions_[page.id] = {PageHash(page.text), page.version};
    }
    book.SetPages(texts, ids, static_cast<int32_t>(current) + 1);
}

StoredPages PageStore::Encode(PageBook& book) {
    StampEdits(book);
    std::vector<uint32_t> checksums;
    StoredPages stored = EncodePages(book, codec_, nullptr, &checksums);
    StoredVersions versions;
    versions.pages.reserve(checksums.size());
    // A note no page of which was changed, added or deleted since it came from a file without
    // 页版本 is stored without it too: reading gives every page the same identity again.
    bool derivable = deleted_.empty();
    for (int32_t k = 1; k <= book.PageCount(); ++k) {
        const VersionVector& version = versions_[book.Id(k)].version;
        derivable = derivable && version.Empty() &&
                    book.Id(k) == StoredPageId(static_cast<size_t>(k - 1), book.Editor(k).Text());
        versions.pages.push_back({book.Id(k), version, checksums[static_cast<size_t>(k - 1)]});
    }
    versions.deleted = deleted_;
    if (!derivable) stored.versions = FormatVersions(versions);
    return stored;
}

void PageStore::Merge(PageBook& book, const StoredPages& other, const std::vector<std::u16string>& theirTexts,
                      bool unfinished) {
    StampEdits(book);
    const size_t current = static_cast<size_t>(std::max(book.CurrentPage(), 1) - 1);
    std::vector<VersionedPage> mine = Versioned(book);
    if (std::optional<StoredVersions> stored = MatchingVersions(other); stored && !unfinished) {
        std::vector<VersionedPage> theirs;
        theirs.reserve(theirTexts.size());
        for (size_t k = 0; k < theirTexts.size(); ++k)
            theirs.push_back({stored->pages[k].id, stored->pages[k].version, theirTexts[k]});
        VersionedMerge merged = MergeVersioned(mine, deleted_, theirs, stored->deleted, current);
        deleted_ = std::move(merged.deleted);
        PutPages(book, merged.pages, merged.current);
        return;
    }

    // The file's pages have no identities that still match (an older copy of the program or a
    // text editor wrote it): pages are paired by their texts, against the pages both sides
    // started from.
    std::vector<std::u16string> mineTexts;
    mineTexts.reserve(mine.size());
    for (const VersionedPage& page : mine)
        mineTexts.push_back(page.text);
    MergedPages merged =
        MergePages(base_.pages, mineTexts, history_.Freshen(theirTexts, base_.pages, mineTexts), current);
    // A file that stayed cut short is taken in, but nothing of this side goes with what it lacks.
    if (unfinished) KeepEveryPageOf(mineTexts, current, merged);
    // Pages of this side keep their identity and version; the other side's are new pages here.
    std::unordered_multimap<uint64_t, size_t> unused;
    for (size_t k = 0; k < mine.size(); ++k)
        unused.emplace(PageHash(mine[k].text), k);
    std::vector<VersionedPage> pages;
    std::unordered_set<PageId> taken;
    for (size_t k = 0; k < merged.pages.size(); ++k) {
        VersionedPage page{0, {}, std::move(merged.pages[k])};
        auto range = unused.equal_range(PageHash(page.text));
        auto best = range.first;
        for (auto it = range.first; it != range.second; ++it)
            if (it->second < best->second) best = it;
        if (best != range.second) {
            page.id = mine[best->second].id;
            page.version = mine[best->second].version;
            unused.erase(best);
        } else {
            page.id = StoredPageId(k, page.text);
            while (taken.count(page.id) || std::find(book.Ids().begin(), book.Ids().end(), page.id) != book.Ids().end())
                page.id = book.NewId();
        }
        taken.insert(page.id);
        pages.push_back(std::move(page));
    }
    PutPages(book, pages, merged.current);
}

bool PageStore::MergeIn(const StoredPages& other, PageBook& book) {
    if (!HoldsPages(other) || waiting_) return false;
    Merge(book, other, StoredPageTexts(other, codec_), LooksUnfinished(other, true));
    known_.reset(); // written at the next save
    return true;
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

bool PageStore::InStep(PageBook& book) {
    if (waiting_) return false;
    Flush();
    CollectWriter();
    if (LastError() != FileError::None || checkFile_ || !known_ || base_.digest != *known_) return false;
    if (store_.Stamp() != knownStamp_) {
        // Settings written since change the stamp, not the pages.
        StoredPages onDisk;
        FileStamp stamp;
        if (!ReadStored(onDisk, stamp) || DigestOf(onDisk) != *known_) return false;
        knownStamp_ = stamp;
    }
    return DigestOf(Encode(book)) == *known_;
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
        return FileCheck::Gone;
    }

    const std::vector<std::u16string> written = StoredPageTexts(onDisk, codec_);
    // Whether or not anything was typed here since the last save, the file is merged, never
    // taken whole: it may come from a copy that never saw this side's last change.
    Merge(book, onDisk, written, unfinished);
    savedHashes_ = BookHashes(book);
    base_ = {digest, PageFingerprints(written), true};
    known_ = digest;
    compareNext_ = true;
    if (DigestOf(Encode(book)) != digest) return FileCheck::Merged;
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
        case FileCheck::Merged:
        case FileCheck::Gone: force = true; break;
        }
    }
    // The idle case, ten times a second: nothing typed, nobody touched the file.
    if (!force && known_ && !compareNext_ && !book.HasChanges()) return SaveOutcome::Unchanged;
    StoredPages stored = Encode(book);
    std::vector<uint64_t> hashes = BookHashes(book);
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
    stamp = store_.Stamp();
    FileError error = ReadStoredPages(store_, stored);
    if (error != FileError::None && error != FileError::NotFound) {
        readError_ = error;
        return false;
    }
    readError_ = FileError::None;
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
    TakeVersions(onDisk, book, 0, pages.size());
    Adopt(onDisk, std::move(pages), stamp, book);
    return LoadOutcome::Loaded;
}

void PageStore::TakeVersions(const StoredPages& stored, PageBook& book, size_t first, size_t count) {
    std::optional<StoredVersions> versions = MatchingVersions(stored);
    if (versions && versions->pages.size() != count) versions.reset();
    std::vector<PageId> ids = book.Ids();
    for (size_t k = 0; k < count && first + k < ids.size(); ++k) {
        versions_.erase(ids[first + k]);
        const std::u16string text = book.Editor(static_cast<int32_t>(first + k + 1)).Text();
        ids[first + k] = versions ? versions->pages[k].id : StoredPageId(k, text);
        versions_[ids[first + k]] = {PageHash(text), versions ? versions->pages[k].version : VersionVector{}};
    }
    if (versions) deleted_ = versions->deleted;
    book.SetIds(std::move(ids));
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
        versions_.clear();
        book.SetPages(stored, {}, static_cast<int32_t>(stored.size()));
        TakeVersions(onDisk, book, 0, stored.size());
    } else {
        // What was typed meanwhile follows the stored pages, in the editors it was typed in.
        bool storedIsEmpty = stored.size() == 1 && stored[0].empty();
        if (!storedIsEmpty) {
            book.InsertPagesBefore(stored, {});
            TakeVersions(onDisk, book, 0, stored.size());
        }
    }
    Adopt(onDisk, std::move(pages), stamp, book);
    return LoadOutcome::Loaded;
}

#pragma once
// Keeps the page book in section 内容 of the configuration file: rebuilds it at start-up,
// saves it when it changed, waits for a file it cannot read, and takes in or merges what
// another program wrote there.  The stored form is page_escaping's; the writing is done on
// page_writer's thread.
#include "model/config_store.h"
#include "model/page_escaping.h"
#include "model/page_merge.h"
#include "model/page_versions.h"
#include "model/page_writer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class PageBook;
class TextCodec;

enum class SaveOutcome {
    Written,   // the file now holds the book
    Unchanged, // the file already held exactly this book; nothing was written
    Failed,    // nothing was written; the text stays in the editors and the next save retries
    Waiting,   // the stored pages have not been read yet, so the file is not ours to write
    TakenIn,   // another program changed the pages and nothing was typed here: the book took them
};

enum class LoadOutcome {
    Loaded,  // the book holds the stored pages (one empty page when there were none)
    Waiting, // the file exists but could not be read: one empty page to type on meanwhile
};

class PageStore {
public:
    PageStore(ConfigStore& store, const TextCodec& codec);
    ~PageStore(); // finishes a save still under way

    // Writes the book unless the file already holds exactly it; force writes in any case.
    // With the writer started, Written means the save was handed over; a failure shows in
    // LastError and the next call tries again.
    //
    // When another program changed the file since this one last read or wrote it (another
    // computer's copy of the note, through a sync client), its pages are read first and never
    // written over unseen: both sides are merged page by page (by the pages' identities and
    // versions; by their texts against the pages both started from where the file has none);
    // when the merge is just what the file holds, nothing is written (TakenIn), otherwise the
    // merge is.  A file still being written (cut short, its section gone) is left alone until it
    // is whole or has stayed so for a few seconds.
    SaveOutcome SavePages(PageBook& book, bool force = false);

    // Rebuilds the book from the file: one NewPage per stored page, then at most one save.
    // When the file exists but cannot be read, the book gets one empty page and nothing is
    // written until RetryLoad has read the stored pages.
    LoadOutcome LoadPages(PageBook& book);
    // While waiting: reads the file again.  Once it can be read, the stored pages go in front
    // of whatever was typed meanwhile (or replace the empty pages when nothing was), and the
    // result is saved once.
    LoadOutcome RetryLoad(PageBook& book);
    bool Waiting() const { return waiting_; }
    // A file another program is still writing was seen and is left alone for now.
    bool Unsettled() const { return unsettled_.has_value(); }
    // Whether the file holds exactly the book (waits for a save under way): nothing typed is
    // unsaved, and nothing another program wrote is unread.
    bool InStep(PageBook& book);

    // From now on the file is written on a thread of its own, so that saving a long note never
    // holds up typing; only the page texts are read on the caller's thread.
    void StartWriter();
    // Waits until every save handed over is on disk or has failed (exit, session end).
    void Flush();
    // Writes the settings that the file could not take before, unless a page save under way
    // carries them anyway.
    void WriteWaitingSettings();

    // Why the last save failed; None once a save succeeded.  While waiting, why the file could
    // not be read.
    FileError LastError() const;

    // Whether the file was found changed (settings or pages) since the last call: the caller
    // applies settings another program changed.
    bool TakeFileChanged();

    // The clock that tells how long a file has looked unfinished (tests set their own).
    void SetClock(std::function<std::chrono::steady_clock::time_point()> now) { now_ = std::move(now); }
    // This computer, in the pages' versions (random until set), and today (days since 1970),
    // for the record of deleted pages.
    void SetComputer(ComputerId computer) { me_ = computer; }
    void SetToday(std::function<int32_t()> today) { today_ = std::move(today); }

    // Merges pages that another copy of the note stored (a sync engine's conflict copy, a
    // recovery file) into the book, as an outside change is merged; the next save writes the
    // result.  False when the values hold no pages.
    bool MergeIn(const StoredPages& other, PageBook& book);

    // The book as stored, with its pages' identities and versions (for a recovery file).
    StoredPages Encode(PageBook& book);

private:
    // What a look at a file another program changed found: not readable now; still being
    // written; the same pages; pages merged into the book that the file already holds; pages
    // merged that must be written; or the pages gone, to be written back.
    enum class FileCheck { Unreadable, Unsettled, Same, TakenIn, Merged, Gone };
    bool CollectWriter();
    FileCheck CheckFile(PageBook& book);
    // One read of section 内容; false when the file exists but could not be read.
    bool ReadStored(StoredPages& stored, FileStamp& stamp);
    void Adopt(const StoredPages& onDisk, std::vector<uint64_t> pages, FileStamp stamp, PageBook& book);
    // Counts an edit of this computer on every page whose text changed since the last count,
    // and records the pages deleted since as deleted.
    void StampEdits(const PageBook& book);
    // The book's pages with their identities and versions, as StampEdits left them.
    std::vector<VersionedPage> Versioned(const PageBook& book) const;
    // The identities and versions the file gives its pages, when they still match 内容.
    std::optional<StoredVersions> MatchingVersions(const StoredPages& stored) const;
    // Gives `count` pages read from the file, from page `first` + 1 on, the identities and
    // versions it stores for them, or, where it has none that match, the identities of their
    // place and text.
    void TakeVersions(const StoredPages& stored, PageBook& book, size_t first, size_t count);
    // Puts merged pages in the book and makes their versions the known ones.
    void PutPages(PageBook& book, const std::vector<VersionedPage>& pages, size_t current);
    // Merges the pages of another copy (texts as stored, and what the file says of them).
    void Merge(PageBook& book, const StoredPages& other, const std::vector<std::u16string>& theirTexts,
               bool unfinished);

    ConfigStore& store_;
    const TextCodec& codec_;
    std::optional<StoredDigest> known_; // what the file holds, as far as this program knows
    StoredState base_;                  // what the file last held for certain: read, or written
    PageHistory history_;               // what became of the texts this note replaced
    std::vector<uint64_t> savedHashes_; // the book as last saved or read, page by page
    FileStamp knownStamp_;
    bool checkFile_ = false;   // a write found the file changed: read it at the next save
    bool fileChanged_ = false; // see TakeFileChanged
    std::optional<std::pair<FileStamp, std::chrono::steady_clock::time_point>> unsettled_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    bool compareNext_ = true;               // the book may differ from known_ without any editor knowing
    bool waiting_ = false;                  // the stored pages have not been read yet
    FileError lastError_ = FileError::None; // of the last write, without the writer thread
    FileError readError_ = FileError::None; // of the last read, while it fails
    std::unique_ptr<PageWriter> writer_;

    struct KnownPage {
        uint64_t hash = 0; // PageHash of the text when its version was last counted
        VersionVector version;
    };
    ComputerId me_;
    std::function<int32_t()> today_;
    std::unordered_map<PageId, KnownPage> versions_; // every page of the book
    std::vector<DeletedPage> deleted_;
};

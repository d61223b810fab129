#pragma once
// Stores the page book in section 内容 of the configuration file and rebuilds it at start-up.
// Pages are joined, each followed by "||", under 内容, with their number under 总页数.  A page
// that the plain form cannot carry (a line break, "||", a character the ANSI code page lacks,
// leading space on the first page, ...) is stored escaped and named under 转义页; see
// docs/file-format.md.
#include "model/config_store.h"
#include "model/page_merge.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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

// The stored form of a book, as the three values of section 内容.
struct StoredPages {
    std::string content;   // 内容
    std::string count;     // 总页数
    std::string escaped;   // 转义页; empty when every page is verbatim
    bool operator==(const StoredPages&) const = default;
};

// Enough of the stored form of a book to tell whether the file still holds it, without
// keeping a copy of a long note: a fingerprint of 内容, and the two short values.
struct StoredDigest {
    uint64_t content = 0; // TextHash of 内容
    std::string count;
    std::string escaped;
    bool operator==(const StoredDigest&) const = default;
};

// With fingerprints, also the PageHash of every page, from the same reading of the texts.
StoredPages EncodePages(const PageBook& book, const TextCodec& codec, std::vector<uint64_t>* fingerprints = nullptr);
StoredDigest DigestOf(const StoredPages& stored);
// DigestOf(EncodePages(book, codec)), without the encoded copy.
StoredDigest DigestOf(const PageBook& book, const TextCodec& codec);
// Page texts from a stored 内容 value and 转义页 list (the items of the split, decoded).
std::vector<std::u16string> DecodePages(std::string_view content, std::string_view escaped, const TextCodec& codec);
// The pages a stored book opens with: the decoded items as far as 总页数 reaches, at least one.
std::vector<std::u16string> StoredPageTexts(const StoredPages& stored, const TextCodec& codec);

// One page in its escaped form and back; the escaped form holds no '|', no control
// character and no leading space, and only characters of the code page.
std::string EscapePage(std::u16string_view text, const TextCodec& codec);
std::u16string UnescapePage(std::string_view stored, const TextCodec& codec);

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
    // written over unseen: with nothing typed here the book takes them (TakenIn, no write);
    // otherwise both sides are merged against the pages both started from, and the merge is
    // written.  A file still being written (cut short, its section gone) is left alone until it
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

private:
    // What the file holds: its digest, the fingerprints of its pages (for a merge), and whether
    // it has pages at all.
    struct StoredState {
        StoredDigest digest;
        std::vector<uint64_t> pages;
        bool hasPages = false;
    };
    struct Writer;
    enum class FileCheck { Unreadable, Unsettled, Same, TakenIn, Merged };
    bool CollectWriter();
    FileCheck CheckFile(PageBook& book);
    // One read of section 内容; false when the file exists but could not be read.
    bool ReadStored(StoredPages& stored, FileStamp& stamp);
    void Adopt(const StoredPages& onDisk, std::vector<uint64_t> pages, FileStamp stamp, PageBook& book);

    ConfigStore& store_;
    const TextCodec& codec_;
    std::optional<StoredDigest> known_; // what the file holds, as far as this program knows
    StoredState base_;                  // what the file last held for certain: read, or written
    PageHistory history_;              // what became of the texts this note replaced
    std::vector<uint64_t> savedHashes_; // the book as last saved or read, page by page
    FileStamp knownStamp_;
    bool checkFile_ = false;    // a write found the file changed: read it at the next save
    bool fileChanged_ = false;  // see TakeFileChanged
    std::optional<std::pair<FileStamp, std::chrono::steady_clock::time_point>> unsettled_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    bool compareNext_ = true; // the book may differ from known_ without any editor knowing
    bool waiting_ = false;    // the stored pages have not been read yet
    FileError lastError_ = FileError::None; // of the last write, without the writer thread
    FileError readError_ = FileError::None; // of the last read, while it fails
    std::unique_ptr<Writer> writer_;
};

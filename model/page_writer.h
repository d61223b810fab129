#pragma once
// The thread that writes the pages, so that saving a long note never holds up typing: the
// window thread hands over the encoded book, the writer puts it in the file.  A newer book
// handed over while it writes replaces any that has not started yet.
#include "model/config_store.h"
#include "model/page_escaping.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What the file holds: its digest, the fingerprints of its pages (for a merge), and whether it
// has pages at all.
struct StoredState {
    StoredDigest digest;
    std::vector<uint64_t> pages;
    bool hasPages = false;
};

// Writes the pages, unless another program changed them since the file held `guard` (then
// nothing is written: Changed).  The guard compares the values the way the digest was made:
// as the file holds them when guard.utf8, else in the ANSI code page.
FileError WriteStored(ConfigStore& store, const StoredPages& stored, const StoredDigest& guard);
// The pages as the file holds them (内容, 总页数, 转义页), without losing a character of a file
// saved in UTF-8 or UTF-16 (stored.utf8 is then set).  NotFound: no file, the values are
// empty.  Any other error: the file could not be read.
FileError ReadStoredPages(ConfigStore& store, StoredPages& stored);

class PageWriter {
public:
    explicit PageWriter(ConfigStore& store);
    ~PageWriter(); // finishes the write under way
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Hands over a save: `state` is what the file holds once it is written.  `fileNow` is what
    // the file holds as the caller knows it; it guards the write unless a save is under way
    // (the file then holds that save when this one runs).
    void Submit(StoredPages stored, StoredState state, const StoredDigest& fileNow);

    struct Report {
        std::optional<StoredState> written; // the newest save that reached the file
        FileStamp writtenStamp;
        bool failed = false; // a save failed
        FileError error = FileError::None;
        bool underWay = false; // a save is waiting or being written
    };
    // What happened since the last call.
    Report Collect();
    bool UnderWay();
    // Waits until every save handed over is on disk or has failed.
    void Flush();
    FileError LastError();

private:
    void Run();

    ConfigStore& store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::pair<StoredPages, StoredState>> pending_;
    StoredDigest guard_; // what the file holds as far as the writer knows
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    FileError lastError_ = FileError::None;
    std::optional<StoredState> written_;
    FileStamp writtenStamp_;
    std::thread thread_;
};

/*
 * Runs saves of the encoded pages on a background thread and reports their outcome to the caller's
 * thread. Submit leaves at most one save waiting, replacing any not yet started. Run takes it
 * under the mutex, writes it with the mutex released, then records the result for Collect and
 * wakes Flush. guard_ is the digest the file should hold before the next write: Submit sets it
 * from the caller while the writer is idle, and each successful write moves it to that save's own
 * digest.
 */
#include "model/page_writer.h"

#include "model/config_keys.h"
#include "model/ini_document.h"
#include "model/text_services.h"

namespace {
std::optional<std::string_view> ValueOrNone(const std::string& value) {
    // An empty escaped-pages or versions value is passed on as no value rather than as an empty
    // string.
    return value.empty() ? std::nullopt : std::optional<std::string_view>(value);
}
} // namespace

FileError WriteStored(ConfigStore& store, const StoredPages& stored, const StoredDigest& guard) {
    const KeyChange changes[] = {{keys::kContent, stored.content},
                                 {keys::kPageCount, stored.count},
                                 {keys::kEscapedPages, ValueOrNone(stored.escaped)},
                                 {keys::kPageVersions, ValueOrNone(stored.versions)}};
    // The predicate sees the document as it is at write time, and the keys are replaced only when
    // it holds.
    return store.ReplaceKeys(keys::kContentSection, changes, [&guard](const IniDocument& now) {
        auto value = [&now, &guard](std::string_view key) {
            // guard.utf8 selects the exact read, so the values are compared the same way the
            // digest was taken.
            auto held = guard.utf8 ? now.GetExact(keys::kContentSection, key) : now.Get(keys::kContentSection, key);
            // A missing key compares as an empty value.
            return held.value_or(std::string());
        };
        // Content and versions are compared through their hashes; count and escaped pages are
        // compared as text.
        return TextHash(value(keys::kContent)) == guard.content && value(keys::kPageCount) == guard.count &&
               value(keys::kEscapedPages) == guard.escaped && TextHash(value(keys::kPageVersions)) == guard.versions;
    });
}

FileError ReadStoredPages(ConfigStore& store, StoredPages& stored) {
    static constexpr std::string_view kPageKeys[] = {keys::kContent, keys::kPageCount, keys::kEscapedPages,
                                                     keys::kPageVersions};
    std::vector<std::optional<std::string>> values;
    bool utf8 = false;
    const FileError error = store.ReadKeysExact(keys::kContentSection, kPageKeys, values, utf8);
    if (error != FileError::None && error != FileError::NotFound) return error;
    // The four slots follow the order of kPageKeys, and a missing key becomes empty, so a NotFound
    // read gives all-empty pages.
    stored = {std::move(values[0]).value_or(""), std::move(values[1]).value_or(""), std::move(values[2]).value_or(""),
              std::move(values[3]).value_or(""), utf8};
    return error;
}

// thread_ is the last member, so every other member is initialised before Run starts.
PageWriter::PageWriter(ConfigStore& store) : store_(store), thread_([this] { Run(); }) {}

PageWriter::~PageWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Run returns only once nothing is pending, so a save handed over before destruction is still
    // written.
    thread_.join();
}

void PageWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) return; // stopping with nothing left to write
        // Taking the save and clearing pending_ under the lock lets Submit queue the next save
        // while this one is written.
        auto [stored, state] = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Copied before unlocking, because Submit may change guard_ during the write.
        const StoredDigest guard = guard_;
        lock.unlock();
        FileError error = WriteStored(store_, stored, guard);
        FileStamp stamp = store_.Stamp();
        // Releases the page text before the mutex is taken again.
        stored = {};
        lock.lock();
        busy_ = false;
        lastError_ = error;
        if (error == FileError::None) {
            // The next save is guarded against what this one wrote; after a failure guard_ keeps
            // its old value.
            guard_ = state.digest;
            written_ = std::move(state);
            writtenStamp_ = stamp;
        } else {
            failed_ = true;
        }
        idle_.notify_all();
    }
}

void PageWriter::Submit(StoredPages stored, StoredState state, const StoredDigest& fileNow) {
    {
        std::lock_guard lock(mutex_);
        // While a save waits or runs, the file will hold that save's digest when this one runs, so
        // the caller's view is not used.
        if (!pending_ && !busy_) guard_ = fileNow;
        pending_.emplace(std::move(stored), std::move(state));
    }
    wake_.notify_one();
}

PageWriter::Report PageWriter::Collect() {
    std::lock_guard lock(mutex_);
    Report report;
    // written_ and failed_ are reset so each is reported only once; the stamp and the error keep
    // their values.
    report.written = std::exchange(written_, std::nullopt);
    report.writtenStamp = writtenStamp_;
    report.failed = std::exchange(failed_, false);
    report.error = lastError_;
    report.underWay = pending_ || busy_;
    return report;
}

bool PageWriter::UnderWay() {
    std::lock_guard lock(mutex_);
    return pending_ || busy_;
}

void PageWriter::Flush() {
    std::unique_lock lock(mutex_);
    // Run notifies idle_ after each write, and if another save is still pending the wait goes on.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

FileError PageWriter::LastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
}

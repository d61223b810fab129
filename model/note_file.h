#pragma once
// The note's file as the running note sees it: the configuration store, the page store and the
// state of the file, with one read at start-up, one tick and one exit.  Also what other copies
// of the note leave beside the file: a sync engine's conflict copies and the recovery file of
// an exit that could not save.  The window applies what a tick reports; nothing here knows a
// window.
#include "model/config_store.h"
#include "model/page_store.h"
#include "model/stored_settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PageBook;
class TextCodec;

enum class FileState {
    NotRead,   // the file exists but could not be read yet: nothing is written to it
    InStep,    // the file holds the note, or a save of it is on its way
    Unsettled, // another program is still writing the file: read again, never written over
    Failing,   // the last save failed; retried at every tick
};

// What the sheet must say about the file.
enum class FileNotice {
    None,
    Waiting,    // 正在等待配置文件…
    CannotSave, // 无法保存：… (the reason is Problem())
};

class NoteFile {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    NoteFile(std::filesystem::path path, FileSystem& files, const TextCodec& codec);

    // Start-up: the settings and the pages, one read each; then the pages of a recovery file
    // and of sync engines' conflict copies are merged in.  While the file cannot be read the
    // settings are a first run's and the book has one empty page.
    StoredSettings Open(PageBook& book);

    struct TickReport {
        // Settings to apply: all of them once a file that could not be read at start-up has
        // been (allSettings), or those another program changed (from `before` to `settings`).
        std::optional<StoredSettings> settings;
        StoredSettings before;
        bool allSettings = false;
    };
    // Saves what changed, takes in and merges what other programs changed, retries what failed.
    TickReport Tick(PageBook& book);
    // Saves now (after a page operation), whatever the book's record of changes says.
    void SaveNow(PageBook& book);

    FileState State() const { return state_; }
    FileNotice Notice() const;
    // Why the file cannot be read or written (None when it can).
    FileError Problem() const;

    struct ExitReport {
        bool safe = true;                   // the file holds every page, or nothing was typed
        FileError reason = FileError::None; // why not
    };
    // Saves for the last time: merges what changed meanwhile and retries for a moment.  Settings
    // still waiting are written too.
    ExitReport Exit(PageBook& book, std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    // Writes the book to the recovery file (beside the note, or the next place given when that
    // cannot be written), to be merged in at the next start.  False when no place took it.
    bool WriteRecovery(PageBook& book);
    // The recovery file of this run is not needed after all (a later save succeeded).
    void DropRecovery();

    // Where a recovery file goes, in order of preference (the first is beside the note).
    void SetRecoveryPlaces(std::vector<std::filesystem::path> places) { recoveryPlaces_ = std::move(places); }
    // The folder that keeps the conflict copies taken in, beside the note.
    std::filesystem::path HistoryFolder() const;

    // Tests move time instead of waiting.
    void SetClock(Clock now, Sleep sleep);
    void SetComputer(ComputerId computer) { pages_.SetComputer(computer); }
    // From now on the pages are written on a thread of their own (see PageStore).
    void StartWriter() { pages_.StartWriter(); }

    ConfigStore& Store() { return store_; }
    PageStore& Pages() { return pages_; }

private:
    void Save(PageBook& book, bool force);
    void TakeInLeftovers(PageBook& book);
    bool TakeIn(const std::filesystem::path& copy, PageBook& book);
    void KeepInHistory(const std::filesystem::path& copy);
    std::vector<std::filesystem::path> ConflictCopies() const;

    std::filesystem::path path_;
    FileSystem& files_;
    const TextCodec& codec_;
    ConfigStore store_;
    PageStore pages_;
    FileState state_ = FileState::NotRead;
    bool settingsRead_ = false;
    Clock now_;
    Sleep sleep_;
    std::chrono::steady_clock::time_point lastLook_{};
    std::vector<std::filesystem::path> recoveryPlaces_;
    std::vector<std::filesystem::path> takenIn_;           // copies merged, kept in history once saved
    std::optional<std::filesystem::path> recoveryWritten_; // by this run
};

#include "model/note_file.h"

#include "model/config_keys.h"
#include "model/page_book.h"

#include <algorithm>
#include <thread>

namespace {
// How often the folder is looked at for conflict copies and recovery files.
constexpr std::chrono::seconds kLookAround{2};

const std::filesystem::path kHistoryFolder = u8"青枫贴历史";
const std::u8string kRecoveryStem = u8"青枫贴恢复";

bool EndsWithIni(const std::u8string& name) {
    if (name.size() < 4) return false;
    std::u8string end = name.substr(name.size() - 4);
    for (auto& c : end)
        if (c >= u8'A' && c <= u8'Z') c = static_cast<char8_t>(c - u8'A' + u8'a');
    return end == u8".ini";
}

bool StartsWith(const std::u8string& name, const std::u8string& prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Typed here: a page that is not empty, or more than one page.
bool HoldsTypedText(const PageBook& book) {
    if (book.PageCount() > 1) return true;
    return book.PageCount() == 1 && !book.Editor(1).Text().empty();
}

std::optional<std::string_view> ValueOrNone(const std::string& value) {
    return value.empty() ? std::nullopt : std::optional<std::string_view>(value);
}
} // namespace

NoteFile::NoteFile(std::filesystem::path path, FileSystem& files, const TextCodec& codec)
    : path_(std::move(path)), files_(files), codec_(codec), store_(path_, files, codec), pages_(store_, codec),
      now_([] { return std::chrono::steady_clock::now(); }),
      sleep_([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }) {
    recoveryPlaces_ = {path_.parent_path() / (kRecoveryStem + u8".ini")};
}

void NoteFile::SetClock(Clock now, Sleep sleep) {
    pages_.SetClock(now);
    now_ = std::move(now);
    sleep_ = std::move(sleep);
}

std::filesystem::path NoteFile::HistoryFolder() const {
    return path_.parent_path() / kHistoryFolder;
}

FileNotice NoteFile::Notice() const {
    switch (state_) {
    case FileState::NotRead: return FileNotice::Waiting;
    case FileState::Failing: return FileNotice::CannotSave;
    default: return FileNotice::None;
    }
}

FileError NoteFile::Problem() const {
    FileError error = pages_.LastError();
    if (error == FileError::None && state_ != FileState::NotRead) error = store_.PendingError();
    return error;
}

StoredSettings NoteFile::Open(PageBook& book) {
    // One read for the ten settings, and one for the pages: a long note is read twice, not once
    // a key.
    StoredSettings settings;
    settingsRead_ = ReadStoredSettings(store_, settings);
    pages_.LoadPages(book);
    // The file came free between the two reads: its settings are due too.
    if (!settingsRead_ && !pages_.Waiting()) settingsRead_ = ReadStoredSettings(store_, settings);
    Save(book, false);
    TakeInLeftovers(book);
    return settings;
}

void NoteFile::Save(PageBook& book, bool force) {
    pages_.SavePages(book, force);
    if (pages_.Waiting() || !settingsRead_)
        state_ = FileState::NotRead;
    else if (pages_.LastError() != FileError::None || store_.PendingError() != FileError::None)
        state_ = FileState::Failing;
    else if (pages_.Unsettled())
        state_ = FileState::Unsettled;
    else
        state_ = FileState::InStep;
}

void NoteFile::SaveNow(PageBook& book) {
    Save(book, true);
}

NoteFile::TickReport NoteFile::Tick(PageBook& book) {
    TickReport report;
    if (state_ == FileState::NotRead) {
        // A file that could not be read at start-up: its pages go first, then what was typed
        // meanwhile; its settings are applied as start-up would have.
        pages_.RetryLoad(book);
        StoredSettings settings;
        if (!pages_.Waiting() && !settingsRead_ && ReadStoredSettings(store_, settings)) {
            settingsRead_ = true;
            report.settings = settings;
            report.allSettings = true;
        }
    }
    Save(book, false);
    if (pages_.TakeFileChanged() && !report.allSettings) {
        // Settings another program changed in the file are applied; those this program wrote
        // itself are already in place.
        StoredSettings before = RememberedSettings(store_), now;
        if (ReadStoredSettings(store_, now) && now != before) {
            report.before = std::move(before);
            report.settings = std::move(now);
        }
    }
    pages_.WriteWaitingSettings();
    if (state_ != FileState::NotRead && now_() - lastLook_ >= kLookAround) TakeInLeftovers(book);
    return report;
}

NoteFile::ExitReport NoteFile::Exit(PageBook& book, std::chrono::milliseconds patience) {
    const auto deadline = now_() + patience;
    for (;;) {
        if (state_ == FileState::NotRead) Tick(book);
        if (state_ == FileState::NotRead) {
            // The stored pages were never read: the file is not ours to write, and only what
            // was typed meanwhile is at stake.
            if (!HoldsTypedText(book)) return {};
        } else {
            Save(book, false);
            pages_.Flush();
            pages_.WriteWaitingSettings();
            if (pages_.InStep(book)) {
                if (!takenIn_.empty()) TakeInLeftovers(book);
                return {};
            }
        }
        if (now_() >= deadline) break;
        sleep_(std::chrono::milliseconds(100));
    }
    FileError reason = Problem();
    if (reason == FileError::None) reason = pages_.Unsettled() ? FileError::Changed : FileError::Other;
    return {false, reason};
}

bool NoteFile::WriteRecovery(PageBook& book) {
    const StoredPages stored = pages_.Encode(book);
    const KeyChange changes[] = {{keys::kContent, stored.content},
                                 {keys::kPageCount, stored.count},
                                 {keys::kEscapedPages, ValueOrNone(stored.escaped)},
                                 {keys::kPageVersions, ValueOrNone(stored.versions)}};
    for (const std::filesystem::path& place : recoveryPlaces_) {
        // A recovery file not taken in yet (the note could not read its file since) is never
        // written over: the next free name is used.
        std::filesystem::path target = recoveryWritten_.value_or(place);
        for (int n = 2; !recoveryWritten_ && files_.Stamp(target).exists && n < 1000; ++n)
            target = place.parent_path() / (place.stem().u8string() + u8"-" +
                                            std::u8string(reinterpret_cast<const char8_t*>(std::to_string(n).c_str())) +
                                            place.extension().u8string());
        files_.CreateFolder(target.parent_path());
        ConfigStore recovery(target, files_, codec_);
        if (recovery.ReplaceKeys(keys::kContentSection, changes) == FileError::None) {
            recoveryWritten_ = target;
            return true;
        }
    }
    return false;
}

void NoteFile::DropRecovery() {
    if (recoveryWritten_) files_.Remove(*recoveryWritten_);
    recoveryWritten_.reset();
}

std::vector<std::filesystem::path> NoteFile::ConflictCopies() const {
    std::vector<std::filesystem::path> found;
    const std::u8string own = path_.filename().u8string();
    const std::u8string stem = path_.stem().u8string();
    for (const std::filesystem::path& entry : files_.List(path_.parent_path())) {
        const std::u8string name = entry.filename().u8string();
        if (name != own && StartsWith(name, stem) && EndsWithIni(name)) found.push_back(entry);
    }
    for (const std::filesystem::path& place : recoveryPlaces_) {
        const std::u8string stem = place.stem().u8string();
        for (const std::filesystem::path& entry : files_.List(place.parent_path())) {
            const std::u8string name = entry.filename().u8string();
            if (StartsWith(name, stem) && EndsWithIni(name) && entry != recoveryWritten_) found.push_back(entry);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Reads another copy of the note's pages and merges them in; false when it does not read as a
// note, or looks unfinished (a sync engine still writing it: the next look).
bool NoteFile::TakeIn(const std::filesystem::path& copy, PageBook& book) {
    ConfigStore other(copy, files_, codec_);
    StoredPages stored;
    if (ReadStoredPages(other, stored) != FileError::None || stored.content.empty()) return false;
    if (LooksUnfinished(stored, true)) return false;
    return pages_.MergeIn(stored, book);
}

void NoteFile::KeepInHistory(const std::filesystem::path& copy) {
    const std::filesystem::path folder = HistoryFolder();
    files_.CreateFolder(folder);
    std::filesystem::path target = folder / copy.filename();
    for (int n = 2; files_.Stamp(target).exists && n < 1000; ++n)
        target = folder / (copy.stem().u8string() + u8" (" +
                           std::u8string(reinterpret_cast<const char8_t*>(std::to_string(n).c_str())) + u8")" +
                           copy.extension().u8string());
    files_.Move(copy, target);
}

// Conflict copies a sync engine left beside the note and recovery files of an exit that could
// not save are merged in; once the note file holds them, they move into the history folder
// (never deleted unread).
void NoteFile::TakeInLeftovers(PageBook& book) {
    lastLook_ = now_();
    if (pages_.Waiting()) return;
    bool merged = false;
    for (const std::filesystem::path& copy : ConflictCopies()) {
        if (std::find(takenIn_.begin(), takenIn_.end(), copy) != takenIn_.end()) continue;
        if (!TakeIn(copy, book)) continue;
        takenIn_.push_back(copy);
        merged = true;
    }
    if (takenIn_.empty()) return;
    if (merged) Save(book, true);
    pages_.Flush();
    if (!pages_.InStep(book)) return; // kept beside the note until a save takes them
    for (const std::filesystem::path& copy : takenIn_)
        KeepInHistory(copy);
    takenIn_.clear();
}

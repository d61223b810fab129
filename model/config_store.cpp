#include "model/config_store.h"

#include "model/ini_document.h"
#include "model/text_codec.h"

#include <algorithm>

ConfigStore::ConfigStore(std::filesystem::path path, FileSystem& files, const TextCodec& codec)
    : path_(std::move(path)), target_(files.FinalPath(path_)), files_(files), codec_(codec) {}

const std::string* ConfigStore::WaitingValue(std::string_view section, std::string_view key) const {
    for (const Waiting& w : waiting_)
        if (ProfileNamesEqual(w.section, section) && ProfileNamesEqual(w.key, key)) return &w.value;
    return nullptr;
}

std::string ConfigStore::Read(std::string_view section, std::string_view key) {
    std::lock_guard lock(mutex_);
    if (const std::string* value = WaitingValue(section, key)) return *value;
    std::string bytes;
    FileError error = files_.ReadAll(path_, bytes);
    auto remembered = std::pair{std::string(section), std::string(key)};
    if (error != FileError::None && error != FileError::NotFound) {
        auto last = lastRead_.find(remembered);
        return last != lastRead_.end() ? last->second : std::string();
    }
    std::string value = IniDocument::Parse(bytes, codec_).Get(section, key).value_or(std::string());
    lastRead_[std::move(remembered)] = value;
    return value;
}

FileError ConfigStore::ReadKeys(std::string_view section, std::span<const std::string_view> keys,
                                std::vector<std::optional<std::string>>& values, bool remember) {
    std::lock_guard lock(mutex_);
    values.clear();
    std::string bytes;
    FileError error = files_.ReadAll(path_, bytes);
    if (error != FileError::None && error != FileError::NotFound) return error;
    IniDocument doc = IniDocument::Parse(bytes, codec_);
    for (std::string_view key : keys) {
        const std::string* waiting = WaitingValue(section, key);
        values.push_back(waiting ? std::optional<std::string>(*waiting) : doc.Get(section, key));
        if (remember) lastRead_[{std::string(section), std::string(key)}] = values.back().value_or(std::string());
    }
    return error;
}

FileError ConfigStore::ReadKeysExact(std::string_view section, std::span<const std::string_view> keys,
                                     std::vector<std::optional<std::string>>& values, bool& utf8) {
    std::lock_guard lock(mutex_);
    values.clear();
    utf8 = false;
    std::string bytes;
    FileError error = files_.ReadAll(path_, bytes);
    if (error != FileError::None && error != FileError::NotFound) return error;
    IniDocument doc = IniDocument::Parse(bytes, codec_);
    utf8 = doc.Unicode();
    for (std::string_view key : keys) {
        const std::string* waiting = WaitingValue(section, key);
        if (!waiting)
            values.push_back(doc.GetExact(section, key));
        else
            values.push_back(utf8 ? Utf16ToUtf8(codec_.FromAnsi(*waiting)) : *waiting);
    }
    return error;
}

bool ConfigStore::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    // Kept until it is in the file: a locked or read-only file must not lose the change.
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return ProfileNamesEqual(w.section, section) && ProfileNamesEqual(w.key, key);
    });
    if (it != waiting_.end())
        it->value = value;
    else
        waiting_.push_back({std::string(section), std::string(key), std::string(value)});
    lastRead_[{std::string(section), std::string(key)}] = std::string(value);
    return ReplaceLocked(section, {}) == FileError::None;
}

FileError ConfigStore::WritePending() {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return FileError::None;
    return ReplaceLocked({}, {});
}

std::optional<std::string> ConfigStore::Remembered(std::string_view section, std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = lastRead_.find({std::string(section), std::string(key)});
    return it == lastRead_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

FileError ConfigStore::PendingError() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty() ? FileError::None : waitingError_;
}

FileError ConfigStore::ReplaceKeys(std::string_view section, std::span<const KeyChange> changes,
                                   const std::function<bool(const IniDocument&)>& unchanged) {
    std::lock_guard lock(mutex_);
    return ReplaceLocked(section, changes, unchanged, true);
}

FileStamp ConfigStore::Stamp() {
    std::filesystem::path target;
    {
        std::lock_guard lock(targetMutex_);
        target = target_;
    }
    return files_.Stamp(target);
}

// A sync client that moves its copy over the file while a page write is under way (up to half
// a second for a long note) must not be written over: the file is looked at once more right
// before the move, and when it is no longer the one read, the write starts again from it.
constexpr int kReplaceAttempts = 3;

FileError ConfigStore::ReplaceLocked(std::string_view section, std::span<const KeyChange> changes,
                                     const std::function<bool(const IniDocument&)>& unchanged, bool toAnsi) {
    // A file that is a link (into a synced folder, say) stays one: the new file is made beside
    // the file the link ends at and moved over that one.  Looked up at every write, since the
    // link may be changed to point elsewhere meanwhile.
    const std::filesystem::path target = files_.FinalPath(path_);
    {
        std::lock_guard lock(targetMutex_);
        target_ = target;
    }
    std::filesystem::path temp = target;
    temp += ".tmp";

    FileError error = FileError::None;
    for (int attempt = 1;; ++attempt) {
        // The stamp is taken before the read: a change between the two shows as a changed stamp.
        const FileStamp read = files_.Stamp(target);
        // Start from what the file holds now: an unreadable file (locked, say) must not be
        // replaced by one that lacks its other sections.
        std::string bytes;
        error = files_.ReadAll(target, bytes);
        if (error != FileError::None && error != FileError::NotFound) break;
        IniDocument doc = IniDocument::Parse(bytes, codec_);
        bytes = {};
        if (unchanged && !unchanged(doc)) {
            error = FileError::Changed;
            break;
        }
        // The pages go in in the program's own form, so the file they go into takes it too: one
        // section of each name, in one encoding.  A settings write leaves the encoding alone,
        // and with it every character of pages it does not touch.
        if (toAnsi) doc.ConvertToAnsi();
        for (const Waiting& w : waiting_)
            doc.Set(w.section, w.key, w.value);
        for (const KeyChange& change : changes) {
            if (change.value)
                doc.Set(section, change.key, *change.value);
            else
                doc.Remove(section, change.key);
        }
        const std::string contents = doc.Serialize();
        doc = {};

        error = files_.CreateTemp(temp);
        if (error != FileError::None) break;
        error = files_.Write(contents);
        if (error == FileError::None) error = files_.Flush();
        const FileError closed = files_.Close();
        if (error == FileError::None) error = closed;
        if (error == FileError::None) {
            // The last look: one stat, so that only microseconds pass between it and the move.
            if (files_.Stamp(target) == read) {
                error = files_.Replace(temp, target);
                if (error != FileError::None) files_.Remove(temp);
                break;
            }
            error = FileError::Changed;
        }
        files_.Remove(temp);
        if (error != FileError::Changed || attempt == kReplaceAttempts) break;
    }
    if (error == FileError::None) waiting_.clear();
    // A guard that failed says nothing about whether settings can be written.
    if (error != FileError::Changed) waitingError_ = error;
    return error;
}

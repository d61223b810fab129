#pragma once
// The configuration file: read one key, write one key.  Every read goes to the file; every
// write replaces the whole file atomically (a complete new file beside it, flushed, then moved
// over it), so a kill or power loss at any instant leaves the old file or the new one.  When
// the path is a symbolic link, "the file" is the one the link ends at, and the link stays.
//
// A file that exists but cannot be read (another program holds it, access denied, an I/O
// error) is never replaced: nothing is known of its other keys.  Settings written meanwhile
// are kept in memory and go into the file with the next write that succeeds.
#include "model/file_system.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniDocument;
class TextCodec;

// The small profile interface the rest of the program talks to.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // A missing file, section or key reads as the empty text.  While the file cannot be read,
    // a key reads as it last did (or as written since).
    virtual std::string Read(std::string_view section, std::string_view key) = 0;
    // False when the file could not be written yet; the value is kept and written later.
    virtual bool Write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

struct KeyChange {
    std::string_view key;
    std::optional<std::string_view> value; // nullopt removes the key
};

class ConfigStore final : public ProfileStore {
public:
    ConfigStore(std::filesystem::path path, FileSystem& files, const TextCodec& codec);

    std::string Read(std::string_view section, std::string_view key) override;
    bool Write(std::string_view section, std::string_view key, std::string_view value) override;

    // Several keys of one section from one read of the file.  None: values holds each key's
    // value, nullopt where the key or the section is missing.  NotFound: there is no file and
    // every value is nullopt.  Any other error: the file could not be read; values is empty.
    // With remember, the values are kept for Remembered (settings; not the pages).
    FileError ReadKeys(std::string_view section, std::span<const std::string_view> keys,
                       std::vector<std::optional<std::string>>& values, bool remember = false);
    // The same, with each value as the file holds it, never through the code page: UTF-8 when
    // the file is UTF-8 or UTF-16 (utf8 is then true), ANSI bytes otherwise.  For the pages,
    // which must keep every character another editor put there.
    FileError ReadKeysExact(std::string_view section, std::span<const std::string_view> keys,
                            std::vector<std::optional<std::string>>& values, bool& utf8);

    // Several keys of one section in one atomic replace (the pages and their count belong
    // together), with any settings still waiting to be written.  Safe to call from the page
    // writer thread while the window thread writes settings: the read-modify-replace of the
    // file is one step at a time.  With `unchanged`, the file as read just before the replace
    // must pass it or nothing is written and the result is Changed: what another program wrote
    // there is never replaced unseen.  Right before the move the file's stamp is compared with
    // the one taken when it was read; when another program replaced or changed the file
    // meanwhile, the write starts again from what the file holds now (guard, changes, new
    // file), and gives up as Changed after three tries.  Settings writes do the same.  A file
    // in UTF-8 or UTF-16 is written back whole in the ANSI code page (the values given are
    // ANSI); a settings write keeps the file's encoding.
    FileError ReplaceKeys(std::string_view section, std::span<const KeyChange> changes,
                          const std::function<bool(const IniDocument&)>& unchanged = {});

    // Settings that could not be written yet: tries again.  None when nothing is left waiting.
    FileError WritePending();
    // Why the settings written last are not in the file; None when none are waiting.
    FileError PendingError() const;

    // A key's value as this program last read or wrote it (no file access); nullopt when it
    // has not read or written that key.  Tells a change another program made from one's own.
    std::optional<std::string> Remembered(std::string_view section, std::string_view key) const;

    // The stamp of the file the path finally names (as of the last write, or construction):
    // a link's own stamp does not change when its file does.
    FileStamp Stamp();
    const std::filesystem::path& Path() const { return path_; }

private:
    struct Waiting {
        std::string section;
        std::string key;
        std::string value;
    };
    FileError ReplaceLocked(std::string_view section, std::span<const KeyChange> changes,
                            const std::function<bool(const IniDocument&)>& unchanged = {}, bool toAnsi = false);
    const std::string* WaitingValue(std::string_view section, std::string_view key) const;

    std::filesystem::path path_;
    std::filesystem::path target_; // FinalPath(path_) as last looked up
    std::mutex targetMutex_;       // for target_ alone: Stamp must not wait for a write
    FileSystem& files_;
    const TextCodec& codec_;
    std::vector<Waiting> waiting_;                                        // written, not yet in the file
    FileError waitingError_ = FileError::None;                            // why they are not
    std::map<std::pair<std::string, std::string>, std::string> lastRead_; // each key as last read
    mutable std::mutex mutex_;
};

// The configuration store's file access over Win32.  The replace is MoveFileExW with
// replace-existing and write-through: one step, unlike ReplaceFileW, which Wine does as two renames.
#include "model/file_system.h"
#include "platform/unique.h"

namespace {
FileError FromLastError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return FileError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileError::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileError::Locked;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileError::DiskFull;
    default: return FileError::Other;
    }
}

FileError LastFileError() {
    return FromLastError(GetLastError());
}

class WinFileSystem final : public FileSystem {
public:
    FileError ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        bytes.clear();
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return LastFileError();
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size)) return LastFileError();
        bytes.reserve(static_cast<size_t>(size.QuadPart));
        char buffer[1 << 16];
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return LastFileError();
            if (read == 0) break;
            bytes.append(buffer, read);
        }
        // Fewer bytes than the file holds is a failed read, not a shorter note.
        if (bytes.size() < static_cast<uint64_t>(size.QuadPart)) {
            bytes.clear();
            return FileError::Other;
        }
        return FileError::None;
    }

    FileStamp Stamp(const std::filesystem::path& path) override {
        // A handle that asks for no access and shares everything: another program may read,
        // write, rename or delete the file meanwhile.  Its file index tells a file moved over
        // this one (what sync clients do) even when size and time stamp come out the same; the
        // creation time would not, as NTFS gives a name re-created within seconds its old one.
        UniqueFile file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || !GetFileInformationByHandle(file.get(), &info)) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
            return {true, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                    static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                         data.ftLastWriteTime.dwLowDateTime),
                    0};
        }
        return {true, (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                static_cast<int64_t>((uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                     info.ftLastWriteTime.dwLowDateTime),
                ((uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) ^
                    (uint64_t{info.dwVolumeSerialNumber} << 48)};
    }

    FileError CreateTemp(const std::filesystem::path& temp) override {
        Close();
        file_.reset(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file_ ? FileError::None : LastFileError();
    }

    FileError Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr)) return LastFileError();
            if (written == 0) return FileError::DiskFull;
            bytes.remove_prefix(written);
        }
        return FileError::None;
    }

    FileError Flush() override { return FlushFileBuffers(file_.get()) ? FileError::None : LastFileError(); }

    // Closed here rather than by the owner, because a failed close (a write the cache could not
    // complete) is a failed save.
    FileError Close() override {
        if (!file_) return FileError::None;
        return CloseHandle(file_.release()) ? FileError::None : LastFileError();
    }

    FileError Replace(const std::filesystem::path& temp, const std::filesystem::path& target) override {
        // Windows refuses to move over a read-only file; Wine's rename does not, so ask first:
        // a file the user made read-only stays as it is.
        DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return FileError::AccessDenied;
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return FileError::None;
        return LastFileError();
    }

    void Remove(const std::filesystem::path& path) override { DeleteFileW(path.c_str()); }

    // The system resolves symbolic links and junctions on opening; the handle names the file
    // they end at.  No access is asked and every kind of sharing allowed, so that a program
    // holding the file is not disturbed, and the handle is closed before anything moves.
    std::filesystem::path FinalPath(const std::filesystem::path& path) override {
        UniqueFile file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file) return path;
        std::wstring name(MAX_PATH, L'\0');
        DWORD length = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length >= name.size()) { // too small: length is the size needed
            name.resize(length);
            length = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }
        if (length == 0 || length >= name.size()) return path;
        name.resize(length);
        if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
        if (name.starts_with(L"\\\\?\\")) return name.substr(4);
        return name;
    }

private:
    UniqueFile file_; // the temp file being written
};
} // namespace

FileSystem& RealFileSystem() {
    static WinFileSystem fileSystem;
    return fileSystem;
}

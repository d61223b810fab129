// The file seam over POSIX, for the native build and its tests.
#include "model/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Maps errno to the seam's error kinds; any errno not listed here becomes Other.
FileError FromErrno(int error) {
    switch (error) {
    case ENOENT: return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FileError::AccessDenied;
    case ENOSPC:
    case EDQUOT: return FileError::DiskFull;
    case EBUSY:
    case ETXTBSY: return FileError::Locked;
    default: return FileError::Other;
    }
}

// Holds at most one open temporary file in fd_. CreateTemp opens it, Write and Flush act on it,
// Close releases it, and Replace then moves the temp over the target.
class PosixFileSystem final : public FileSystem {
public:
    FileError ReadAll(const std::filesystem::path& path, std::string& bytes) override {
        // Cleared first, so every failure leaves bytes empty.
        bytes.clear();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return FromErrno(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // errno is saved before close, which may overwrite it.
            int error = errno;
            ::close(fd);
            return FromErrno(error);
        }
        // Reads 64 KiB at a time until read returns 0; EINTR retries the same read.
        char buffer[1 << 16];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                int error = errno;
                ::close(fd);
                return FromErrno(error);
            }
            if (n == 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        // Fewer bytes than the file holds is a failed read, not a shorter note.
        if (S_ISREG(st.st_mode) && bytes.size() < static_cast<uint64_t>(st.st_size)) {
            bytes.clear();
            return FileError::Other;
        }
        return FileError::None;
    }

    FileStamp Stamp(const std::filesystem::path& path) override {
        struct stat st {};
        // A file that cannot be stat'ed gives a default stamp.
        if (::stat(path.c_str(), &st) != 0) return {};
        // The modification time is given in nanoseconds: 2 s and 5 ns give 2000000005.
        return {true, static_cast<uint64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                static_cast<uint64_t>(st.st_ino)};
    }

    FileError CreateTemp(const std::filesystem::path& temp) override {
        // A temp still open from an earlier sequence is closed first.
        if (fd_ >= 0) ::close(fd_);
        // O_TRUNC empties a temp left over from an earlier failed save; the umask narrows mode
        // 0644 further.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return fd_ < 0 ? FromErrno(errno) : FileError::None;
    }

    FileError Write(std::string_view bytes) override {
        // write may take fewer bytes than it was given, so the loop goes on with the rest and
        // retries on EINTR.
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return FromErrno(errno);
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return FileError::None;
    }

    // fsync puts the temp's data on disk before Replace renames it.
    FileError Flush() override { return ::fsync(fd_) == 0 ? FileError::None : FromErrno(errno); }

    FileError Close() override {
        int fd = fd_;
        // fd_ is cleared before close, so the destructor never closes it again; Close with no open
        // temp fails with EBADF, which becomes Other.
        fd_ = -1;
        return ::close(fd) == 0 ? FileError::None : FromErrno(errno);
    }

    FileError Replace(const std::filesystem::path& temp, const std::filesystem::path& target) override {
        // A read-only target is refused, as Windows refuses to move over one.
        if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return FileError::AccessDenied;
        // rename replaces the target in one step, so a reader sees either the old file or the new
        // one.
        if (::rename(temp.c_str(), target.c_str()) != 0) return FromErrno(errno);
        // Make the rename itself durable.
        int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return FileError::None;
    }

    // Errors are ignored.
    void Remove(const std::filesystem::path& path) override { ::unlink(path.c_str()); }

    // Link by link rather than realpath(), so that a link to a file that does not exist yet
    // still gives where the file is to be.
    std::filesystem::path FinalPath(const std::filesystem::path& path) override {
        std::filesystem::path current = path;
        for (int hop = 0; hop < 40; ++hop) { // as many as the kernel follows (ELOOP)
            std::error_code error;
            // A path that is not a link, or that cannot be examined, is the answer.
            if (!std::filesystem::is_symlink(current, error)) return current;
            std::filesystem::path next = std::filesystem::read_symlink(current, error);
            if (error) return current;
            // A relative link is resolved against the directory that holds the link.
            current = next.is_absolute() ? next : current.parent_path() / next;
        }
        return path; // a loop of links
    }

    ~PosixFileSystem() override {
        // Closes a temp that Close never released.
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};
} // namespace

FileSystem& RealFileSystem() {
    // One instance for the whole program, so all callers share its fd_.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

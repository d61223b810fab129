/*
 * Lists, moves and creates folders through std::filesystem with error codes, so that no call
 * throws: a failure gives a shorter list, a FileError or nothing.
 */
#include "model/file_system.h"

#include <system_error>

std::vector<std::filesystem::path> FileSystem::List(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Stops at the first error and keeps the files listed so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path());
    return files;
}

FileError FileSystem::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    // rename would replace an existing target, so a target already there gives Other.
    if (std::filesystem::exists(to, error)) return FileError::Other;
    std::filesystem::rename(from, to, error);
    if (!error) return FileError::None;
    return error == std::errc::permission_denied ? FileError::AccessDenied : FileError::Other;
}

void FileSystem::CreateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
}

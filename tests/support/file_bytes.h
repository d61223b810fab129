#pragma once
// Whole files as bytes, for tests that compare configuration files exactly.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file without its 页版本 line (each page's identity and history, random for pages made
// here): what the tests of the plain layout compare.
inline std::string NoteBytes(const std::filesystem::path& path) {
    std::string bytes = ReadBytes(path);
    const std::string key = "\r\n\xd2\xb3\xb0\xe6\xb1\xbe=";
    if (size_t at = bytes.find(key); at != std::string::npos) bytes.erase(at, bytes.find("\r\n", at + 2) - at);
    return bytes;
}
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

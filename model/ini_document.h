#pragma once
// An INI file held as its lines, read the way the Windows private-profile functions read one
// (names matched case-insensitively, spaces around names and values trimmed, one pair of
// surrounding quotes stripped from values, CR, LF or CRLF line ends, ';' lines are comments,
// only the first section of a name counts) and edited one key at a time, leaving every other
// line byte for byte as it was.  Names and values are given and returned in the ANSI code page
// (GBK bytes); a file another editor saved in UTF-8 or UTF-16 is held as UTF-8 and converted
// at the edges, so that nothing in it passes through the code page unless asked to.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TextCodec;

// How a configuration file is encoded.  The program writes Ansi; the others come from editors
// (Notepad on Windows 10 and 11 saves UTF-8 without a byte-order mark).
enum class FileEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// The encoding of a file's bytes: a byte-order mark says it; otherwise UTF-8 when the bytes
// are valid UTF-8 and not plausibly GBK, else Ansi (see docs/file-format.md).
FileEncoding DetectEncoding(std::string_view bytes);

class IniDocument {
public:
    static IniDocument Parse(std::string_view bytes, const TextCodec& codec);

    FileEncoding Encoding() const { return encoding_; }
    // Whether the lines are held as UTF-8 (a UTF-8 or UTF-16 file).
    bool Unicode() const { return encoding_ != FileEncoding::Ansi; }

    // The value as the profile reader returns it, in the ANSI code page (characters it lacks
    // become '?'); nullopt when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The same value as the document holds it: UTF-8 when Unicode(), else ANSI bytes.
    std::optional<std::string> GetExact(std::string_view section, std::string_view key) const;

    // Replaces the first such key's line with key=value, or adds the key at the end of its
    // section, or adds the section at the end of the file.  The value is ANSI.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key from the section that is read, every copy of it.
    void Remove(std::string_view section, std::string_view key);

    // Turns a UTF-8 or UTF-16 document into the program's own form: every line in the ANSI
    // code page (characters it lacks become '?'), CR LF line ends.  An Ansi one is left as it is.
    void ConvertToAnsi();

    // The file's bytes, in Encoding().
    std::string Serialize() const;

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", "\r" or "" for an unterminated last line
    };
    struct Found {
        size_t line = 0;
        size_t valueStart = 0; // offset of the value in the line
        bool hasValue = false;
    };

    std::optional<Found> FindKey(std::string_view section, std::string_view key) const;
    // The lines after the header of the first section of that name, up to the next header.
    std::optional<std::pair<size_t, size_t>> SectionLines(std::string_view section) const;

    // A name or value given in ANSI, as the lines hold it.
    std::string Held(std::string_view ansi) const;

    std::vector<Line> lines_;
    FileEncoding encoding_ = FileEncoding::Ansi;
    const TextCodec* codec_ = nullptr; // set by Parse; only needed while Unicode()
};

// Case-insensitive comparison of ASCII letters in single-byte characters only; the trail
// byte of a two-byte character is never folded, so distinct GBK characters stay distinct.
bool ProfileNamesEqual(std::string_view a, std::string_view b);

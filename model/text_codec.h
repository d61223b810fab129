#pragma once
// Conversion between the UTF-16 text of the page editors and the ANSI code page (GBK on the
// target systems) of the configuration file.  Windows uses the system code page; the native
// build and its tests use GBK through iconv.
#include <optional>
#include <string>
#include <string_view>

class TextCodec {
public:
    virtual ~TextCodec() = default;
    // Nullopt when a character has no exact form in the code page (no best-fit guesses).
    virtual std::optional<std::string> ToAnsiExact(std::u16string_view text) const = 0;
    // Unrepresentable characters become '?'.
    virtual std::string ToAnsi(std::u16string_view text) const = 0;
    virtual std::u16string FromAnsi(std::string_view bytes) const = 0;
    // Whether the byte starts a two-byte character of the code page (0x81..0xFE in GBK; the
    // euro sign 0x80 stands alone).
    virtual bool IsLeadByte(unsigned char byte) const = 0;
};

// The system's ANSI code page on Windows; GBK natively.
const TextCodec& SystemCodec();

// UTF-8 to UTF-16, for configuration files other editors saved in UTF-8 or UTF-16, and the
// page values read from them.  Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// What a run of bytes is as UTF-8: valid throughout (shortest forms, no surrogates, nothing
// beyond U+10FFFF), and the length of its longest sequence (1: pure ASCII).
struct Utf8Scan {
    bool valid = true;
    int longest = 1;
};
Utf8Scan ScanUtf8(std::string_view bytes);

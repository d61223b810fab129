#include "model/ini_document.h"

#include "model/text_codec.h"
#include "model/text_services.h"

namespace {
// 0x1A is the old end-of-file mark, which the profile reader treats as white space.
bool IsProfileSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsProfileSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsProfileSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        out[i] = static_cast<char16_t>(lo | hi << 8);
    }
    return out;
}

std::string Utf16ToBytes(std::u16string_view text, bool bigEndian) {
    std::string out(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        out[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(text[i] >> 8);
    }
    return out;
}

// Names in UTF-8 match with ASCII letters folded; bytes of multi-byte characters (all 0x80 or
// above) are compared as they are.
bool Utf8NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A section header is '[' after leading space; its name runs to the first ']' (anything after
// it on the line is ignored) or, when there is none, to the end of the line.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() != '[') return std::nullopt;
    s.remove_prefix(1);
    return Trim(s.substr(0, s.find(']')));
}

// A line whose first non-blank character is ';' is a comment: never a key, and kept as it is.
bool IsComment(std::string_view line) {
    std::string_view s = Trim(line);
    return !s.empty() && s.front() == ';';
}

// Holds a key: not blank, not a comment, not a header.  A line without '=' is a key without
// a value, as the profile functions take it.
bool IsKeyLine(std::string_view line) {
    return !Trim(line).empty() && !IsComment(line) && !SectionName(line);
}
} // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (StartsTwoByteCharacter(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i] || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

FileEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return FileEncoding::Utf8Bom;
    if (bytes.substr(0, 2) == "\xFF\xFE") return FileEncoding::Utf16LE;
    if (bytes.substr(0, 2) == "\xFE\xFF") return FileEncoding::Utf16BE;
    // Pure ASCII reads the same either way, and a file the program wrote (with the GBK names
    // of its sections) is never valid UTF-8.  Two-byte sequences alone are GBK read wrongly
    // far more often than UTF-8: every one of them is also a GBK character (目录 is C4 BF C2 BC,
    // which UTF-8 reads as "Ŀ¼"), and a UTF-8 file of this note holds three-byte characters, if
    // only in the names of its sections.  Read as GBK, such a file keeps its bytes anyway.
    const Utf8Scan scan = ScanUtf8(bytes);
    return scan.valid && scan.longest >= 3 ? FileEncoding::Utf8 : FileEncoding::Ansi;
}

IniDocument IniDocument::Parse(std::string_view bytes, const TextCodec& codec) {
    IniDocument doc;
    doc.codec_ = &codec;
    doc.encoding_ = DetectEncoding(bytes);
    std::string converted; // the lines of a UTF-16 file, as UTF-8
    switch (doc.encoding_) {
    case FileEncoding::Ansi:
    case FileEncoding::Utf8: break;
    case FileEncoding::Utf8Bom: bytes.remove_prefix(3); break;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        converted = Utf16ToUtf8(Utf16FromBytes(bytes.substr(2), doc.encoding_ == FileEncoding::Utf16BE));
        bytes = converted;
        break;
    }

    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            doc.lines_.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        size_t endLength = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        doc.lines_.push_back(
            {std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, endLength))});
        start = end + endLength;
    }
    return doc;
}

std::optional<IniDocument::Found> IniDocument::FindKey(std::string_view section, std::string_view key) const {
    // Names are looked up without their surrounding spaces, as the profile functions do.  Only
    // the first section of a name counts: a later one of the same name is never read.
    const std::string heldKey = Held(Trim(key));
    auto range = SectionLines(section);
    if (!range) return std::nullopt;
    for (size_t i = range->first; i < range->second; ++i) {
        std::string_view text = lines_[i].text;
        if (!IsKeyLine(text)) continue;
        size_t equals = text.find('=');
        std::string_view name = Trim(equals == std::string_view::npos ? text : text.substr(0, equals));
        if (name.empty() || !(Unicode() ? Utf8NamesEqual(name, heldKey) : ProfileNamesEqual(name, heldKey))) continue;
        return Found{i, equals == std::string_view::npos ? text.size() : equals + 1, equals != std::string_view::npos};
    }
    return std::nullopt;
}

std::optional<std::pair<size_t, size_t>> IniDocument::SectionLines(std::string_view section) const {
    const std::string held = Held(Trim(section));
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i].text);
        if (!name || !(Unicode() ? Utf8NamesEqual(*name, held) : ProfileNamesEqual(*name, held))) continue;
        size_t end = i + 1;
        while (end < lines_.size() && !SectionName(lines_[end].text))
            ++end;
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

std::string IniDocument::Held(std::string_view ansi) const {
    return Unicode() ? Utf16ToUtf8(codec_->FromAnsi(ansi)) : std::string(ansi);
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    auto value = GetExact(section, key);
    if (value && Unicode()) return codec_->ToAnsi(Utf8ToUtf16(*value));
    return value;
}

std::optional<std::string> IniDocument::GetExact(std::string_view section, std::string_view key) const {
    auto found = FindKey(section, key);
    if (!found) return std::nullopt;
    if (!found->hasValue) return std::string();
    std::string_view value = Trim(std::string_view(lines_[found->line].text).substr(found->valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (auto found = FindKey(section, key)) {
        Line& line = lines_[found->line];
        std::string_view text = line.text;
        std::string name(Trim(found->hasValue ? text.substr(0, found->valueStart - 1) : text));
        line.text = name + "=" + Held(value);
        if (line.end.empty()) line.end = "\r\n";
        return;
    }
    Line added{Held(key) + "=" + Held(value), "\r\n"};
    // A new key goes after the last key line of the first section of that name, ahead of the
    // comments and blank lines that end the section.
    if (auto range = SectionLines(section)) {
        size_t insertAt = range->first;
        for (size_t i = range->first; i < range->second; ++i)
            if (IsKeyLine(lines_[i].text)) insertAt = i + 1;
        Line& before = lines_[insertAt - 1];
        // A lone CR ends a line for this reader, not for every reader of the file: the new
        // line after it gets a whole line end in front of it.
        if (before.end.empty() || before.end == "\r") before.end = "\r\n";
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
    } else {
        if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = "\r\n";
        lines_.push_back({"[" + Held(section) + "]", "\r\n"});
        lines_.push_back(std::move(added));
    }
}

void IniDocument::Remove(std::string_view section, std::string_view key) {
    // Every copy goes: a later duplicate would otherwise become the one that is read.
    while (auto found = FindKey(section, key))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->line));
}

void IniDocument::ConvertToAnsi() {
    if (!Unicode()) return;
    for (Line& line : lines_) {
        line.text = codec_->ToAnsi(Utf8ToUtf16(line.text));
        if (!line.end.empty()) line.end = "\r\n";
    }
    encoding_ = FileEncoding::Ansi;
}

std::string IniDocument::Serialize() const {
    size_t size = 0;
    for (const Line& line : lines_)
        size += line.text.size() + line.end.size();
    std::string out;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    switch (encoding_) {
    case FileEncoding::Ansi:
    case FileEncoding::Utf8: return out;
    case FileEncoding::Utf8Bom: return "\xEF\xBB\xBF" + out;
    case FileEncoding::Utf16LE: return "\xFF\xFE" + Utf16ToBytes(Utf8ToUtf16(out), false);
    case FileEncoding::Utf16BE: return "\xFE\xFF" + Utf16ToBytes(Utf8ToUtf16(out), true);
    }
    return out;
}

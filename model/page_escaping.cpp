#include "model/page_escaping.h"

#include "model/page_book.h"
#include "model/page_merge.h"
#include "model/text_codec.h"
#include "model/text_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {
constexpr std::string_view kSeparator = "||";

// Whether the ANSI form of a page comes back unchanged from the plain stored form: no line
// break or other control byte (a tab is an ordinary character of the value), and splitting
// page + "||" gives back just the page (no "||" inside, no '|' at its end).  The first page
// also must not start with white space, which the profile reader trims from the start of the
// value.
bool StorableVerbatim(std::string_view bytes, bool firstPage) {
    if (firstPage && !bytes.empty() &&
        (bytes.front() == ' ' || bytes.front() == '\t' || bytes.substr(0, 2) == "\xA1\xA1"))
        return false;
    // Scanned the way the split scans: a byte of 0x80 or above takes the next one with it.
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
        if (c == '|' && (i + 1 == bytes.size() || bytes[i + 1] == '|')) return false;
        i += StartsTwoByteCharacter(c) ? 2 : 1;
    }
    // A lead byte at the very end would swallow the separator that follows it.
    return i == bytes.size();
}

void AppendUnit(std::string& out, char16_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

bool IsSpecial(char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x7F || c == u'\\' || c == u'|';
}

// A byte of 0x80 or above that is a character of its own (the euro sign 0x80 in code page 936)
// would be taken for the first half of a two-byte character when 内容 is split, swallowing the
// separator after it; such characters are written as codes.
bool HasLoneHighByte(std::string_view bytes, const TextCodec& codec) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (codec.IsLeadByte(c))
            ++i;
        else if (c >= 0x80)
            return true;
    }
    return false;
}

// CRC-32 (the zip polynomial) of a stored item: ties an entry of the escaped-page list to the
// item it was written for.
} // namespace

uint32_t ItemChecksum(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {
std::string ChecksumText(uint32_t crc) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, crc >>= 4)
        out[static_cast<size_t>(i)] = kHex[crc & 0xF];
    return out;
}

// One entry of the escaped-page list: "5:1A2B3C4D" (page and checksum of its item) or, as
// earlier versions wrote it, a bare "5".
struct EscapedEntry {
    int32_t page = 0;
    std::optional<uint32_t> checksum;
};

std::vector<EscapedEntry> ParsePageList(std::string_view text) {
    std::vector<EscapedEntry> entries;
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        size_t colon = item.find(':');
        std::string_view number = item.substr(0, colon);
        EscapedEntry entry;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), entry.page);
        bool valid = ec == std::errc() && end == number.data() + number.size() && entry.page >= 1;
        if (valid && colon != std::string_view::npos) {
            std::string_view hex = item.substr(colon + 1);
            uint32_t crc = 0;
            auto [hexEnd, hexEc] = std::from_chars(hex.data(), hex.data() + hex.size(), crc, 16);
            valid = hex.size() == 8 && hexEc == std::errc() && hexEnd == hex.data() + hex.size();
            entry.checksum = crc;
        }
        if (valid) entries.push_back(entry);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return entries;
}

// How the list names item `page` (1-based): not at all, as the item it was written for (or
// without saying what that was, as earlier versions wrote it), or as an item that has changed
// since.  In a UTF-8 file the checksum may be of the item as this program wrote it, in GBK,
// before an editor converted the file: the item's GBK form counts as well.
enum class Listing { No, Matches, Stale };
Listing ListingOf(const std::vector<EscapedEntry>& entries, int32_t page, std::string_view item, bool utf8,
                  const TextCodec& codec) {
    Listing listing = Listing::No;
    std::optional<std::optional<uint32_t>> ansiChecksum; // worked out once, when needed
    for (const EscapedEntry& entry : entries) {
        if (entry.page != page) continue;
        if (!entry.checksum || *entry.checksum == ItemChecksum(item)) return Listing::Matches;
        listing = Listing::Stale;
        if (!utf8) continue;
        if (!ansiChecksum) {
            auto ansi = codec.ToAnsiExact(Utf8ToUtf16(item));
            ansiChecksum = ansi ? std::optional<uint32_t>(ItemChecksum(*ansi)) : std::nullopt;
        }
        if (*ansiChecksum && **ansiChecksum == *entry.checksum) return Listing::Matches;
    }
    return listing;
}

// Whether a changed item is still an escaped page that someone edited by hand, rather than
// text another program put in its place: every backslash starts an escape the decoder knows
// (\\, \p, \r, \n, \t, \u and four hex digits), no control character other than a tab is
// in it raw, and it holds a line break as \r or \n, which is what made the page escaped in
// the first place and what a plain text rarely holds.
bool ReadsAsEscapedPage(std::string_view item, bool utf8, const TextCodec& codec) {
    bool lineBreak = false;
    for (size_t i = 0; i < item.size(); ++i) {
        const auto c = static_cast<unsigned char>(item[i]);
        if (!utf8 && codec.IsLeadByte(c) && i + 1 < item.size()) { // its trail byte may be a backslash
            ++i;
            continue;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
        if (c != '\\') continue;
        if (++i == item.size()) return false;
        switch (item[i]) {
        case '\\':
        case 'p':
        case 't': break;
        case 'r':
        case 'n': lineBreak = true; break;
        case 'u':
            if (item.size() - i <= 4 || !std::all_of(item.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                     item.begin() + static_cast<std::ptrdiff_t>(i) + 5, [](char h) {
                                                         return std::isxdigit(static_cast<unsigned char>(h)) != 0;
                                                     }))
                return false;
            i += 4;
            break;
        default: return false;
        }
    }
    return lineBreak;
}

// Whether item `page` is to be decoded: listed for what it is, or listed and changed since
// but still plainly an escaped page.  A list that another program left behind after rewriting
// 内容 thus decodes nothing that does not read as an escaped page.
bool ListedAsEscaped(const std::vector<EscapedEntry>& entries, int32_t page, std::string_view item, bool utf8,
                     const TextCodec& codec) {
    switch (ListingOf(entries, page, item, utf8, codec)) {
    case Listing::No: return false;
    case Listing::Matches: return true;
    case Listing::Stale: return ReadsAsEscapedPage(item, utf8, codec);
    }
    return false;
}

// The items of 内容.  In a UTF-8 value every '|' is a character of its own (no byte of a
// multi-byte sequence is below 0x80), so a plain search finds the separators.
std::vector<std::string_view> StoredItems(const StoredPages& stored) {
    if (!stored.utf8) return SplitOnSeparator(stored.content, kSeparator);
    std::vector<std::string_view> items;
    std::string_view rest = stored.content;
    for (size_t at; (at = rest.find(kSeparator)) != std::string_view::npos; rest.remove_prefix(at + kSeparator.size()))
        items.push_back(rest.substr(0, at));
    if (!rest.empty()) items.push_back(rest);
    return items;
}
} // namespace

std::string EscapePage(std::u16string_view text, const TextCodec& codec) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    // A leading space, tab or quote is written as a code so that nothing can trim or strip it.
    if (!text.empty() &&
        (text[0] == u' ' || text[0] == u'\x3000' || text[0] == u'"' || text[0] == u'\'' || text[0] == u'\t')) {
        if (text[0] == u'\t')
            out += "\\t";
        else
            AppendUnit(out, text[0]);
        i = 1;
    }
    while (i < text.size()) {
        char16_t c = text[i];
        if (IsSpecial(c)) {
            switch (c) {
            case u'\\': out += "\\\\"; break;
            case u'|': out += "\\p"; break;
            case u'\r': out += "\\r"; break;
            case u'\n': out += "\\n"; break;
            case u'\t': out += "\\t"; break;
            default: AppendUnit(out, c); break;
            }
            ++i;
            continue;
        }
        // A run of ordinary characters converts in one call; only a run holding a character the
        // code page lacks is taken apart.
        size_t end = i;
        while (end < text.size() && !IsSpecial(text[end]))
            ++end;
        std::u16string_view run = text.substr(i, end - i);
        if (auto bytes = codec.ToAnsiExact(run); bytes && !HasLoneHighByte(*bytes, codec)) {
            out += *bytes;
        } else {
            for (size_t k = 0; k < run.size(); ++k) {
                bool pair = run[k] >= 0xD800 && run[k] <= 0xDBFF && k + 1 < run.size() && run[k + 1] >= 0xDC00 &&
                            run[k + 1] <= 0xDFFF;
                std::u16string_view one = run.substr(k, pair ? 2 : 1);
                auto single = (one[0] >= 0xD800 && one[0] <= 0xDFFF) ? std::nullopt : codec.ToAnsiExact(one);
                if (single && !single->empty() && !HasLoneHighByte(*single, codec)) {
                    out += *single;
                } else {
                    for (char16_t unit : one)
                        AppendUnit(out, unit);
                }
                k += one.size() - 1;
            }
        }
        i = end;
    }
    return out;
}

std::u16string UnescapePage(std::string_view stored, const TextCodec& codec, bool utf8) {
    std::u16string out;
    std::string run; // plain bytes waiting to be converted
    auto flush = [&] {
        if (!run.empty()) out += utf8 ? Utf8ToUtf16(run) : codec.FromAnsi(run);
        run.clear();
    };
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // A GBK trail byte can be a backslash; no byte of a UTF-8 sequence can.
        if (!utf8 && codec.IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < stored.size()) {
            run += c;
            run += stored[++i];
            continue;
        }
        if (c != '\\' || i + 1 >= stored.size()) {
            run += c;
            continue;
        }
        char next = stored[i + 1];
        char16_t unit = 0;
        bool known = true;
        switch (next) {
        case '\\': unit = u'\\'; break;
        case 'p': unit = u'|'; break;
        case 'r': unit = u'\r'; break;
        case 'n': unit = u'\n'; break;
        case 't': unit = u'\t'; break;
        case 'u': {
            unsigned value = 0;
            auto [end, ec] =
                std::from_chars(stored.data() + i + 2, stored.data() + std::min(i + 6, stored.size()), value, 16);
            known = ec == std::errc() && end == stored.data() + i + 6;
            unit = static_cast<char16_t>(value);
            if (known) i += 4;
            break;
        }
        default: known = false; break;
        }
        if (!known) {
            run += c; // not an escape: keep the backslash as written
            continue;
        }
        flush();
        out += unit;
        ++i;
    }
    flush();
    return out;
}

namespace {
// One page as stored: its item in 内容, and whether it is escaped.
std::string EncodeItem(std::u16string_view text, bool firstPage, const TextCodec& codec, bool& escaped) {
    auto bytes = codec.ToAnsiExact(text);
    escaped = !bytes || !StorableVerbatim(*bytes, firstPage);
    return escaped ? EscapePage(text, codec) : std::move(*bytes);
}

void AppendEscapedEntry(std::string& list, int32_t page, std::string_view item) {
    if (!list.empty()) list += ',';
    list += IntToText(page) + ":" + ChecksumText(ItemChecksum(item));
}

} // namespace

StoredDigest DigestOf(const StoredPages& stored) {
    return {TextHash(stored.content), stored.count, stored.escaped, TextHash(stored.versions), stored.utf8};
}

StoredPages EncodePages(const PageBook& book, const TextCodec& codec, std::vector<uint64_t>* fingerprints,
                        std::vector<uint32_t>* checksums) {
    StoredPages stored;
    stored.count = IntToText(book.PageCount());
    if (fingerprints) fingerprints->clear();
    if (checksums) checksums->clear();
    for (int32_t k = 1; k <= book.PageCount(); ++k) {
        const std::u16string text = book.Editor(k).Text();
        if (fingerprints) fingerprints->push_back(PageHash(text));
        bool escaped = false;
        std::string item = EncodeItem(text, k == 1, codec, escaped);
        if (escaped) AppendEscapedEntry(stored.escaped, k, item);
        if (checksums) checksums->push_back(ItemChecksum(item));
        stored.content += item;
        stored.content += kSeparator;
    }
    return stored;
}

namespace {
// A positive count takes that many items (the surplus is dropped; a count beyond the items
// makes no empty pages of its own).  A count that is missing, zero, negative or not a number
// is damage, not an instruction to throw the text away: the items are the pages.
size_t PagesTaken(const StoredPages& stored, size_t items) {
    const int32_t count = TextToInt(stored.count);
    return count > 0 && static_cast<size_t>(count) < items ? static_cast<size_t>(count) : items;
}
} // namespace

std::vector<uint32_t> StoredItemChecksums(const StoredPages& stored) {
    auto items = StoredItems(stored);
    std::vector<uint32_t> checksums;
    const size_t total = PagesTaken(stored, items.size());
    for (size_t i = 0; i < total; ++i)
        checksums.push_back(ItemChecksum(items[i]));
    return checksums;
}

void ForEachStoredPage(const StoredPages& stored, const TextCodec& codec,
                       const std::function<void(std::u16string)>& visit) {
    auto items = StoredItems(stored);
    auto entries = ParsePageList(stored.escaped);
    const size_t total = PagesTaken(stored, items.size());
    if (total == 0) visit(std::u16string());
    for (size_t i = 0; i < total; ++i) {
        bool isEscaped = ListedAsEscaped(entries, static_cast<int32_t>(i + 1), items[i], stored.utf8, codec);
        if (isEscaped)
            visit(UnescapePage(items[i], codec, stored.utf8));
        else
            visit(stored.utf8 ? Utf8ToUtf16(items[i]) : codec.FromAnsi(items[i]));
    }
}

std::vector<std::u16string> StoredPageTexts(const StoredPages& stored, const TextCodec& codec) {
    std::vector<std::u16string> pages;
    ForEachStoredPage(stored, codec, [&pages](std::u16string text) { pages.push_back(std::move(text)); });
    return pages;
}

bool HoldsPages(const StoredPages& stored) {
    return !stored.content.empty() || !stored.count.empty();
}

// A sync client that writes in place leaves such a file for a moment.
bool LooksUnfinished(const StoredPages& stored, bool hadPages) {
    if (!HoldsPages(stored)) return hadPages; // 内容 gone where it was
    if (stored.count.empty() || stored.content.empty()) return true;
    if (stored.content.size() < kSeparator.size() ||
        stored.content.substr(stored.content.size() - kSeparator.size()) != kSeparator)
        return true;
    const int32_t count = TextToInt(stored.count);
    return count <= 0 || static_cast<size_t>(count) > StoredItems(stored).size();
}

#pragma once
// The stored form of a book in section 内容: the pages joined, each followed by "||", under
// 内容, their number under 总页数.  A page that the plain form cannot carry (a line break,
// "||", a character the ANSI code page lacks, leading white space on the first page, ...) is
// stored escaped and listed under 转义页 with a checksum of its item; see docs/file-format.md.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PageBook;
class TextCodec;

// The stored form of a book, as the three values of section 内容.
struct StoredPages {
    std::string content;  // 内容
    std::string count;    // 总页数
    std::string escaped;  // 转义页; empty when every page is verbatim
    std::string versions; // 页版本; empty in a file written without it
    // The values are UTF-8, as read from a file another editor saved in UTF-8 or UTF-16
    // (ConfigStore::ReadKeysExact); the program itself always writes ANSI.
    bool utf8 = false;
    bool operator==(const StoredPages&) const = default;
};

// Enough of the stored form of a book to tell whether the file still holds it, without
// keeping a copy of a long note: a fingerprint of 内容, and the two short values.
struct StoredDigest {
    uint64_t content = 0; // TextHash of 内容
    std::string count;
    std::string escaped;
    uint64_t versions = 0; // TextHash of 页版本
    bool utf8 = false;     // of StoredPages: the hash is of the UTF-8 value
    bool operator==(const StoredDigest&) const = default;
};

// With fingerprints, also the PageHash of every page, from the same reading of the texts; with
// checksums, the ItemChecksum of every page's item.  页版本 is left for the caller.
StoredPages EncodePages(const PageBook& book, const TextCodec& codec, std::vector<uint64_t>* fingerprints = nullptr,
                        std::vector<uint32_t>* checksums = nullptr);
StoredDigest DigestOf(const StoredPages& stored);
// The CRC-32 (zip) of a page's item as stored: ties 转义页 and 页版本 entries to their item.
uint32_t ItemChecksum(std::string_view item);
// The ItemChecksum of each item that StoredPageTexts takes as a page (none for a file without
// pages).
std::vector<uint32_t> StoredItemChecksums(const StoredPages& stored);
// The pages a stored book opens with: the decoded items as far as 总页数 reaches, at least one.
std::vector<std::u16string> StoredPageTexts(const StoredPages& stored, const TextCodec& codec);
// The same one page at a time, so that a long note is never held twice.
void ForEachStoredPage(const StoredPages& stored, const TextCodec& codec,
                       const std::function<void(std::u16string)>& visit);

// Whether stored pages look like a file another program is still writing, or left cut short:
// 内容 gone where the file had pages (hadPages), 内容 not ending in "||", 总页数 missing or
// counting more pages than 内容 holds.
bool LooksUnfinished(const StoredPages& stored, bool hadPages);
bool HoldsPages(const StoredPages& stored);

// One page in its escaped form and back; the escaped form holds no '|', no control
// character and no leading space, and only characters of the code page.  With utf8 the
// stored form is read as UTF-8 rather than ANSI (an escaped page a UTF-8 editor saved).
std::string EscapePage(std::u16string_view text, const TextCodec& codec);
std::u16string UnescapePage(std::string_view stored, const TextCodec& codec, bool utf8 = false);

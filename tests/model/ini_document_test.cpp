/*
 * Tests for how IniDocument parses, looks up, edits and writes back INI bytes. Most tests are
 * tables: each file is parsed through Doc, then Get is compared with an optional value, where
 * nullopt means the key is absent. The write tests call Set or Remove and compare Serialize byte
 * for byte with the expected file. They then parse that output again, so whatever is written must
 * read back the same way.
 */
#include "model/ini_document.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

namespace {

// Every test parses with SystemCodec, so bytes without a BOM are names in the system codepage. The
// UTF-8 BOM case expects its section and value back in that codec's bytes, not in UTF-8.
IniDocument Doc(std::string_view bytes) {
    return IniDocument::Parse(bytes, SystemCodec());
}

// A value of nullopt means Get must report nothing, while an empty string means the key is there
// with no value. "key without equals" and "missing key" check the two apart.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// Files as people and other programs leave them, read the way the profile functions read them.
TEST(IniDocument, ReadsHandMadeFilesLikeTheProfileReader) {
    // Cases built with the s suffix keep their embedded NUL bytes; a plain literal would turn into
    // a std::string that ends at the first \0.
    const ReadCase cases[] = {
        {"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
        {"names ignore ASCII case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
        {"spaces around names and values", "  [ s ]  \r\n  k  =   v w  \r\n", "s", "k", "v w"},
        {"tabs trimmed", "[s]\r\n\tk\t=\tv\t\r\n", "s", "k", "v"},
        {"double quotes stripped once", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k", "\"v\""},
        {"single quotes stripped", "[s]\r\nk='v'\r\n", "s", "k", "v"},
        {"unbalanced quote kept", "[s]\r\nk=\"v\r\n", "s", "k", "\"v"},
        {"lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
        {"LF only", "[s]\nk=v\nj=w\n", "s", "j", "w"},
        {"CR only", "[s]\rk=v\rj=w\r", "s", "j", "w"},
        {"no final line end", "[s]\r\nk=v", "s", "k", "v"},
        {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
        {"key without equals", "[s]\r\nk\r\n", "s", "k", ""},
        {"missing key", "[s]\r\nk=v\r\n", "s", "x", std::nullopt},
        {"missing section", "[s]\r\nk=v\r\n", "t", "k", std::nullopt},
        {"key of another section", "[s]\r\nk=v\r\n[t]\r\nj=w\r\n", "s", "j", std::nullopt},
        {"key before any section", "k=v\r\n[s]\r\n", "s", "k", std::nullopt},
        {"first of duplicate keys", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
        {"equals inside value", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        {"GBK names", "[\xc4\xda\xc8\xdd]\r\n\xd7\xdc\xd2\xb3\xca\xfd=3\r\n", "\xc4\xda\xc8\xdd",
         "\xd7\xdc\xd2\xb3\xca\xfd", "3"},
        // 0x41/0x61 are GBK trail bytes: "\x81\x41" and "\x81\x61" are different characters.
        {"trail bytes are not case-folded", "[s]\r\n\x81\x41=v\r\n", "s", "\x81\x61", std::nullopt},
        {"UTF-8 BOM", "\xEF\xBB\xBF[\xE5\x86\x85\xE5\xAE\xB9]\r\nk=\xE7\x9C\x9F\r\n", "\xc4\xda\xc8\xdd", "k",
         "\xd5\xe6"},
        {"UTF-16LE BOM", "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0"s, "s", "k", "v"},
        {"UTF-16BE BOM", "\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0v"s, "s", "k", "v"},
        {"NUL bytes are just bytes", "[s]\r\nk=a\0b\r\n"s, "s", "k", "a\0b"s},
    };
    // All cases run inside one test, so the case name is streamed into each failure to show which
    // row broke.
    for (const auto& c : cases)
        EXPECT_EQ(Doc(c.file).Get(c.section, c.key), c.value) << c.name;
}

// Where Wine's profile functions and Windows' part ways, a file edited by hand on Windows must
// mean here what it means to GetPrivateProfileStringA there.
TEST(IniDocument, ReadsHandEditedFilesAsWindowsDoes) {
    // Each case here is a file where reading by name alone would give a different answer, such as
    // a repeated section name or text after the closing ].
    const ReadCase cases[] = {
        {"only the first section of a name is searched", "[s]\r\na=1\r\n[t]\r\n[s]\r\nb=2\r\n", "s", "b", std::nullopt},
        {"the first section of a name is read", "[s]\r\na=1\r\n[S]\r\na=2\r\n", "s", "a", "1"},
        {"a header ends at its first ]", "[s]x]\r\nk=v\r\n", "s", "k", "v"},
        {"text after the header is ignored", "[s] ; old settings\r\nk=v\r\n", "s", "k", "v"},
        {"a header without ] opens the rest of the line", "[s\r\nk=v\r\n", "s", "k", "v"},
        {"a header without ] is trimmed", "[ s \t\r\nk=v\r\n", "s", "k", "v"},
        {"a comment is never a key", "[s]\r\n;k=v\r\n", "s", ";k", std::nullopt},
        {"an indented comment is never a key", "[s]\r\n  ;k=v\r\n", "s", ";k", std::nullopt},
        {"keys after a comment are read", "[s]\r\n; note\r\nk=v\r\n", "s", "k", "v"},
        {"a ; inside a value is part of it", "[s]\r\nk=v ; w\r\n", "s", "k", "v ; w"},
        {"a comment does not end the section", "[s]\r\n;[t]\r\nk=v\r\n", "s", "k", "v"},
        {"GBK header with a note after it", "[\xc4\xda\xc8\xdd]\xb1\xb8\xd7\xa2\r\n\xd7\xdc\xd2\xb3\xca\xfd=2\r\n",
         "\xc4\xda\xc8\xdd", "\xd7\xdc\xd2\xb3\xca\xfd", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Doc(c.file).Get(c.section, c.key), c.value) << c.name;
}

// The expected field holds the whole serialized file after one Set, so the check covers where the
// line lands and that no other byte moved.
struct WriteCase {
    const char* name;
    std::string file;
    std::string section, key, value;
    std::string expected;
};

TEST(IniDocument, WritesWhereWindowsWrites) {
    const WriteCase cases[] = {
        {"a new key goes after the last key, before the comments and blanks that end the section",
         "[a]\r\nx=1\r\n; end of a\r\n\r\n[b]\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n; end of a\r\n\r\n[b]\r\n"},
        {"a new key in a section of comments only goes under the header", "[a]\r\n; c\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n; c\r\n"},
        {"a write goes to the first section of the name", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b", "3",
         "[s]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
        {"a changed key keeps its place", "[s]\r\n;k=0\r\nk=1\r\n", "s", "k", "2", "[s]\r\n;k=0\r\nk=2\r\n"},
        {"a key without = counts as a key line", "[s]\r\nk\r\n\r\n", "s", "j", "v", "[s]\r\nk\r\nj=v\r\n\r\n"},
        {"a header without ] is the section written to", "[s\r\nk=1\r\n", "s", "k", "2", "[s\r\nk=2\r\n"},
        {"a new key after a last line ended by a lone CR starts a line of its own", "[s]\r\nk=1\r", "s", "j", "2",
         "[s]\r\nk=1\r\nj=2\r\n"},
    };
    for (const auto& c : cases) {
        IniDocument doc = Doc(c.file);
        doc.Set(c.section, c.key, c.value);
        EXPECT_EQ(doc.Serialize(), c.expected) << c.name;
        // Parsing the written bytes again checks that the new line is found where Get looks, for
        // example in the first of two [s] sections.
        EXPECT_EQ(Doc(doc.Serialize()).Get(c.section, c.key), c.value) << c.name;
    }
}

// Starting from an empty document, the first Set creates the header and both keys with CRLF ends.
// Later, a new section goes after the last one, and changing an existing key rewrites its line in
// place.
TEST(IniDocument, WritesLikeTheProfileWriter) {
    IniDocument doc = Doc("");
    doc.Set("\xc4\xda\xc8\xdd", "\xc4\xda\xc8\xdd", "||");
    doc.Set("\xc4\xda\xc8\xdd", "\xd7\xdc\xd2\xb3\xca\xfd", "1");
    EXPECT_EQ(doc.Serialize(), "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=||\r\n\xd7\xdc\xd2\xb3\xca\xfd=1\r\n");

    doc.Set("s", "k", "v");
    doc.Set("\xc4\xda\xc8\xdd", "\xd7\xdc\xd2\xb3\xca\xfd", "2");
    EXPECT_EQ(doc.Serialize(),
              "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=||\r\n\xd7\xdc\xd2\xb3\xca\xfd=2\r\n[s]\r\nk=v\r\n");
}

TEST(IniDocument, EditsOneLineAndKeepsEveryOtherByte) {
    // The file mixes LF, CRLF and lone CR and has no final line end, so Serialize with no edits
    // must give it back byte for byte.
    const std::string file = "; a comment\n[a]\r\n  x = 1 \r\n\r\n[b]\ny=2\n\n[c]\rz=3";
    IniDocument doc = Doc(file);
    EXPECT_EQ(doc.Serialize(), file);

    // The lookup ignores case and matches [a] and "  x = 1 ". The line becomes "x=9" with the
    // file's own spelling of the key, and the padding and this line's CRLF go with it.
    doc.Set("A", "X", "9");
    EXPECT_EQ(doc.Serialize(), "; a comment\n[a]\r\nx=9\r\n\r\n[b]\ny=2\n\n[c]\rz=3");
    // The new line gets CRLF even though [b] uses LF, and it goes before the blank line that ends
    // the section.
    doc.Set("b", "new", "n");
    EXPECT_EQ(doc.Serialize(), "; a comment\n[a]\r\nx=9\r\n\r\n[b]\ny=2\nnew=n\r\n\n[c]\rz=3");
    // [c] ends in "z=3" with no line end, so CRLF is added before the new [d] header.
    doc.Set("d", "k", "v");
    EXPECT_EQ(doc.Serialize(), "; a comment\n[a]\r\nx=9\r\n\r\n[b]\ny=2\nnew=n\r\n\n[c]\rz=3\r\n[d]\r\nk=v\r\n");
    doc.Remove("b", "new");
    // Removing a key that is not there leaves the bytes unchanged, as the next check shows.
    doc.Remove("b", "missing");
    EXPECT_EQ(doc.Serialize(), "; a comment\n[a]\r\nx=9\r\n\r\n[b]\ny=2\n\n[c]\rz=3\r\n[d]\r\nk=v\r\n");

    IniDocument duplicates = Doc("[s]\r\nk=1\r\n[t]\r\n[S]\r\nK=2\r\n");
    // Only the first [s] is edited. Get then gives nullopt even though [S] still holds K=2,
    // because lookups stop at the first section of a name.
    duplicates.Remove("s", "k");
    EXPECT_EQ(duplicates.Get("s", "k"), std::nullopt);
}

TEST(IniDocument, ValuesHaveNoLengthLimit) {
    // A 10 MiB value must come back whole after Serialize and Parse.
    std::string big(10 * 1024 * 1024, 'x');
    IniDocument doc = Doc("");
    doc.Set("s", "k", big);
    EXPECT_EQ(Doc(doc.Serialize()).Get("s", "k"), big);
}

} // namespace

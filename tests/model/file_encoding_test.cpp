// Files that other editors saved in UTF-8 or UTF-16: every character of the pages is read, the
// settings too, and the first page save turns the file into the program's own GBK form.
#include "fake_book.h"
#include "store_fixtures.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/ini_document.h"
#include "model/page_escaping.h"
#include "model/page_writer.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

size_t Occurrences(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Gbk(std::u16string_view text) {
    return *SystemCodec().ToAnsiExact(text);
}

// The pages a user typed in Notepad: characters GBK lacks (an emoji, Hangul), a page ending in
// a two- and a three-byte character right before the separator, a lone '|', and an escaped
// page the program wrote before the file was converted (its checksum is of the GBK item).
const std::vector<std::u16string> kPages = {u"\U0001F600 smile", u"\uD55C\uAD6D", u"\u4E2D\u6587", u"a|b \u00E9",
                                            u"\u7B2C\u4E00\u884C\r\n\u7B2C\u4E8C\u884C"};

std::u16string NotepadFile(std::u16string_view lineEnd) {
    const std::u16string escapedItem = u"\u7B2C\u4E00\u884C\\r\\n\u7B2C\u4E8C\u884C";
    // The entry the program wrote for that item as page 5 of a GBK file.
    std::string list;
    {
        RecordingBook note;
        note.Fill({u"", u"", u"", u"", kPages[4]}, 1);
        list = EncodePages(note.book, SystemCodec()).escaped;
    }
    std::u16string listText(list.begin(), list.end());
    std::u16string e(lineEnd);
    return u"; \u7B14\u8BB0" + e + u"[\u5185\u5BB9]" + e +
           u"\u5185\u5BB9=\U0001F600 smile||\uD55C\uAD6D||\u4E2D\u6587||a|b \u00E9||" + escapedItem + u"||" + e +
           u"\u603B\u9875\u6570=5" + e + u"\u8F6C\u4E49\u9875=" + listText + e + u"[\u81EA\u5B9A\u4E49]" + e +
           u"\u80CC\u666F=blue1" + e + u"\u5B57\u4F53\u540D\u79F0=\u5FAE\u8F6F\u96C5\u9ED1" + e + u"[other]" + e +
           u"name=\u4E2D\u6587" + e;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
};

std::vector<EncodingCase> EditorFiles() {
    return {
        {"UTF-8 without BOM (Notepad's default)", Utf16ToUtf8(NotepadFile(u"\r\n")), FileEncoding::Utf8},
        {"UTF-8 without BOM, LF line ends", Utf16ToUtf8(NotepadFile(u"\n")), FileEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf16ToUtf8(NotepadFile(u"\r\n")), FileEncoding::Utf8Bom},
        {"UTF-16 LE with BOM", Utf16Bytes(NotepadFile(u"\r\n"), false), FileEncoding::Utf16LE},
        {"UTF-16 BE with BOM", Utf16Bytes(NotepadFile(u"\r\n"), true), FileEncoding::Utf16BE},
    };
}

class FileEncodingTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir.path / "config.ini"; }
    TempDir dir;
};

TEST_F(FileEncodingTest, PagesFromOtherEditorsKeepEveryCharacterAndTheFileBecomesGbk) {
    static constexpr std::string_view kSettings[] = {keys::kBackground, keys::kFontName};
    for (const EncodingCase& c : EditorFiles()) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), c.bytes);
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding);
        ConfigStore store(File(), RealFileSystem(), SystemCodec());

        StoredPages read;
        ASSERT_EQ(ReadStoredPages(store, read), FileError::None);
        EXPECT_TRUE(read.utf8);
        EXPECT_EQ(StoredPageTexts(read, SystemCodec()), kPages);
        EXPECT_FALSE(LooksUnfinished(read, true));

        std::vector<std::optional<std::string>> settings;
        ASSERT_EQ(store.ReadKeys(keys::kSettingsSection, kSettings, settings), FileError::None);
        EXPECT_EQ(settings[0], "blue1");
        EXPECT_EQ(settings[1], Gbk(u"\u5FAE\u8F6F\u96C5\u9ED1"));

        // A settings write leaves the encoding, and every character of the pages, as it was.
        ASSERT_TRUE(store.Write(keys::kSettingsSection, keys::kBar, "green2"));
        EXPECT_EQ(DetectEncoding(ReadFile(File())), c.encoding);
        ASSERT_EQ(ReadStoredPages(store, read), FileError::None);
        EXPECT_EQ(StoredPageTexts(read, SystemCodec()), kPages);

        // The first page save writes the program's own form.
        RecordingBook note;
        note.Fill(StoredPageTexts(read, SystemCodec()), 1);
        ASSERT_EQ(WriteStored(store, EncodePages(note.book, SystemCodec()), DigestOf(read)), FileError::None);
        const std::string saved = ReadFile(File());
        EXPECT_EQ(DetectEncoding(saved), FileEncoding::Ansi);
        EXPECT_FALSE(ScanUtf8(saved).valid) << "GBK names, not UTF-8 ones";
        EXPECT_EQ(Occurrences(saved, "[" + Gbk(u"\u5185\u5BB9") + "]"), 1u);
        EXPECT_EQ(Occurrences(saved, "[" + Gbk(u"\u81EA\u5B9A\u4E49") + "]"), 1u);
        EXPECT_EQ(Occurrences(saved, "\n"), Occurrences(saved, "\r\n")) << "CR LF line ends";
        EXPECT_NE(saved.find("name=" + Gbk(u"\u4E2D\u6587") + "\r\n"), std::string::npos)
            << "other sections transcoded";

        StoredPages back;
        ASSERT_EQ(ReadStoredPages(store, back), FileError::None);
        EXPECT_FALSE(back.utf8);
        EXPECT_EQ(StoredPageTexts(back, SystemCodec()), kPages);
        ASSERT_EQ(store.ReadKeys(keys::kSettingsSection, kSettings, settings), FileError::None);
        EXPECT_EQ(settings[0], "blue1");
        EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBar), "green2");
    }
}

// The guard of a page write compares what the file holds the way it was read: a UTF-8 file
// that another editor changed after it was read is not written over.
TEST_F(FileEncodingTest, APageWriteGuardsAUtf8FileAsRead) {
    WriteFile(File(), Utf16ToUtf8(NotepadFile(u"\r\n")));
    ConfigStore store(File(), RealFileSystem(), SystemCodec());
    StoredPages read;
    ASSERT_EQ(ReadStoredPages(store, read), FileError::None);
    const StoredDigest guard = DigestOf(read);

    std::u16string changed = NotepadFile(u"\r\n");
    changed.replace(changed.find(u"\U0001F600"), 2, u"\U0001F601");
    WriteFile(File(), Utf16ToUtf8(changed));
    RecordingBook note;
    note.Fill({u"mine"}, 1);
    EXPECT_EQ(WriteStored(store, EncodePages(note.book, SystemCodec()), guard), FileError::Changed);
    EXPECT_EQ(ReadFile(File()), Utf16ToUtf8(changed));
}

TEST(FileEncoding, TellsUtf8FromGbk) {
    const EncodingCase cases[] = {
        {"pure ASCII reads the same either way", "[s]\r\nk=v\r\n", FileEncoding::Ansi},
        {"the program's own file", "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=a||\r\n", FileEncoding::Ansi},
        {"UTF-8 Chinese", "[s]\r\nk=\xe4\xb8\xad\xe6\x96\x87\r\n", FileEncoding::Utf8},
        {"UTF-8 emoji", "[s]\r\nk=\xf0\x9f\x98\x80\r\n", FileEncoding::Utf8},
        {"UTF-8 broken at the end", "[s]\r\nk=\xe4\xb8\xad\xe6\x96", FileEncoding::Ansi},
        {"UTF-8 with one GBK character", "k=\xe4\xb8\xad \xd6\xd0", FileEncoding::Ansi},
        {"an overlong form is not UTF-8", "k=\xe0\x80\xaf", FileEncoding::Ansi},
        {"an encoded surrogate is not UTF-8", "k=\xed\xa0\x80", FileEncoding::Ansi},
        {"UTF-8 BOM over anything", "\xEF\xBB\xBF[s]", FileEncoding::Utf8Bom},
        {"UTF-16 LE BOM", "\xFF\xFE[\0"s, FileEncoding::Utf16LE},
        {"UTF-16 BE BOM", "\xFE\xFF\0["s, FileEncoding::Utf16BE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.name;
}

// Real GBK words whose bytes happen to be valid UTF-8 (two-byte sequences only): the file stays
// GBK, its values read as written and a write keeps their bytes.
TEST(FileEncoding, GbkThatIsValidUtf8ByAccidentStaysGbk) {
    const std::u16string words[] = {u"\u76EE\u5F55", u"\u9646\u8DEF", u"\u6BDB\u76AE",
                                    u"\u524D\u53BB", u"\u504F\u504F", u"\u725B\u76AE \u5973\u5F3A"};
    for (const std::u16string& word : words) {
        const std::string gbk = Gbk(word);
        const std::string file = "[s]\r\nk=" + gbk + "\r\n";
        ASSERT_TRUE(ScanUtf8(file).valid) << gbk << " is meant to be valid UTF-8 by accident";
        IniDocument doc = IniDocument::Parse(file, SystemCodec());
        EXPECT_EQ(doc.Encoding(), FileEncoding::Ansi) << gbk;
        EXPECT_EQ(doc.Get("s", "k"), gbk);
        doc.Set("s", "j", "1");
        EXPECT_EQ(doc.Serialize(), file + "j=1\r\n");
    }
}

// Names are given in GBK and found in a UTF-8 document; what is added goes in in its encoding.
TEST(FileEncoding, AUtf8DocumentIsEditedInUtf8) {
    const std::string section = Gbk(u"\u81EA\u5B9A\u4E49"), key = Gbk(u"\u5B57\u4F53"), value = Gbk(u"\u5B8B\u4F53");
    IniDocument doc = IniDocument::Parse("[\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89]\nK=\xf0\x9f\x98\x80\n", SystemCodec());
    ASSERT_EQ(doc.Encoding(), FileEncoding::Utf8);
    EXPECT_EQ(doc.Get(section, "k"), "?");
    EXPECT_EQ(doc.GetExact(section, "k"), "\xf0\x9f\x98\x80");
    doc.Set(section, key, value);
    doc.Set(section, "k", "v");
    EXPECT_EQ(doc.Serialize(),
              "[\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89]\nK=v\n\xe5\xad\x97\xe4\xbd\x93=\xe5\xae\x8b\xe4\xbd\x93\r\n");
    EXPECT_EQ(doc.Get(section, key), value);
    doc.ConvertToAnsi();
    EXPECT_EQ(doc.Serialize(), "[" + section + "]\r\nK=v\r\n" + key + "=" + value + "\r\n");
}

} // namespace

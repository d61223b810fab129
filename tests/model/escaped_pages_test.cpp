// An escaped page that someone edited by hand in a text editor: its checksum under 转义页 no
// longer matches, and it is decoded anyway when it still plainly reads as an escaped page.
#include "model/page_escaping.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {
// The pages of a 内容 value and a 转义页 list, as a file without 总页数 gives them.
std::vector<std::u16string> DecodePages(std::string_view content, std::string_view escaped, const TextCodec& codec,
                                        bool utf8 = false) {
    if (content.empty()) return {};
    return StoredPageTexts(StoredPages{std::string(content), "", std::string(escaped), "", utf8}, codec);
}

TEST(EscapedPages, AChangedItemIsDecodedWhenItStillReadsAsAnEscapedPage) {
    const struct {
        const char* name;
        std::string item; // page 1, listed with a checksum it no longer has
        std::u16string page;
    } cases[] = {
        {"a line typed into an escaped page", "first\\r\\nsecond\\r\\nthird typed", u"first\r\nsecond\r\nthird typed"},
        {"a bare \\n", "a\\nb", u"a\nb"},
        {"every kind of escape", "\\u0020x\\\\y\\pz\\t\\n\\u4e2d", u" x\\y|z\t\n\u4E2D"},
        {"a raw tab is an ordinary character", "a\tb\\nc", u"a\tb\nc"},
        {"a GBK character whose trail byte is a backslash", "\x81\\x\\ny", u"\u4E57x\ny"},
        {"GBK text around it", "\xd6\xd0\\n\xce\xc4", u"\u4E2D\n\u6587"},
        {"no line break: plain text", "tab\\tonly\\p", u"tab\\tonly\\p"},
        {"an unknown escape: plain text", "C:\\Users\\new", u"C:\\Users\\new"},
        {"a short code: plain text", "a\\nb\\u4e2", u"a\\nb\\u4e2"},
        {"a code that is no number: plain text", "a\\nb\\u4g2d", u"a\\nb\\u4g2d"},
        {"a backslash at the end: plain text", "a\\nb\\", u"a\\nb\\"},
        {"a raw control character: plain text", "a\\nb\x01", u"a\\nb\x01"},
        {"a raw DEL: plain text", "a\\nb\x7f", u"a\\nb\x7f"},
        {"nothing escaped at all: plain text", "typed over", u"typed over"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePages(c.item + "||other||", "1:00000000", SystemCodec()),
                  (std::vector<std::u16string>{c.page, u"other"}))
            << c.name;
    }
}

// Only listed items are looked at: an unlisted item with escapes in it is plain text, and so is
// one listed for another page.
TEST(EscapedPages, OnlyListedItemsAreLookedAt) {
    EXPECT_EQ(DecodePages("a\\nb||c\\nd||", "", SystemCodec()), (std::vector<std::u16string>{u"a\\nb", u"c\\nd"}));
    EXPECT_EQ(DecodePages("a\\nb||c\\nd||", "2:00000000", SystemCodec()),
              (std::vector<std::u16string>{u"a\\nb", u"c\nd"}));
    EXPECT_EQ(DecodePages("a\\nb||c\\nd||", "2", SystemCodec()), (std::vector<std::u16string>{u"a\\nb", u"c\nd"}));
}

// A file an editor saved in UTF-8: the edited item holds characters GBK lacks, and is decoded
// from UTF-8 all the same.
TEST(EscapedPages, AnEditedPageOfAUtf8FileIsDecodedFromUtf8) {
    const std::string item = Utf16ToUtf8(u"\U0001F600 \uD55C\\r\\n\u4E2D\\u0041");
    EXPECT_EQ(DecodePages(item + "||", "1:00000000", SystemCodec(), true),
              (std::vector<std::u16string>{u"\U0001F600 \uD55C\r\n\u4E2DA"}));
    EXPECT_EQ(DecodePages(item + "||", "", SystemCodec(), true),
              (std::vector<std::u16string>{u"\U0001F600 \uD55C\\r\\n\u4E2D\\u0041"}));
}

} // namespace

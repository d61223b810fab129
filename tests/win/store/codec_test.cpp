// The system code page's conversions (GBK under the test prefix), which every save and load of
// the pages runs once per page and line: exact where the code page has the characters, nothing
// where it lacks one, and the same text whatever its length.
#include "model/text_codec.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace {

// What the two-step form of the conversion (ask for the length, then convert) gives.
std::u16string Reference(const std::string& bytes) {
    int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
    return ToU16(wide);
}

std::u16string Repeat(std::u16string_view part, size_t times) {
    std::u16string out;
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

std::string Repeat(std::string_view part, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(SystemCodec, ExactAnsiFormsAndTheirAbsence) {
    ASSERT_EQ(GetACP(), 936u);
    struct Case {
        const char* name;
        std::u16string text;
        std::optional<std::string> ansi;
    };
    const Case cases[] = {
        {"empty", u"", std::string()},
        {"ASCII", u"a line of the note", std::string("a line of the note")},
        {"Chinese", u"\u9752\u67ab\u8d34 \u5185\u5bb9", std::string("\xc7\xe0\xb7\xe3\xcc\xf9 \xc4\xda\xc8\xdd")},
        {"euro sign", u"\u20ac", std::string("\x80")},
        {"line breaks", u"a\r\nb", std::string("a\r\nb")},
        {"emoji", u"x\U0001F600", std::nullopt},
        {"lone surrogate", u"x\xD800y", std::nullopt},
        {"Thai", u"\u0E01", std::nullopt},
        {"a long page", Repeat(u"\u9752\u67ab\u8d34 line\r\n", 20000),
         Repeat("\xc7\xe0\xb7\xe3\xcc\xf9 line\r\n", 20000)},
        {"a long page with one emoji at its end", Repeat(u"\u9752", 50000) + u"\U0001F600", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemCodec().ToAnsiExact(c.text), c.ansi);
        if (c.ansi) {
            EXPECT_EQ(SystemCodec().FromAnsi(*c.ansi), c.text);
        }
    }
}

TEST(SystemCodec, BytesReadAsTheTwoStepConversionReadsThem) {
    const std::string cases[] = {
        "",
        "plain",
        "\xc7\xe0\xb7\xe3\xcc\xf9",
        "\x80 euro",
        "\x81",         // a lead byte with nothing after it
        "ab\xc7",       // cut in the middle of a character
        "\xff\xfe\xfd", // bytes no character starts with
        Repeat("\xc7\xe0 a\x81", 30000),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 16));
        EXPECT_EQ(SystemCodec().FromAnsi(bytes), Reference(bytes));
        EXPECT_EQ(ToU16(WidenAnsi(bytes)), Reference(bytes));
    }
}

} // namespace

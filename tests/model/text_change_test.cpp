/*
 * Checks FindTextChange on pairs of UTF-16 strings, each expected as a {start, oldEnd, newEnd}
 * triple. It also checks that splicing the new middle into the old text rebuilds the new text.
 * PositionAfterChange is then checked against two changes found the same way.
 */
#include "model/text_change.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The new text is always the old one with the found middle replaced, and the cut never falls
// inside a character.
TEST(FindTextChange, FindsTheOneReplacedMiddle) {
    struct Case {
        const char* name;
        std::u16string before, after;
        TextChange expected;
    };
    // Worked case: "abcdef" to "abXYZef" shares "ab" and "ef", so start is 2, oldEnd is 6−2=4 and
    // newEnd is 7−2=5. For "aa" to "aaa" the prefix takes both characters, so the suffix cannot
    // count them again. In the emoji and CR LF cases the expected start is one unit before the
    // plain shared prefix, which keeps a surrogate pair or a CR LF pair whole.
    const Case cases[] = {
        {"same text", u"abc", u"abc", {3, 3, 3}},
        {"both empty", u"", u"", {0, 0, 0}},
        {"from empty", u"", u"new", {0, 0, 3}},
        {"to empty", u"old", u"", {0, 3, 0}},
        {"inserted in front", u"abc", u"XYabc", {0, 0, 2}},
        {"appended", u"abc", u"abcXY", {3, 3, 5}},
        {"replaced in the middle", u"abcdef", u"abXYZef", {2, 4, 5}},
        {"deleted in the middle", u"abcdef", u"abef", {2, 4, 2}},
        {"a repeat counts once", u"aa", u"aaa", {2, 2, 3}},
        {"start and end overlap", u"abab", u"ab", {2, 4, 2}},
        {"one emoji for another", u"x😀y", u"x😁y", {1, 3, 3}},
        {"emoji with the same high half at the end", u"😀", u"😁", {0, 2, 2}},
        {"a line end split by an insertion", u"a\r\nb", u"a\rX\nb", {1, 3, 4}},
        {"a line end split at the end", u"a\r\n", u"a\r", {1, 3, 2}},
        {"text put between CR and LF of the end", u"ab\r\n", u"ab\rc\n", {2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextChange change = FindTextChange(c.before, c.after);
        EXPECT_EQ(change.start, c.expected.start);
        EXPECT_EQ(change.oldEnd, c.expected.oldEnd);
        EXPECT_EQ(change.newEnd, c.expected.newEnd);
        // Holds for any correct triple, including one widened to keep a character whole.
        EXPECT_EQ(c.before.substr(0, change.start) + c.after.substr(change.start, change.newEnd - change.start) +
                      c.before.substr(change.oldEnd),
                  c.after);
        EXPECT_EQ(change.None(), c.before == c.after);
    }
}

// The changes come out as {6,6,10} and {4,7,5}. A position at or before start keeps its value, and
// one at or after oldEnd moves by newEnd−oldEnd. One inside the replaced part lands on newEnd, so
// 6 and 7 both give 5, and 13 gives 13−2=11.
TEST(PositionAfterChange, StaysInTheStartMovesWithTheEndAndLeavesTheMiddleAtItsEnd) {
    // "hello world" -> "hello big world": "big " put in at 6.
    const TextChange inserted = FindTextChange(u"hello world", u"hello big world");
    // "one two three" -> "one 2 three": "two" replaced by "2".
    const TextChange replaced = FindTextChange(u"one two three", u"one 2 three");
    struct Case {
        const char* name;
        // Refers to the two locals above, which outlive the array.
        const TextChange& change;
        size_t position, expected;
    };
    const Case cases[] = {
        {"in the start", inserted, 2, 2},
        {"where the insertion is: before it", inserted, 6, 6},
        {"after the insertion", inserted, 7, 11},
        {"at the end", inserted, 11, 15},
        {"before the replaced part", replaced, 4, 4},
        {"inside the replaced part", replaced, 6, 5},
        {"just after the replaced part", replaced, 7, 5},
        {"at the end after a replacement", replaced, 13, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PositionAfterChange(c.position, c.change), c.expected);
    }
}

} // namespace

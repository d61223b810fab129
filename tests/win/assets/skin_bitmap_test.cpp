/*
 * Checks LoadSkinBitmap against the BMP files in the assets directory. For every SkinTable entry,
 * it checks size and 24-bit depth, then compares the pixels, read back in the file's row order,
 * byte for byte with the file. Two further tests check that each call gives a separate handle, and
 * that an entry without a picture gives null.
 */
#include "assets/skin_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A missing file leaves the stream failed and gives an empty vector, which the size assertion in
// the test then reports.
std::vector<unsigned char> ReadAsset(const std::string& name) {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the asset name from kind and colour: a bar skin named red2 gives bar_red2.bmp.
std::string FileOf(const SkinEntry& skin) {
    return (skin.kind == SkinKind::Background ? "bg_" : "bar_") + std::string(skin.colourName) + ".bmp";
}

// The bitmap's pixels read back as a bottom-up 24-bit DIB, the layout of the BMP file.
std::vector<unsigned char> ReadBack(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to four bytes. A 53-pixel bar row is 159 bytes, rounded to 160, times 32
    // rows gives 5120. A 300-pixel background row is already 900.
    std::vector<unsigned char> bits(static_cast<std::size_t>((width * 3 + 3) / 4 * 4) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines = GetDIBits(dc, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    // An incomplete read gives an empty vector, so the comparison fails instead of matching partly
    // zeroed data.
    if (lines != height) bits.clear();
    return bits;
}

TEST(LoadSkinBitmap, GivesEachSkinPixelForPixelAsItsFile) {
    for (const SkinEntry& skin : SkinTable()) {
        const std::vector<unsigned char> file = ReadAsset(FileOf(skin));
        ASSERT_GT(file.size(), 54u) << FileOf(skin);
        UniqueBitmap bitmap = LoadSkinBitmap(skin);
        ASSERT_TRUE(bitmap) << skin.colourName;
        BITMAP shape{};
        ASSERT_EQ(GetObjectW(bitmap.get(), sizeof shape, &shape), static_cast<int>(sizeof shape));
        const int width = skin.kind == SkinKind::Background ? 300 : 53;
        const int height = skin.kind == SkinKind::Background ? 245 : 32;
        EXPECT_EQ(shape.bmWidth, width) << skin.colourName;
        EXPECT_EQ(shape.bmHeight, height) << skin.colourName;
        EXPECT_EQ(shape.bmBitsPixel, 24) << skin.colourName;
        const std::vector<unsigned char> pixels = ReadBack(bitmap.get(), width, height);
        // Everything after the first 54 bytes is taken as pixel data, so a file with a palette or
        // a longer header would not match.
        const std::vector<unsigned char> expected(file.begin() + 54, file.end());
        EXPECT_TRUE(pixels == expected) << skin.colourName << " differs from " << FileOf(skin);
    }
}

// The sheet picture and the bar button each keep and free their own copy.
TEST(LoadSkinBitmap, EveryCallGivesANewBitmapOfItsOwn) {
    const SkinEntry& skin = ResolveBarSkin("red2");
    UniqueBitmap first = LoadSkinBitmap(skin);
    UniqueBitmap second = LoadSkinBitmap(skin);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    // The first handle is deleted before the second is read, which shows the second does not
    // depend on the first.
    EXPECT_TRUE(DeleteObject(first.release()));
    const std::vector<unsigned char> file = ReadAsset("bar_red2.bmp");
    EXPECT_TRUE(ReadBack(second.get(), 53, 32) == std::vector<unsigned char>(file.begin() + 54, file.end()));
}

TEST(LoadSkinBitmap, ASkinWithoutAPictureGivesNull) {
    const SkinEntry missing{"none", SkinKind::Bar, 0, 0, 0, 999};
    EXPECT_FALSE(LoadSkinBitmap(missing));
}

} // namespace

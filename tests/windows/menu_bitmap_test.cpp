// The menu picture made from an icon: alpha kept when the icon has it, made from the mask when it has none.
#include "shell/menu_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kSize = 16;

// A 32-bit icon of one colour whose pixels carry the given alpha, with the mask set on the left half.
HICON MakeIcon(BYTE alpha)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < kSize * kSize; ++i)
        pixels[i] = (static_cast<DWORD>(alpha) << 24) | 0x00336699;
    std::vector<WORD> maskRows(kSize, 0xff00);  // 16 bits a row: the first 8 pixels set (left half)
    for (WORD& row : maskRows)
        row = static_cast<WORD>((row >> 8) | (row << 8));  // bytes in bitmap order
    HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskRows.data());
    ICONINFO icon = {TRUE, 0, 0, mask, color};
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(color);
    DeleteObject(mask);
    return result;
}

std::vector<DWORD> Pixels(HBITMAP bitmap)
{
    DIBSECTION section = {};
    EXPECT_EQ(GetObject(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    const auto* bits = static_cast<const DWORD*>(section.dsBm.bmBits);
    return std::vector<DWORD>(bits, bits + kSize * kSize);
}
}  // namespace

TEST(MenuBitmap, IconWithoutAlphaTakesItFromItsMask)
{
    const CBufferedPaint paint = AcquireBufferedPaint();
    ASSERT_TRUE(paint.IsAvailable());
    HICON icon = MakeIcon(0);
    HBITMAP bitmap = ConvertIconToBitmap(paint, icon, kSize, kSize);
    ASSERT_NE(bitmap, nullptr);
    const std::vector<DWORD> pixels = Pixels(bitmap);
    for (int y = 0; y < kSize; ++y)
    {
        EXPECT_EQ(pixels[y * kSize + 2], 0u) << "masked pixel of row " << y;
        EXPECT_EQ(pixels[y * kSize + 12] >> 24, 0xffu) << "opaque pixel of row " << y;
    }
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "the icon outlived the conversion";
    DeleteObject(bitmap);
    ReleaseBufferedPaint();
}

TEST(MenuBitmap, IconWithAlphaKeepsIt)
{
    const CBufferedPaint paint = AcquireBufferedPaint();
    HBITMAP bitmap = ConvertIconToBitmap(paint, MakeIcon(0x80), kSize, kSize);
    ASSERT_NE(bitmap, nullptr);
    const std::vector<DWORD> pixels = Pixels(bitmap);
    EXPECT_EQ(pixels[12] >> 24, 0x80u);
    DeleteObject(bitmap);
    ReleaseBufferedPaint();
}

TEST(MenuBitmap, FailureLeavesNothing)
{
    HICON icon = MakeIcon(0);
    EXPECT_EQ(ConvertIconToBitmap(CBufferedPaint(), icon, kSize, kSize), nullptr);
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_EQ(ConvertIconToBitmap(AcquireBufferedPaint(), nullptr, kSize, kSize), nullptr);
    ReleaseBufferedPaint();
}

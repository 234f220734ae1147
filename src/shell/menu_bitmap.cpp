/*
 * Turns an icon into a 32-bit top-down DIB section by drawing it through a buffered paint that is
 * blended into the section. When the drawn pixels carry no alpha at all, the icon's mask is drawn
 * into a second section and used as alpha: transparent pixels are cleared and the rest made fully
 * opaque. ConvertIconToBitmap is the entry point, and it destroys the icon it is given.
 */
#include "shell/menu_bitmap.h"

#include <vector>

namespace
{
BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes rows run top to bottom, so pixel (x, y) sits at y * width + x, the
    // index the mask uses.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The icon's mask drawn at width x height: true where the mask bit is set (the pixel is transparent).
bool ReadMask(HICON icon, int width, int height, std::vector<bool>& transparent)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (mask)
    {
        HGDIOBJ old = SelectObject(dc, mask);
        ok = DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK) != FALSE;
        SelectObject(dc, old);
        // Waits for batched GDI drawing to finish before the section's memory is read.
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        transparent.assign(static_cast<size_t>(width) * height, false);
        for (size_t i = 0; ok && i < transparent.size(); ++i)
            transparent[i] = (pixels[i] & 0x00ffffff) != 0;
        DeleteObject(mask);
    }
    DeleteDC(dc);
    return ok;
}

bool HasAlpha(const RGBQUAD* bits, int rowWidth, int width, int height)
{
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // rowWidth comes from the paint buffer and may be wider than width, so rows are
            // stepped by it.
            if (bits[y * rowWidth + x].rgbReserved != 0)
                return true;
        }
    }
    return false;
}

// An icon drawn without alpha (an old-style icon) shows its mask as alpha: set bits transparent, others opaque.
void AddAlphaFromMask(const CBufferedPaint& paint, HPAINTBUFFER buffer, HICON icon, int width, int height)
{
    RGBQUAD* bits = nullptr;
    int rowWidth = 0;
    if (FAILED(paint.getBits(buffer, &bits, &rowWidth)) || HasAlpha(bits, rowWidth, width, height))
        return;
    std::vector<bool> transparent;
    if (!ReadMask(icon, width, height, transparent))
        return;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            RGBQUAD& pixel = bits[y * rowWidth + x];
            // Transparent pixels become all zero, colour included, so the alpha blend adds nothing
            // there.
            if (transparent[static_cast<size_t>(y) * width + x])
                pixel = RGBQUAD();
            else
                pixel.rgbReserved = 0xff;
        }
    }
}

bool PaintIcon(const CBufferedPaint& paint, HDC dc, HICON icon, int width, int height)
{
    RECT area = {0, 0, width, height};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BP_PAINTPARAMS params = {};
    params.cbSize = sizeof(params);
    // BPPF_ERASE starts the buffer cleared, so pixels the icon does not draw stay transparent.
    params.dwFlags = BPPF_ERASE;
    params.pBlendFunction = &blend;
    HDC target = nullptr;
    HPAINTBUFFER buffer = paint.begin(dc, &area, BPBF_DIB, &params, &target);
    if (!buffer)
        return false;
    const bool drawn = DrawIconEx(target, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL) != FALSE;
    if (drawn)
        AddAlphaFromMask(paint, buffer, icon, width, height);
    // Ending with TRUE blends the buffer into dc; after a failed draw the buffer is discarded.
    paint.end(buffer, drawn ? TRUE : FALSE);
    return drawn;
}

HBITMAP DrawIntoBitmap(const CBufferedPaint& paint, HICON icon, int width, int height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap)
    {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const bool painted = PaintIcon(paint, dc, icon, width, height);
        // The bitmap is deselected before the DC is deleted, so the caller gets it unselected. A
        // failed paint deletes it and gives null.
        SelectObject(dc, old);
        if (!painted)
        {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    DeleteDC(dc);
    return bitmap;
}
}  // namespace

HICON LoadShellIcon(int width, int height)
{
    return static_cast<HICON>(
        LoadImageW(ShellModuleHandle(), MAKEINTRESOURCEW(kShellIconId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

HBITMAP ConvertIconToBitmap(const CBufferedPaint& paint, HICON icon, int width, int height)
{
    HBITMAP bitmap = nullptr;
    // Null without an icon, when buffered painting is unavailable, or for a width or height of 0
    // or less. A non-null icon is destroyed in every case.
    if (icon && paint.IsAvailable() && width > 0 && height > 0)
        bitmap = DrawIntoBitmap(paint, icon, width, height);
    if (icon)
        DestroyIcon(icon);
    return bitmap;
}

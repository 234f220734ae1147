/*
 * Finds embedded resources by name in a table, and decodes the PNG ones into the program's icon
 * bundle and its logo bitmaps.
 */
#include "platform/resources.h"

#include <cstring>

#include <wx/image.h>
#include <wx/mstream.h>

#include "platform/resource_table.h"

namespace
{
const int kIconSizes[] = {16, 24, 32, 48, 64, 72, 96, 128, 256};  // the nine sizes of the program icon

wxImage DecodePng(const wxString& name)
{
    const CResourceBytes bytes = GetResourceBytes(name);
    if (bytes.size == 0)
        return wxImage();
    // The PNG handler is registered on first use, and only when it is not already there.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes.data, bytes.size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}
}  // namespace

CResourceBytes GetResourceBytes(const wxString& name)
{
    CResourceBytes bytes;
    // A linear search where the first match wins. A name that is not in the table leaves bytes as
    // it was constructed.
    for (size_t i = 0; i < kResourceEntryCount; ++i)
    {
        if (name == kResourceEntries[i].name)
        {
            bytes.data = kResourceEntries[i].data;
            bytes.size = kResourceEntries[i].size;
            break;
        }
    }
    return bytes;
}

std::vector<int> GetProgramIconSizes()
{
    return std::vector<int>(std::begin(kIconSizes), std::end(kIconSizes));
}

wxIconBundle GetProgramIcons()
{
    wxIconBundle icons;
    // A size whose "icon_<size>.png" (for example "icon_48.png") is absent or does not decode is
    // skipped, so the bundle may hold fewer than nine icons.
    for (int size : kIconSizes)
    {
        const wxImage image = DecodePng(wxString::Format("icon_%d.png", size));
        if (image.IsOk())
        {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            icons.AddIcon(icon);
        }
    }
    return icons;
}

wxBitmap GetLogoBitmap(bool large)
{
    const wxImage image = DecodePng(large ? "logo_31x29.png" : "logo_19x17.png");
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

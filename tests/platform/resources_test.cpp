/*
 * Checks that every embedded picture decodes as a PNG of its stated size with an alpha channel,
 * that there are nine icon sizes from 16 to 256, and that an unknown name yields zero bytes.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

TEST(Resources, EveryPictureIsAPngOfItsSize)
{
    // wxImage can decode a PNG stream only after the PNG handler is registered.
    wxImage::AddHandler(new wxPNGHandler);
    struct Expected
    {
        wxString name;
        int width;
        int height;
    };
    std::vector<Expected> pictures = {{"logo_31x29.png", 31, 29}, {"logo_19x17.png", 19, 17}};
    // Icon names are built the way the registration code builds them, e.g. "icon_16.png" for size
    // 16.
    for (int size : GetProgramIconSizes())
        pictures.push_back({wxString::Format("icon_%d.png", size), size, size});
    EXPECT_EQ(GetProgramIconSizes().size(), 9u);
    EXPECT_EQ(GetProgramIconSizes().front(), 16);
    EXPECT_EQ(GetProgramIconSizes().back(), 256);
    for (const Expected& picture : pictures)
    {
        SCOPED_TRACE(picture.name.ToStdString());
        const CResourceBytes bytes = GetResourceBytes(picture.name);
        // An ASSERT ends the whole test, so a missing picture stops checking the ones after it.
        ASSERT_GT(bytes.size, 0u);
        wxMemoryInputStream stream(bytes.data, bytes.size);
        wxImage image(stream, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), picture.width);
        EXPECT_EQ(image.GetHeight(), picture.height);
        EXPECT_TRUE(image.HasAlpha());
    }
    // An unknown name is no error, just an empty result.
    EXPECT_EQ(GetResourceBytes("missing.png").size, 0u);
}

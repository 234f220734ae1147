// The arithmetic of the dialogs, without a display: the keypad, the setup rows, the menu, the message box and
// where a dialog opens near a point.
#include <gtest/gtest.h>

#include "ui/dialog_geometry.h"

namespace
{
const wxSize kKey(100, 100);

// An empty size means no background. Such a button takes the key size and counts as two keys in
// the row width: 2 x 100 + 2 x 100 = 400.
TEST(ConfirmRowTest, ButtonsWithoutBackgroundAreKeysAndCountTwice)
{
    const ConfirmRow row = ConfirmRow::Make(wxSize(), wxSize(), kKey);
    EXPECT_EQ(row.ok, kKey);
    EXPECT_EQ(row.cancel, kKey);
    EXPECT_EQ(row.width, 400);
}

TEST(ConfirmRowTest, ButtonsWithBackgroundTakeItsNaturalSize)
{
    // OK's background counts once, at its own width of 120. Cancel is still a key and counts
    // twice: 120 + 200.
    const ConfirmRow row = ConfirmRow::Make(wxSize(120, 90), wxSize(), kKey);
    EXPECT_EQ(row.ok, wxSize(120, 90));
    EXPECT_EQ(row.cancel, kKey);
    EXPECT_EQ(row.width, 120 + 200);
}

TEST(KeypadLayoutTest, ButtonsWithoutBackgroundsCentreTheKeypad)
{
    const DialogBorders borders{7, 9, 11, 13};
    const KeypadLayout layout =
        KeypadLayout::Make(borders, kKey, ConfirmRow::Make(wxSize(), wxSize(), kKey), wxSize(80, 20), wxSize(90, 30));
    EXPECT_EQ(layout.contentWidth, 400);
    // The content width of 400 comes from the confirm row. The title is centred in it, (400 - 80)
    // / 2 + 7 = 167, and sits on the top border 9.
    EXPECT_EQ(layout.title, wxRect((400 - 80) / 2 + 7, 9, 80, 20));
    // The field is three keys wide and centred: (400 - 300) / 2 + 7 = 57. It lies below the
    // 20-high title and takes the sample's height of 30.
    EXPECT_EQ(layout.field, wxRect(50 + 7, 29, 300, 30));
    // The keys start below the field (29 + 30) after a 20-pixel gap. Keys 7 to 9 form the top row,
    // and 0 sits at the left of the fourth row beside a two-key backspace.
    const int keysTop = 29 + 30 + 20;
    EXPECT_EQ(layout.digits[7], wxRect(57, keysTop, 100, 100));
    EXPECT_EQ(layout.digits[9], wxRect(257, keysTop, 100, 100));
    EXPECT_EQ(layout.digits[1], wxRect(57, keysTop + 200, 100, 100));
    EXPECT_EQ(layout.digits[0], wxRect(57, keysTop + 300, 100, 100));
    EXPECT_EQ(layout.backspace, wxRect(157, keysTop + 300, 200, 100));
    const int buttonsTop = keysTop + 400 + 20;
    // OK ends at the middle of the content and cancel starts there: 400 / 2 - 100 + 7 = 107.
    EXPECT_EQ(layout.buttons.ok, wxRect(7 + 100, buttonsTop, 100, 100));
    EXPECT_EQ(layout.buttons.cancel, wxRect(7 + 200, buttonsTop, 100, 100));
    EXPECT_EQ(layout.dialog, wxSize(7 + 11 + 400, 13 + buttonsTop + 100));
}

TEST(KeypadLayoutTest, AWideFieldWidensTheContentAndTheTallerButtonSetsTheHeight)
{
    const ConfirmRow row = ConfirmRow::Make(wxSize(60, 140), wxSize(60, 50), kKey);
    // The 501-wide field beats both the three keys (300) and the row (60 + 60). It therefore sets
    // the content width, and the keys and buttons centre in it.
    const KeypadLayout layout = KeypadLayout::Make(DialogBorders(), kKey, row, wxSize(10, 10), wxSize(501, 20));
    EXPECT_EQ(layout.contentWidth, 501);
    EXPECT_EQ(layout.field.x, 0);
    EXPECT_EQ(layout.digits[7].x, (501 - 300) / 2);
    EXPECT_EQ(layout.buttons.ok.x, 501 / 2 - 60);
    EXPECT_EQ(layout.dialog.y, layout.buttons.ok.y + 140);
}

TEST(SetupLayoutTest, RowsStackWithTheirOwnFieldWidths)
{
    const std::array<wxSize, 3> labels{wxSize(150, 20), wxSize(250, 22), wxSize(120, 18)};
    const std::array<wxSize, 3> samples{wxSize(40, 30), wxSize(300, 30), wxSize(60, 50)};
    const DialogBorders borders{5, 6, 7, 8};
    const SetupLayout layout = SetupLayout::Make(borders, wxSize(80, 70),
                                                 ConfirmRow::Make(wxSize(), wxSize(), wxSize(80, 70)), labels, samples);
    // W starts at max(row 320, labels 250) = 320; row 1 keeps it (40 + 160), row 2 widens it to 460.
    EXPECT_EQ(layout.contentWidth, 460);
    // Row 0's value keeps the 160 it got before row 1 widened the content. Row 2's value is 460 -
    // 2 x 80 = 300, even though its sample is only 60 wide.
    EXPECT_EQ(layout.rows[0].value.width, 160);
    EXPECT_EQ(layout.rows[1].value.width, 300);
    EXPECT_EQ(layout.rows[2].value.width, 300);
    int y = 6 + 20;
    const int heights[] = {20, 22, 18};
    const int rowHeights[] = {70, 70, 70};
    for (int i = 0; i < 3; ++i)
    {
        const SetupLayout::Row& row = layout.rows[i];
        EXPECT_EQ(row.label, wxRect((460 - labels[i].x) / 2 + 5, y, labels[i].x, heights[i])) << i;
        y += heights[i];
        EXPECT_EQ(row.plus, wxRect(5, y, 80, 70)) << i;
        EXPECT_EQ(row.value, wxRect(85, y, row.value.width, samples[i].y)) << i;
        EXPECT_EQ(row.minus, wxRect(85 + row.value.width, y, 80, 70)) << i;
        // A row is as tall as the taller of its keys (70) and its sample, plus a 20-pixel gap. Row
        // 2's 50-high sample therefore still leaves it at 70.
        y += std::max(rowHeights[i], samples[i].y) + 20;
    }
    EXPECT_EQ(layout.buttons.ok, wxRect(460 / 2 + 5 - 80, y, 80, 70));
    EXPECT_EQ(layout.dialog, wxSize(5 + 7 + 460, 8 + y + 70));
}

// The height is top 4 + bottom 6 + one 64-pixel key per entry. The entries start at the left and
// top borders.
TEST(MenuLayoutTest, EntriesStackOneKeyHighInsideTheBorders)
{
    const struct
    {
        int entries;
        int height;
    } cases[] = {{5, 4 + 6 + 5 * 64}, {6, 4 + 6 + 6 * 64}, {8, 4 + 6 + 8 * 64}};
    for (const auto& c : cases)
    {
        const MenuLayout layout = MenuLayout::Make(DialogBorders{3, 4, 5, 6}, wxSize(200, 64), c.entries);
        ASSERT_EQ(static_cast<int>(layout.entries.size()), c.entries);
        EXPECT_EQ(layout.dialog, wxSize(3 + 5 + 200, c.height));
        EXPECT_EQ(layout.entries.back(), wxRect(3, 4 + (c.entries - 1) * 64, 200, 64));
    }
}

// The content width is the larger of the text width plus 10 and OK's width. In the first case 300
// + 10 = 310 beats 90; in the others 30 + 10 = 40 loses to 90 or to the 100-wide key.
TEST(MessageBoxLayoutTest, WidthFollowsTheLongerOfTextAndButton)
{
    const DialogBorders borders{4, 6, 8, 10};
    const struct
    {
        const char* name;
        wxSize text;
        wxSize okNatural;
        int width;
        wxRect ok;
    } cases[] = {
        {"long text", wxSize(300, 20), wxSize(90, 40), 4 + 8 + 310, wxRect(310 - 90, 6 + 40, 90, 40)},
        {"wide button", wxSize(30, 20), wxSize(90, 40), 4 + 8 + 90, wxRect(0, 6 + 40, 90, 40)},
        // Without a background for OK the button is one key, so a touch can still close the box.
        {"no ok background", wxSize(30, 20), wxSize(), 4 + 8 + 100, wxRect(0, 6 + 40, 100, 100)},
    };
    for (const auto& c : cases)
    {
        const MessageBoxLayout layout = MessageBoxLayout::Make(borders, c.text, c.okNatural, kKey);
        EXPECT_EQ(layout.dialog.x, c.width) << c.name;
        EXPECT_EQ(layout.ok, c.ok) << c.name;
        // The text box is padded by 5 on each side and by 10 above and below, and starts on the
        // top border.
        EXPECT_EQ(layout.text, wxRect(4 + 5, 6, c.text.x + 10, c.text.y + 20)) << c.name;
        // OK sits under the 40-high text box (20 + 20), and the bottom border of 10 closes the
        // box.
        EXPECT_EQ(layout.dialog.y, 6 + 40 + c.ok.height + 10) << c.name;
    }
}

// The display that holds the point decides the position. The dialog opens right of and below the
// point if it fits there. Near an edge it flips left or up (900 - 200 = 700). It is centred on a
// display that is narrower or shorter than it (500 - 600 = -100).
TEST(PlaceNearPointTest, OpensWhereItFits)
{
    const std::vector<wxRect> areas{wxRect(0, 0, 1000, 800), wxRect(1000, 0, 600, 400)};
    const struct
    {
        const char* name;
        wxPoint point;
        wxSize size;
        wxPoint expected;
    } cases[] = {
        {"right and below", wxPoint(100, 100), wxSize(200, 300), wxPoint(100, 100)},
        {"left near the right edge", wxPoint(900, 100), wxSize(200, 300), wxPoint(700, 100)},
        {"upwards near the bottom", wxPoint(100, 700), wxSize(200, 300), wxPoint(100, 400)},
        {"centred when too wide", wxPoint(100, 100), wxSize(1200, 300), wxPoint(500 - 600, 100)},
        {"centred when too tall", wxPoint(100, 100), wxSize(200, 900), wxPoint(100, 400 - 450)},
        {"second display's own edges", wxPoint(1500, 100), wxSize(200, 100), wxPoint(1300, 100)},
        {"centred on the second display", wxPoint(1500, 100), wxSize(200, 500), wxPoint(1300, 200 - 250)},
        {"outside every display: centred on the first", wxPoint(-50, 100), wxSize(200, 100), wxPoint(400, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNearPoint(c.point, c.size, areas), c.expected) << c.name;
}
}  // namespace

#pragma once
// The arithmetic of the skinned dialogs: where the keypad, the setup rows, the menu entries and the message box's
// text and OK button go, and how large each dialog is. Plain calculations over sizes already measured by the
// dialogs (text fields, backgrounds), so that they can be checked without a display. All halves are integer
// divisions toward zero.
#include <array>
#include <vector>

#include <wx/gdicmn.h>

// The dialog background's border sizes; all 0 without a background.
struct DialogBorders
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The confirm and cancel buttons of the keypad and the setup dialog. A button whose look names a background with
// data takes that background's natural size and adds its width to the button row; otherwise it is one key in
// size and adds two keys' width.
struct ConfirmRow
{
    wxSize ok;
    wxSize cancel;
    int width = 0;  // the button row's share of the content width
    // `okNatural`/`cancelNatural`: the natural size of the named background, or an empty size when there is none.
    static ConfirmRow Make(const wxSize& okNatural, const wxSize& cancelNatural, const wxSize& key);
};

// Where the confirm and cancel buttons go for a content width W: confirm ends at the middle, cancel starts there.
struct ConfirmPlaces
{
    wxRect ok;
    wxRect cancel;
    int bottom = 0;  // the lower edge of the taller of the two
};
ConfirmPlaces PlaceConfirmRow(const ConfirmRow& row, int contentWidth, int left, int y);

// The password keypad: a title, a masked field, keys 7 8 9 / 4 5 6 / 1 2 3 / 0 and a double-width "<", then the
// confirm row.
struct KeypadLayout
{
    static constexpr int kGap = 20;  // between the field and the keys, and between the keys and the buttons
    wxRect title;
    wxRect field;
    std::array<wxRect, 10> digits;  // digits[d] is the key labelled d
    wxRect backspace;
    ConfirmPlaces buttons;
    int contentWidth = 0;
    wxSize dialog;

    static KeypadLayout Make(const DialogBorders& borders, const wxSize& key, const ConfirmRow& row,
                             const wxSize& title, const wxSize& field);
};

// The setup dialog: per row a centred label, then "+", the value field and "-" side by side; the confirm row below.
struct SetupLayout
{
    static constexpr int kRows = 3;
    static constexpr int kGap = 20;
    struct Row
    {
        wxRect label;
        wxRect plus;
        wxRect value;
        wxRect minus;
    };
    std::array<Row, kRows> rows;
    ConfirmPlaces buttons;
    int contentWidth = 0;
    wxSize dialog;

    // `labels`: the labels' measured sizes; `samples`: the widest value of each row, measured in the value style.
    // The content widens row by row, so an earlier row's value field may be narrower than a later one's.
    static SetupLayout Make(const DialogBorders& borders, const wxSize& key, const ConfirmRow& row,
                            const std::array<wxSize, kRows>& labels, const std::array<wxSize, kRows>& samples);
};

// The context menu: one key-sized entry per line.
struct MenuLayout
{
    std::vector<wxRect> entries;
    wxSize dialog;
    static MenuLayout Make(const DialogBorders& borders, const wxSize& key, int entryCount);
};

// The message box: the text (measured, then given 10 pixels of width and 20 of height) above the OK button at
// the right.
struct MessageBoxLayout
{
    static constexpr int kTextIndent = 5;
    static constexpr int kExtraWidth = 10;
    static constexpr int kExtraHeight = 20;
    wxRect text;
    wxRect ok;
    wxSize dialog;
    // `okNatural`: the natural size of the OK button's background; an empty one (no background, or a background
    // without images) falls back to the key size, so that the box can always be closed by touch.
    static MessageBoxLayout Make(const DialogBorders& borders, const wxSize& measuredText, const wxSize& okNatural,
                                 const wxSize& key);
};

// Where a dialog of a size opens near a point: it opens to the right of and below the point where it fits, to
// the left or upwards where it does not, and centred on the display where neither fits. `areas` are the
// displays' client areas; the one holding the point counts (the first one when none does).
wxPoint PlaceNearPoint(const wxPoint& point, const wxSize& size, const std::vector<wxRect>& areas);

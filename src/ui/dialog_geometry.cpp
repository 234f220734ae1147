/*
 * Computes the skinned dialogs' rectangles from sizes measured elsewhere. ConfirmRow::Make adds up
 * the button row's width, and PlaceConfirmRow splits the two buttons at the content's middle. The
 * keypad and setup layouts widen the content to their widest part and stack their parts top to
 * bottom. They place the confirm row last and take the dialog's height from its bottom.
 * PlaceNearPoint chooses a screen position for a dialog that is already sized.
 */
#include "ui/dialog_geometry.h"

#include <algorithm>

namespace
{
// One of the two confirm-row buttons: the natural size of its background, or one key.
wxSize RowButton(const wxSize& natural, const wxSize& key, int& contribution)
{
    if (natural.x > 0 && natural.y > 0)
    {
        contribution += natural.x;
        return natural;
    }
    // A fallback button counts two keys of width: with a 60x60 key and both buttons falling back,
    // the row is 240 wide.
    contribution += 2 * key.x;
    return key;
}

bool Outside(int value, int low, int extent)
{
    // The bounds are inclusive, so a far edge exactly at low + extent still counts as inside.
    return value < low || value > low + extent;
}
}  // namespace

ConfirmRow ConfirmRow::Make(const wxSize& okNatural, const wxSize& cancelNatural, const wxSize& key)
{
    ConfirmRow row;
    row.ok = RowButton(okNatural, key, row.width);
    row.cancel = RowButton(cancelNatural, key, row.width);
    return row;
}

ConfirmPlaces PlaceConfirmRow(const ConfirmRow& row, int contentWidth, int left, int y)
{
    ConfirmPlaces places;
    // With W 240, left 10 and a 60-wide confirm button, confirm starts at x 70 and cancel at x
    // 130.
    places.ok = wxRect(wxPoint(contentWidth / 2 + left - row.ok.x, y), row.ok);
    places.cancel = wxRect(wxPoint(contentWidth / 2 + left, y), row.cancel);
    places.bottom = y + std::max(row.ok.y, row.cancel.y);
    return places;
}

KeypadLayout KeypadLayout::Make(const DialogBorders& borders, const wxSize& key, const ConfirmRow& row,
                                const wxSize& title, const wxSize& field)
{
    KeypadLayout layout;
    const int L = borders.left;
    const int keys = 3 * key.x;
    const int fieldWidth = std::max(keys, field.x);
    // The content is the widest of the three keys, the confirm row, the title and the field, and
    // the field is never narrower than the keys.
    const int W = std::max({keys, row.width, title.x, fieldWidth});
    layout.contentWidth = W;
    layout.title = wxRect((W - title.x) / 2 + L, borders.top, title.x, title.y);
    int y = borders.top + title.y;
    layout.field = wxRect((W - fieldWidth) / 2 + L, y, fieldWidth, field.y);
    y += field.y + kGap;
    const int x0 = (W - keys) / 2 + L;
    // Maps each grid cell to its digit, so `digits` is indexed by label rather than by position.
    static const int kRows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            layout.digits[kRows[r][c]] = wxRect(x0 + c * key.x, y + r * key.y, key.x, key.y);
    }
    layout.digits[0] = wxRect(x0, y + 3 * key.y, key.x, key.y);
    // Zero takes column 0 of the fourth key row, and backspace spans columns 1 and 2.
    layout.backspace = wxRect(x0 + key.x, y + 3 * key.y, 2 * key.x, key.y);
    const int yb = y + 3 * key.y + key.y + kGap;
    layout.buttons = PlaceConfirmRow(row, W, L, yb);
    // The height needs only the bottom border, because `buttons.bottom` already includes the top
    // border.
    layout.dialog = wxSize(L + borders.right + W, borders.bottom + layout.buttons.bottom);
    return layout;
}

SetupLayout SetupLayout::Make(const DialogBorders& borders, const wxSize& key, const ConfirmRow& row,
                              const std::array<wxSize, kRows>& labels, const std::array<wxSize, kRows>& samples)
{
    SetupLayout layout;
    const int L = borders.left;
    int W = row.width;
    for (const wxSize& label : labels)
        W = std::max(W, label.x);
    const int F = 2 * key.x;
    std::array<int, kRows> fieldWidths{};
    for (int i = 0; i < kRows; ++i)
    {
        // W only grows, so each row's field is the content width reached so far minus F. With F
        // 120, W starting at 150 and sample widths 50 then 100, the first row gives W 170 and
        // field 50, and the second gives W 220 and field 100.
        W = std::max(W, samples[i].x + F);
        fieldWidths[i] = W - F;
    }
    layout.contentWidth = W;
    // Unlike the keypad, the first label starts a gap below the top border.
    int y = borders.top + kGap;
    for (int i = 0; i < kRows; ++i)
    {
        Row& place = layout.rows[i];
        place.label = wxRect((W - labels[i].x) / 2 + L, y, labels[i].x, labels[i].y);
        y += labels[i].y;
        place.plus = wxRect(L, y, key.x, key.y);
        place.value = wxRect(L + key.x, y, fieldWidths[i], samples[i].y);
        place.minus = wxRect(L + key.x + fieldWidths[i], y, key.x, key.y);
        // Each row advances by the taller of the key and its value, plus the gap.
        y += std::max(key.y, samples[i].y) + kGap;
    }
    layout.buttons = PlaceConfirmRow(row, W, L, y);
    layout.dialog = wxSize(L + borders.right + W, borders.bottom + layout.buttons.bottom);
    return layout;
}

MenuLayout MenuLayout::Make(const DialogBorders& borders, const wxSize& key, int entryCount)
{
    MenuLayout layout;
    for (int k = 0; k < entryCount; ++k)
        layout.entries.emplace_back(borders.left, borders.top + k * key.y, key.x, key.y);
    layout.dialog = wxSize(borders.left + borders.right + key.x, borders.top + borders.bottom + entryCount * key.y);
    return layout;
}

MessageBoxLayout MessageBoxLayout::Make(const DialogBorders& borders, const wxSize& measuredText,
                                        const wxSize& okNatural, const wxSize& key)
{
    MessageBoxLayout layout;
    const int tw = measuredText.x + kExtraWidth;
    const int th = measuredText.y + kExtraHeight;
    layout.text = wxRect(borders.left + kTextIndent, borders.top, tw, th);
    const wxSize ok = okNatural.x > 0 && okNatural.y > 0 ? okNatural : key;
    // The box is as wide as the wider of the padded text and the OK button.
    const int m = std::max(tw, ok.x);
    layout.ok = wxRect(m - ok.x, borders.top + th, ok.x, ok.y);
    layout.dialog = wxSize(borders.left + borders.right + m, borders.top + th + ok.y + borders.bottom);
    return layout;
}

wxPoint PlaceNearPoint(const wxPoint& point, const wxSize& size, const std::vector<wxRect>& areas)
{
    // With no areas the area is an empty rectangle at the origin. Otherwise the first area is used
    // when none contains the point.
    wxRect area(0, 0, 0, 0);
    if (!areas.empty())
        area = areas.front();
    for (const wxRect& candidate : areas)
    {
        if (candidate.Contains(point))
        {
            area = candidate;
            break;
        }
    }
    wxPoint place = point;
    // For the area 0,0,1920x1080, the point (1900,100) and the size 200x300, the far edge 2100
    // overflows, so x flips to 1700 and y stays 100. Only when the flipped start also lies outside
    // is the dialog centred in the area.
    if (Outside(place.x + size.x, area.x, area.width))
        place.x = point.x - size.x;
    if (Outside(place.y + size.y, area.y, area.height))
        place.y = point.y - size.y;
    if (Outside(place.x, area.x, area.width))
        place.x = area.x + area.width / 2 - size.x / 2;
    if (Outside(place.y, area.y, area.height))
        place.y = area.y + area.height / 2 - size.y / 2;
    return place;
}

#pragma once
// The two kinds of indicator a control draws inside itself: info indicators (text, LED or VU meter in a band
// under the label) and LED indicators (an image at a fixed corner offset). A control owns its indicators and lays
// them out; the indicators only know how to measure and draw themselves. Their link callbacks may run on host
// threads: they store plain data (texts, heights) under the indicator's lock and request the control's refresh.
// Everything here is called on the GUI thread, where Update turns that data into images before measuring and
// drawing.
#include <wx/gdicmn.h>

class wxDC;

class CInfoIndicator
{
public:
    virtual ~CInfoIndicator() = default;

    // Applies what the link callbacks stored (images, caches) and starts device queries that are due, without
    // waiting for them. Called before every layout and drawing pass.
    virtual void Update() {}

    // A text info takes an equal share of the band; the others can be laid out at their preferred width.
    virtual bool IsText() const = 0;
    // Width the indicator would like, 0 when it has nothing to show.
    virtual int PreferredWidth() const = 0;
    // Height of the band the control gives its infos; set before drawing.
    virtual void SetAvailableHeight(int height) = 0;
    virtual void Draw(wxDC& dc, const wxRect& cell) = 0;
};

class CLedIndicator
{
public:
    virtual ~CLedIndicator() = default;

    // As CInfoIndicator::Update.
    virtual void Update() {}

    // Size of the image to show now; not positive when there is none.
    virtual wxSize GetImageSize() const = 0;
    // The LED style's offset: a negative coordinate counts from the right or bottom edge.
    virtual wxPoint GetOffset() const = 0;
    // Draws the current image with its top left corner at (x, y).
    virtual void Draw(wxDC& dc, int x, int y) = 0;
};

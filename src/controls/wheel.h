#pragma once
// CWheel: a thumb wheel that sets a numeric device variable. A horizontal drag across it (or a mouse-wheel turn)
// moves the value by steps of its range; every step is written to the device at once through the link set. It
// draws a ridged wheel image that turns with the drag, a slider band showing the value within the range and a
// bezel. It takes the button's styling, draw states and lock, but has its own pointer handling and no action.
//
// The range, scale and step come from the device through the first link, asked on a worker (CRangeQuery) when the
// wheel first needs them (its first value, a press or a turn) and kept for its life; the arithmetic lives in
// CWheelScale. A locked wheel ignores presses, drags and turns; a release over it asks the main window to unlock, like
// a locked button.
//
// Thread contract: GUI thread, except OnLinkValue and OnLinkError (any thread), which only record state and ask
// for a refresh.
#include <atomic>
#include <limits>

#include <wx/bitmap.h>

#include "controls/button.h"
#include "controls/range_query.h"
#include "controls/wheel_scale.h"
#include "theme/image.h"

class CLedStyle;

class CWheel : public CButton
{
public:
    static const char* const kKind;  // "wheel"
    // Pixels of horizontal drag per step.
    static constexpr int kPixelsPerStep = 10;

    CWheel(wxWindow* parent, CPanel* panel, CGroup* group);
    ~CWheel() override;

    // The button's attributes, then `wheelborder`, `wheel`, `borderLR`, `borderTB`, `slider`, `outsidewindow`.
    void ApplyStyle(const wxXmlNode* entry) override;
    // The button's attributes, then `step` and `outsidewindow`.
    void ReadAttributes(wxXmlNode* element) override;
    // Any thread: the button's bookkeeping, then a refresh so that the slider follows a change at the device.
    void OnLinkValue() override;
    void SetLocked(bool locked) override;
    void UpdateDrawState(const wxPoint& position, bool pressed) override;
    void DrawBackground(wxDC& dc) override;
    // The label sits at the top of the body, above the wheel.
    void DrawLabel(wxDC& dc) override;

    // State read by tests.
    const CWheelScale& GetScale() const { return m_scale; }
    bool IsSliding() const { return m_sliding; }
    bool CannotScroll() const { return m_cannotScroll; }
    bool IsOutsideWindow() const { return m_outsideWindow; }
    int GetRotateOffset() const { return m_rotateOffset; }
    int GetRangeQueryCount() const { return m_rangeQuery.GetQueryCount(); }
    wxSize GetBorders() const { return wxSize(m_borderLR, m_borderTB); }
    bool HasSlider() const { return m_sliderImage.IsOk(); }
    // The wheel's drawing area for the current client size; empty when there is no room.
    wxRect GetWheelRect() const;

protected:
    wxPoint LastPointerPosition() const override { return m_last; }

private:
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // GUI thread: takes the worker's answers once they are there.
    void ApplyRangeAnswers();

    void ReadStyleAttribute(const wxString& name, const wxString& value);
    // The value of the links as a number; not a number when there is none (error flag set) or it does not read.
    double ReadValue(bool noteRangeNeeded);
    // Starts the range query when it is needed and the range still unknown; noteNeeded: a value, press or turn
    // needs it now.
    void RequestRange(bool noteNeeded);
    // Writes a value: clamped, formatted, refreshed at once. Nothing is written for a value that is no number.
    void WriteValue(double value);
    void EndDrag();
    void ReleaseCapture();

    void DrawRotateImage(wxDC& dc, const wxRect& area);
    void DrawSlider(wxDC& dc, const wxRect& area);
    void DrawBorder(wxDC& dc, const wxRect& area);

    CWheelScale m_scale;
    CRangeQuery m_rangeQuery;
    std::atomic<bool> m_hasSlider{false};    // read by OnLinkValue on any thread
    std::atomic<bool> m_rangeKnown{false};   // the device's range has been read
    std::atomic<bool> m_rangeWanted{false};  // the GUI thread was asked to start the range query
    bool m_outsideWindowStyle = true;
    bool m_outsideWindow = true;
    CBackground m_wheelBorder;
    CBackground m_wheel;
    CImage m_rotateImage;
    CImage m_rotateCache;
    wxBitmap m_rotateBitmap;  // the rotate cache as drawn
    CImage m_sliderImage;
    CImage m_scaledSlider;
    wxBitmap m_sliderBitmap;           // the scaled slider as drawn
    CLedStyle* m_sliderLed = nullptr;  // the registry's
    int m_borderLR = 10;
    int m_borderTB = 10;

    wxPoint m_pressPoint{0, 0};
    wxPoint m_last{-1, -1};
    double m_valueAtPress = std::numeric_limits<double>::quiet_NaN();
    bool m_sliding = false;
    bool m_cannotScroll = true;
    bool m_leftWhileSliding = false;
    int m_rotateOffset = 0;
};

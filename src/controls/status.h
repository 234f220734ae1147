#pragma once
// CStatus: a passive text field that shows the current text of its links, one line per line of the text, left-
// and top-aligned inside its background. It does not react to the pointer. The text lives in the base's label
// lines, under the control's lock.
//
// Thread contract: as CBaseCtrl; OnLinkValue runs on host threads.
#include "controls/base_ctrl.h"

class CStatus : public CBaseCtrl
{
public:
    static const char* const kKind;  // "status"

    CStatus(wxWindow* parent, CPanel* panel, CGroup* group);

    void OnLinkValue() override;
    void DrawLabel(wxDC& dc) override;
};

#pragma once
// The confirm (tick) and cancel (cross) buttons shared by the keypad and the setup dialog: their sizes from the
// backgrounds their `ok` and `cancel` elements name, and the two buttons themselves. GUI thread only.
#include <wx/gdicmn.h>

#include "ui/dialog_geometry.h"

class CBaseDialog;
class wxXmlNode;

// The row's sizes: a button whose element names a background with images takes its natural size.
ConfirmRow MakeConfirmRow(const wxXmlNode* ok, const wxXmlNode* cancel, const wxSize& key);
// Adds the two buttons (empty labels, wxID_OK and wxID_CANCEL) at their places.
void AddConfirmRow(CBaseDialog& dialog, const wxXmlNode* ok, const wxXmlNode* cancel, const ConfirmPlaces& places);

#pragma once

#include <wx/radiobut.h>

// The connection status is a radio button used as a lamp: it must be able to
// go out. A GTK radio button alone in its group cannot be unchecked, so it
// gets an invisible partner that takes the check when the lamp goes out.
void SetLamp(wxRadioButton* lamp, bool on);

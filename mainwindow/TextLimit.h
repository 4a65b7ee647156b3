// Length limits that restrict only what the user types or pastes. GTK's own
// limit also cuts texts that the program puts into an edit, but a longer text
// from the model (the default remote-deletion text has 16 characters in a
// 14-character edit) must be shown whole.
#pragma once

#include <wx/textctrl.h>

void LimitTyping(wxTextCtrl* edit, unsigned maxChars);

// Puts a text into an edit as the program, past any typing limit.
void ShowText(wxTextCtrl* edit, const wxString& text);

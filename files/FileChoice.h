// Which file the user picked in one of the window's two file dialogs.
#pragma once

#include <functional>

#include <wx/string.h>

class wxFileDialog;

// Shows the dialog modally and gives the path the user chose, or an empty
// string when the dialog was cancelled.
wxString ChooseFileModally(wxFileDialog& dialog);

// What the file handlers ask; ChooseFileModally unless replaced, so that the
// tests can answer without a GTK chooser on screen.
extern std::function<wxString(wxFileDialog&)> ChooseFile;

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

// The path chosen through ChooseFile, which runs as a wait of the window (its
// event loop lets a close come); empty on cancel and when the window was
// closed meanwhile, so that nothing is saved or loaded then.
wxString AskForFile(wxFileDialog& dialog);

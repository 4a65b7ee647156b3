/*
 * Runs a file dialog modally through the replaceable ChooseFile, inside a wait of the window.
 */
#include "FileChoice.h"

#include "../mainwindow/Waits.h"

#include <wx/filedlg.h>

wxString ChooseFileModally(wxFileDialog& dialog)
{
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

std::function<wxString(wxFileDialog&)> ChooseFile = ChooseFileModally;

wxString AskForFile(wxFileDialog& dialog)
{
    wxString path;
    // When WaitIn returns false, any path the chooser already gave is dropped.
    if (!WaitIn([&] { path = ChooseFile(dialog); }))
        return wxString();
    return path;
}

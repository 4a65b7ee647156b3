#include "FileChoice.h"

#include <wx/filedlg.h>

wxString ChooseFileModally(wxFileDialog& dialog)
{
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

std::function<wxString(wxFileDialog&)> ChooseFile = ChooseFileModally;

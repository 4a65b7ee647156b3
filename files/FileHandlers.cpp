// "Speichern unter" and "Datei öffnen": the configuration to and from a
// "*.pag" file. Nothing here talks to the pager.
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/TextLimit.h"
#include "../mainwindow/Waits.h"
#include "../pager/Transfers.h"
#include "FileChoice.h"
#include "PagFile.h"
#include "ReplaceFile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <cstdio>

namespace {

void ShowFileError(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(parent, message, wxGetTranslation("Fehler"));
}

// A name typed without an extension is saved as "*.pag", as file dialogs of
// one file type do elsewhere: "Datei öffnen" lists nothing else, and the user
// would not find the file. The dialog asked about replacing the name as
// typed, so replacing a file of the completed name is asked here; anything
// but a file there is not replaced, and the save reports it. Empty when the
// user says no.
wxString SavePathFrom(wxWindow* parent, const wxFileDialog& dialog, const wxString& typed)
{
    const wxString path = wxFileDialog::AppendExtension(typed, dialog.GetWildcard());
    if (path == typed || !wxFileName::FileExists(path))
        return path;
    const wxString question = wxString::Format(
        wxGetTranslation("Die Datei \"%s\" existiert bereits. Soll sie ersetzt werden?"),
        wxFileName(path).GetFullName());
    return AskYesNo(parent, question, wxGetTranslation("Hinweis")) ? path : wxString();
}

} // namespace

void RavenikFrm::OnSaveFileClick(wxCommandEvent&)
{
    if (TransferRunning())
        return;
    ControlsToTables();

    // The file is made now, from what the window shows at the click. The
    // dialog and the question let the timers run, and a reconnect meanwhile
    // reads the pager's name and settings into the model and the check boxes.
    PagSettings settings = PagSettingsOfTheModel();
    settings.remoteDelete = WxCheckBoxFernloeschung->GetValue();
    settings.remoteDeleteSend = WxCheckBoxFLSenden->GetValue();
    settings.remoteDeleteReceive = WxCheckBoxFLEmpfangen->GetValue();
    settings.buzzer = WxCheckBoxSummer->GetValue();
    settings.batteryDisplay = WxCheckBoxBatteriespannung->GetValue();
    settings.chargeReception = WxCheckBoxLadeEmpfang->GetValue();
    settings.stayOn = WxCheckBoxAnbleiben->GetValue();
    settings.groupMode = WxCheckBoxGruppenmodus->GetValue();
    const std::string bytes = PagFileBytes(settings, StationTable, StationCount, GroupCallTable);

    const wxString typed = AskForFile(*SaveFileDialog);
    if (typed.empty())
        return;
    const wxString path = SavePathFrom(this, *SaveFileDialog, typed);
    if (path.empty())
        return;

    // The user must not believe a configuration saved that is not.
    if (!ReplaceFileContents(std::string(path.fn_str()), bytes))
        ShowFileError(this, wxGetTranslation("Die Datei konnte nicht gespeichert werden."));
}

void RavenikFrm::OnOpenFileClick(wxCommandEvent&)
{
    if (TransferRunning())
        return;
    const wxString path = AskForFile(*OpenFileDialog);
    if (path.empty())
        return;
    std::FILE* file = OpenPagFile(path.fn_str());
    if (!file) {
        ShowFileError(this, wxGetTranslation(wxString::FromUTF8("Die Datei konnte nicht geöffnet werden.")));
        return;
    }
    const PagFileContents contents = ReadPagFile(file, MaxTextLength);
    std::fclose(file);

    // A file that cannot be loaded whole changes nothing, not even what was
    // typed and not yet stored.
    switch (contents.problem) {
    case PagFileContents::Problem::None:
        break;
    case PagFileContents::Problem::RefusedLine:
        ShowFileError(this, FromCp1252(contents.refusedLine.substr(0, MaxShownLineLength)));
        return;
    case PagFileContents::Problem::NoConfiguration:
        ShowFileError(this, wxGetTranslation(wxString::FromUTF8("Die Datei enthält keine Konfiguration.")));
        return;
    case PagFileContents::Problem::ReadError:
        ShowFileError(this, wxGetTranslation("Die Datei konnte nicht gelesen werden."));
        return;
    }

    PagRecordFill fill;
    for (const PagLine& line : contents.lines) {
        switch (line.key) {
        case PagKey::PagerName:
            PagerName = line.text;
            ShowText(WxEditPagername, FromCp1252(PagerName));
            break;
        case PagKey::RemoteDeleteText:
            RemoteDeleteText = line.text;
            ShowText(WxEditFernloeschtext, FromCp1252(RemoteDeleteText));
            break;
        case PagKey::RemoteDeleteMode:
            ShowRemoteDeleteMode(line.remoteDeleteMode);
            break;
        case PagKey::Signal:
            if (ModelCode == 0) {
                SignalFlags = line.signalFlags;
                WxCheckBoxSummer->SetValue(line.checked);
            } else {
                ShowSignalFlags(line.signalFlags);
            }
            break;
        case PagKey::Battery:
            WxCheckBoxBatteriespannung->SetValue(line.checked);
            break;
        case PagKey::Charging:
            if (ModelCode != 0) {
                WxCheckBoxLadeEmpfang->SetValue((line.chargingBits & 1) != 0);
                WxCheckBoxAnbleiben->SetValue((line.chargingBits & 2) != 0);
            }
            break;
        case PagKey::Config:
            WxCheckBoxGruppenmodus->SetValue(line.checked);
            break;
        case PagKey::Station:
        case PagKey::GroupCall:
            fill.Take(line, StationTable, StationCount, GroupCallTable);
            break;
        case PagKey::Blank:
        case PagKey::Unrecognised:
            break;   // never among the lines of a file that loads
        }
    }
    TablesToControls();
}

// Showing the model in the controls, copying edits back, and the station banks.
#include "CallButtonId.h"
#include "Cp1252.h"
#include "Model.h"
#include "RavenikFrm.h"
#include "TextLimit.h"
#include "../pager/Transfers.h"

namespace {

// A value outside the choice's items leaves it without a selection.
void SelectValue(wxChoice* choice, unsigned char value)
{
    const int index = static_cast<int>(value) - 1;
    choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
}

unsigned char SelectedValue(wxChoice* choice)
{
    return static_cast<unsigned char>(choice->GetCurrentSelection() + 1);
}

} // namespace

void RavenikFrm::TablesToControls()
{
    ShowStationRows();
    ShowGroupCallRows();
    ShowRemoteDeleteText();
    ShowPagerName();
}

void RavenikFrm::ShowStationRows()
{
    for (int row = 1; row <= RowsPerBank; ++row)
        ShowStationRow(row);
}

void RavenikFrm::ShowStationRow(int row)
{
    const int station = BankBase() + row - 1;
    ShowText(StationEdit(row), FromCp1252(FieldText(StationTable[station].text)));
    ShowCallButtonId(station);
}

void RavenikFrm::ShowCallButtonId(int station)
{
    const int row = station - BankBase() + 1;
    if (row < 1 || row > RowsPerBank)
        return;
    StationIdEdit(row)->SetValue(CallButtonIdText(StationTable[station].address));
}

void RavenikFrm::ShowGroupCallRows()
{
    for (int row = 1; row <= RowsPerBank; ++row) {
        ShowGroupCallText(row);
        ShowGroupCallChoices(row);
    }
}

void RavenikFrm::ShowGroupCallText(int row)
{
    ShowText(GroupEdit(row), FromCp1252(FieldText(GroupCallTable[row - 1].text)));
}

void RavenikFrm::ShowGroupCallChoices(int row)
{
    const GroupCallRecord& group = GroupCallTable[row - 1];
    SelectValue(GroupKeyChoice(row), group.key);
    SelectValue(GroupStationChoice(row), group.station);
}

void RavenikFrm::ShowRemoteDeleteText()
{
    ShowText(WxEditFernloeschtext, FromCp1252(RemoteDeleteText));
}

void RavenikFrm::ShowPagerName()
{
    ShowText(WxEditPagername, FromCp1252(PagerName));
}

void RavenikFrm::ShowReading(const PagerReading& reading)
{
    const int base = BankBase();
    for (int row = 1; row <= RowsPerBank; ++row)
        if (reading.StationTaken(base + row - 1))
            ShowStationRow(row);
    for (int row = 1; row <= RowsPerBank; ++row) {
        if (reading.groupCallTextTaken[row - 1])
            ShowGroupCallText(row);
        if (reading.groupCallFieldsTaken[row - 1])
            ShowGroupCallChoices(row);
    }
    if (reading.remoteDeleteTextTaken)
        ShowRemoteDeleteText();
    if (reading.pagerNameTaken)
        ShowPagerName();
}

void RavenikFrm::ControlsToTables()
{
    const int base = BankBase();
    for (int row = 1; row <= RowsPerBank; ++row)
        StoreText(StationTable[base + row - 1].text, ToCp1252(StationEdit(row)->GetValue()));
    for (int row = 1; row <= RowsPerBank; ++row)
        StoreText(GroupCallTable[row - 1].text, ToCp1252(GroupEdit(row)->GetValue()));
    for (int row = 1; row <= RowsPerBank; ++row)
        GroupCallTable[row - 1].key = SelectedValue(GroupKeyChoice(row));
    for (int row = 1; row <= RowsPerBank; ++row)
        GroupCallTable[row - 1].station = SelectedValue(GroupStationChoice(row));
    PagerName = ToCp1252(WxEditPagername->GetValue());
    RemoteDeleteText = ToCp1252(WxEditFernloeschtext->GetValue());
}

void RavenikFrm::ApplyTextLimits()
{
    for (int row = 1; row <= RowsPerBank; ++row)
        LimitTyping(StationEdit(row), ModelCode != 0 ? 26 : 14);
    for (int row = 1; row <= RowsPerBank; ++row)
        LimitTyping(GroupEdit(row), 14);
}

void RavenikFrm::SwitchBank(int flag17, int flag33, int flag49)
{
    // GTK reports a click on the radio button that is already selected as
    // well; a switch then would put back the model's values over edits not
    // yet stored. The flags, not the radio buttons, tell which bank the rows
    // show: after identification hid the upper banks, one of them may still
    // be shown while no visible button is selected.
    if (flag17 == Bank17To32Selected && flag33 == Bank33To48Selected && flag49 == Bank49To64Selected)
        return;

    // Only the station rows change with the bank. The group-call rows and the
    // two pager texts stay as the user left them: what is typed there reaches
    // the model when an operation takes the edits. A row whose station a
    // running "Pager -> PC" has read already still shows the text from before
    // the reading: the pager's record is kept.
    const PagerReading* reading = RunningPagerReading();
    const int oldBase = BankBase();
    for (int row = 1; row <= RowsPerBank; ++row) {
        const int station = oldBase + row - 1;
        if (!(reading && reading->StationTaken(station)))
            StoreText(StationTable[station].text, ToCp1252(StationEdit(row)->GetValue()));
    }

    Bank17To32Selected = flag17;
    Bank33To48Selected = flag33;
    Bank49To64Selected = flag49;
    ShowStationRows();

    const int base = BankBase();
    for (int row = 1; row <= RowsPerBank; ++row)
        StationLabel(row)->SetLabel(wxString::Format("%d", base + row));
}

void RavenikFrm::OnBank1Selected(wxCommandEvent&) { SwitchBank(0, 0, 0); }
void RavenikFrm::OnBank2Selected(wxCommandEvent&) { SwitchBank(1, 0, 0); }
void RavenikFrm::OnBank3Selected(wxCommandEvent&) { SwitchBank(0, 1, 0); }
void RavenikFrm::OnBank4Selected(wxCommandEvent&) { SwitchBank(0, 0, 1); }

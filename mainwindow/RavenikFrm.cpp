/*
 * Builds the main window. Each section builder creates its panel, its controls and its caption,
 * and BuildControls runs the builders, seeds the group-call table, connects to the pager and then
 * enables or shows controls according to the result. The sixteen-row families are reached by row
 * number through tables of pointers to members, which the builders fill and the row accessors
 * read. The event table sends each control and timer to its handler. BuildTimersAndDialogs must
 * run before BuildControls starts any timer.
 */
#include "RavenikFrm.h"

#include "../app/StartupOption.h"
#include "../pager/Link.h"
#include "CompactLook.h"
#include "Lamp.h"
#include "Layout.h"
#include "LogPane.h"
#include "Model.h"
#include "TextLimit.h"
#include "Cp1252.h"

#include <cstring>

#include "../resources/ravenik.xpm"

// All sixteen erase buttons go to OnDeleteClick and all sixteen learn buttons go to OnLearnClick,
// each entry keyed by that row's ID in StationRowTable, so one handler serves every row of its
// family and tells rows apart only by the event.
BEGIN_EVENT_TABLE(RavenikFrm, wxFrame)
    // Window and timers
    EVT_CLOSE(RavenikFrm::OnClose)
    EVT_TIMER(ID_AFTERCONNECTTIMER, RavenikFrm::OnAfterConnectTimer)
    EVT_TIMER(ID_CONNECTIONWATCHTIMER, RavenikFrm::OnConnectionWatchTimer)
    EVT_TIMER(ID_DEVICESEARCHTIMER, RavenikFrm::OnDeviceSearchTimer)
    EVT_BUTTON(ID_WXBUTTONBOOTLOADER, RavenikFrm::OnBootloaderClick)
    EVT_BUTTON(ID_WXBUTTONSYSREP, RavenikFrm::OnSetRepeaterClockClick)

    // Station banks
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON49B64, RavenikFrm::OnBank4Selected)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON33B48, RavenikFrm::OnBank3Selected)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON17B32, RavenikFrm::OnBank2Selected)
    EVT_RADIOBUTTON(ID_WXRADIOBUTTON1B16, RavenikFrm::OnBank1Selected)

    // Learn mode and clearing of call-button addresses
    EVT_TIMER(ID_LEARNTIMER, RavenikFrm::OnLearnTimer)
    // One entry per button of a row family, bottom row first.
#define RAVENIK_ROW_BUTTONS(column, handler)                                                                  \
    EVT_BUTTON(StationRowTable[15].column, handler) EVT_BUTTON(StationRowTable[14].column, handler)            \
    EVT_BUTTON(StationRowTable[13].column, handler) EVT_BUTTON(StationRowTable[12].column, handler)            \
    EVT_BUTTON(StationRowTable[11].column, handler) EVT_BUTTON(StationRowTable[10].column, handler)            \
    EVT_BUTTON(StationRowTable[9].column, handler) EVT_BUTTON(StationRowTable[8].column, handler)              \
    EVT_BUTTON(StationRowTable[7].column, handler) EVT_BUTTON(StationRowTable[6].column, handler)              \
    EVT_BUTTON(StationRowTable[5].column, handler) EVT_BUTTON(StationRowTable[4].column, handler)              \
    EVT_BUTTON(StationRowTable[3].column, handler) EVT_BUTTON(StationRowTable[2].column, handler)              \
    EVT_BUTTON(StationRowTable[1].column, handler) EVT_BUTTON(StationRowTable[0].column, handler)
    RAVENIK_ROW_BUTTONS(erase, RavenikFrm::OnDeleteClick)
    RAVENIK_ROW_BUTTONS(learn, RavenikFrm::OnLearnClick)
#undef RAVENIK_ROW_BUTTONS

    // Configuration files
    EVT_BUTTON(ID_WXBUTTONSPEICHERN, RavenikFrm::OnSaveFileClick)
    EVT_BUTTON(ID_WXBUTTONOEFFNEN, RavenikFrm::OnOpenFileClick)

    // Bulk transfers
    EVT_BUTTON(ID_WXBUTTONPAGERPC, RavenikFrm::OnPagerToPcClick)
    EVT_BUTTON(ID_WXBUTTONPCPAGER, RavenikFrm::OnPcToPagerClick)

    // Single settings
    EVT_CHECKBOX(ID_WXCHECKBOXAUTOUPDATE, RavenikFrm::OnAutoUpdateClick)
    EVT_CHOICE(ID_WXCHOICESUMMER, RavenikFrm::OnBuzzerChoice)
    EVT_CHECKBOX(ID_WXCHECKBOXGRUPPENMODUS, RavenikFrm::OnGroupModeClick)
    EVT_CHECKBOX(ID_WXCHECKBOXFLEMPFANGEN, RavenikFrm::OnRemoteDeleteReceiveClick)
    EVT_CHECKBOX(ID_WXCHECKBOXFLSENDEN, RavenikFrm::OnRemoteDeleteSendClick)
    EVT_CHECKBOX(ID_WXCHECKBOXANBLEIBEN, RavenikFrm::OnStayOnClick)
    EVT_CHECKBOX(ID_WXCHECKBOXLADEEMPFANG, RavenikFrm::OnChargeReceptionClick)
    EVT_CHECKBOX(ID_WXCHECKBOXLEDS, RavenikFrm::OnLedsClick)
    EVT_CHECKBOX(ID_WXCHECKBOXVIBRATIONSMOTOR, RavenikFrm::OnVibrationClick)
    EVT_CHECKBOX(ID_WXCHECKBOXFERNLOESCHUNG, RavenikFrm::OnRemoteDeleteClick)
    EVT_CHECKBOX(ID_WXCHECKBOXSUMMER, RavenikFrm::OnBuzzerClick)
    EVT_CHECKBOX(ID_WXCHECKBOXBATTERIESPANNUNG, RavenikFrm::OnBatteryDisplayClick)

END_EVENT_TABLE()

namespace {

// The named members of each sixteen-row family, in row order.
#define RAVENIK_ROW_MEMBERS(prefix)                                                               \
    {                                                                                            \
        &RavenikFrm::prefix##1, &RavenikFrm::prefix##2, &RavenikFrm::prefix##3,                  \
            &RavenikFrm::prefix##4, &RavenikFrm::prefix##5, &RavenikFrm::prefix##6,              \
            &RavenikFrm::prefix##7, &RavenikFrm::prefix##8, &RavenikFrm::prefix##9,              \
            &RavenikFrm::prefix##10, &RavenikFrm::prefix##11, &RavenikFrm::prefix##12,           \
            &RavenikFrm::prefix##13, &RavenikFrm::prefix##14, &RavenikFrm::prefix##15,           \
            &RavenikFrm::prefix##16                                                              \
    }

// Entry row-1 names the member for that row: this->*StationEdits[0] is WxEditT1 and
// this->*StationEdits[15] is WxEditT16. The builders store each new control through these tables
// and the row accessors read it back through them.
wxTextCtrl* RavenikFrm::* const StationEdits[16] = RAVENIK_ROW_MEMBERS(WxEditT);
wxTextCtrl* RavenikFrm::* const StationIdEdits[16] = RAVENIK_ROW_MEMBERS(WxEditID);
wxButton* RavenikFrm::* const LearnButtons[16] = RAVENIK_ROW_MEMBERS(WxButtonL);
wxButton* RavenikFrm::* const DeleteButtons[16] = RAVENIK_ROW_MEMBERS(WxButtonE);
wxTextCtrl* RavenikFrm::* const GroupEdits[16] = RAVENIK_ROW_MEMBERS(WxEditKM);
wxChoice* RavenikFrm::* const GroupKeyChoices[16] = RAVENIK_ROW_MEMBERS(WxChoiceKT);
wxChoice* RavenikFrm::* const GroupStationChoices[16] = RAVENIK_ROW_MEMBERS(WxChoiceKS);

// The row-number labels continue the numbering of the static texts.
wxStaticText* RavenikFrm::* const StationLabels[16] = {
    &RavenikFrm::WxStaticText5,  &RavenikFrm::WxStaticText6,  &RavenikFrm::WxStaticText7,
    &RavenikFrm::WxStaticText8,  &RavenikFrm::WxStaticText9,  &RavenikFrm::WxStaticText10,
    &RavenikFrm::WxStaticText11, &RavenikFrm::WxStaticText12, &RavenikFrm::WxStaticText13,
    &RavenikFrm::WxStaticText14, &RavenikFrm::WxStaticText15, &RavenikFrm::WxStaticText16,
    &RavenikFrm::WxStaticText17, &RavenikFrm::WxStaticText18, &RavenikFrm::WxStaticText19,
    &RavenikFrm::WxStaticText20};
// The group rows use WxStaticText25..40, which is row plus 24, the same names
// BuildGroupCallSection gives them when it creates them.
wxStaticText* RavenikFrm::* const GroupLabels[16] = {
    &RavenikFrm::WxStaticText25, &RavenikFrm::WxStaticText26, &RavenikFrm::WxStaticText27,
    &RavenikFrm::WxStaticText28, &RavenikFrm::WxStaticText29, &RavenikFrm::WxStaticText30,
    &RavenikFrm::WxStaticText31, &RavenikFrm::WxStaticText32, &RavenikFrm::WxStaticText33,
    &RavenikFrm::WxStaticText34, &RavenikFrm::WxStaticText35, &RavenikFrm::WxStaticText36,
    &RavenikFrm::WxStaticText37, &RavenikFrm::WxStaticText38, &RavenikFrm::WxStaticText39,
    &RavenikFrm::WxStaticText40};

// Decodes the literal as UTF-8; the labels with non-ASCII letters pass through here.
wxString U8(const char* text) { return wxString::FromUTF8(text); }

// Row 1 sits at y 40 and each further row is 32 pixels lower: row 16 lands at 40 + 32 * 15 = 520,
// above the bank buttons at y 544.
int RowY(int row) { return 40 + 32 * (row - 1); }

// Builds window names such as WxEditT3 from a prefix and a row number.
wxString RowName(const char* prefix, int number) { return wxString::Format("%s%d", prefix, number); }

// A section is a white, borderless panel on the frame. Its caption is made separately on the
// frame, not on the panel, a few pixels above the panel's top edge.
wxPanel* MakeSection(wxWindow* frame, int id, const wxPoint& position, const wxSize& size)
{
    wxPanel* panel = new wxPanel(frame, id, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    panel->SetBackgroundColour(wxColour("WHITE"));
    return panel;
}

// Captions are white like the sections they label.
wxStaticText* MakeCaption(wxWindow* frame, int id, const wxString& label, const wxPoint& position,
                          const char* name)
{
    wxStaticText* caption = new wxStaticText(frame, id, label, position, wxDefaultSize, 0, name);
    caption->SetBackgroundColour(wxColour("WHITE"));
    return caption;
}

// Check box labels pass through U8, so labels such as the one for the remote-delete box decode
// correctly.
wxCheckBox* MakeCheckBox(wxWindow* panel, int id, const char* label, const wxPoint& position,
                         const wxSize& size, const char* name)
{
    return new wxCheckBox(panel, id, U8(label), position, size, 0, wxDefaultValidator, name);
}

// Items run from "1" up to count, so selection index i stands for the number i + 1: Numbers(9)
// offers 1..9, and index 0 is "1".
wxArrayString Numbers(int count)
{
    wxArrayString items;
    for (int i = 1; i <= count; ++i)
        items.Add(wxString::Format("%d", i));
    return items;
}

} // namespace

// Each accessor takes a row from 1 to 16 and reads index row-1 of its member table.
wxTextCtrl* RavenikFrm::StationEdit(int row) const { return this->*StationEdits[row - 1]; }
wxTextCtrl* RavenikFrm::StationIdEdit(int row) const { return this->*StationIdEdits[row - 1]; }
wxStaticText* RavenikFrm::StationLabel(int row) const { return this->*StationLabels[row - 1]; }
wxButton* RavenikFrm::LearnButton(int row) const { return this->*LearnButtons[row - 1]; }
wxButton* RavenikFrm::DeleteButton(int row) const { return this->*DeleteButtons[row - 1]; }
wxTextCtrl* RavenikFrm::GroupEdit(int row) const { return this->*GroupEdits[row - 1]; }
wxChoice* RavenikFrm::GroupKeyChoice(int row) const { return this->*GroupKeyChoices[row - 1]; }
wxChoice* RavenikFrm::GroupStationChoice(int row) const { return this->*GroupStationChoices[row - 1]; }
wxStaticText* RavenikFrm::GroupLabel(int row) const { return this->*GroupLabels[row - 1]; }

// Everything happens during construction in BuildControls, including the first attempt to reach
// the pager.
RavenikFrm::RavenikFrm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                       const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style, "frame")
{
    BuildControls();
}

// All four timers are created in BuildTimersAndDialogs, so every pointer is set by the time a
// constructed window is destroyed.
RavenikFrm::~RavenikFrm()
{
    // No tick may reach a window that is going away.
    for (wxTimer* timer : {DeviceSearchTimer, ConnectionWatchTimer, AfterConnectTimer, LearnTimer}) {
        timer->Stop();
        delete timer;
    }
}

// ApplyCompactLook runs before any control exists. The sections create every control the later
// steps touch. The timers exist before OpenPager's result starts one of them. The tables are
// seeded before TablesToControls shows them.
void RavenikFrm::BuildControls()
{
    ApplyCompactLook();

    BuildDirectSettingsSection();
    BuildDataHandlingSection();
    BuildStationSection();
    BuildGroupCallSection();
    BuildRepeaterSection();
    BuildConnectionSection();
    BuildTimersAndDialogs();

    SetTitle("Pelikon Ravenik V2.2");
    SetIcon(wxIcon(ravenik_xpm));
    // At 980 pixels wide the frame ends before x 984, where both log panes are placed. They
    // therefore begin outside the client area and wait unseen, as LogPane describes, until the
    // frame grows.
    SetSize(8, 8, 980, 616);
    Center();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));

    // The model keeps these texts as Windows-1252 bytes, so they are converted before display.
    ShowText(WxEditFernloeschtext, FromCp1252(RemoteDeleteText));
    ShowText(WxEditPagername, FromCp1252(PagerName));

    // Each group call starts with text "Station k+1", key k+1 and station 1: entry 0 gets "Station
    // 1" and key 1, and entry 15 gets "Station 16" and key 16.
    for (int k = 0; k < GroupCallTableSize; ++k) {
        StoreText(GroupCallTable[k].text, "Station " + std::to_string(k + 1));
        GroupCallTable[k].key = static_cast<unsigned char>(k + 1);
        GroupCallTable[k].station = 1;
    }
    // Only the first MaxTextLength bytes of each text are zeroed (18 at start), so the rest of the
    // 30-byte field keeps what it held; all five address bytes are zeroed.
    for (StationRecord& station : StationTable) {
        std::memset(station.address, 0, sizeof station.address);
        std::memset(station.text, 0, MaxTextLength);
    }

    // Rows 11..16 were created bottom-up; Tab walks them top-down.
    for (int row = 11; row <= 16; ++row)
        StationEdit(row)->MoveAfterInTabOrder(StationEdit(row - 1));

    // The file buttons, the transfer buttons and the progress gauge start disabled whichever way
    // the connection turns out.
    WxButtonOeffnen->Enable(false);
    WxButtonSpeichern->Enable(false);
    WxButtonPagerPc->Enable(false);
    WxButtonPcPager->Enable(false);
    WxGaugeDaten->Enable(false);

    // OpenPager sets Connected, which picks one of the two branches below.
    OpenPager();
    // With no pager, the pager settings below are disabled or hidden, the banks 33..64 are hidden,
    // and the device search timer ticks every 100 ms.
    if (Connected == 0) {
        WxCheckBoxBatteriespannung->Enable(false);
        WxCheckBoxFernloeschung->Enable(false);
        WxCheckBoxFLEmpfangen->Show(false);
        WxCheckBoxFLSenden->Show(false);
        WxCheckBoxVibrationsmotor->Enable(false);
        WxCheckBoxLEDS->Enable(false);
        WxCheckBoxLadeEmpfang->Enable(false);
        WxCheckBoxSummer->Enable(false);
        WxChoiceSummer->Show(false);
        WxCheckBoxGruppenmodus->Enable(false);
        WxEditFernloeschtext->Enable(false);
        WxEditPagername->Enable(false);
        WxRadioButton33B48->Show(false);
        WxRadioButton49B64->Show(false);
        DeviceSearchTimer->Start(100);
    } else {
        // With a pager, StartupPending is set before identification, and the one-shot
        // AfterConnectTimer fires a single time 100 ms later.
        StartupPending = 1;
        IdentifyModel();
        ApplyTextLimits();
        AfterConnectTimer->Start(100, wxTIMER_ONE_SHOT);
    }

    // Shows the tables in the row controls, including the group calls seeded above.
    TablesToControls();
    // Anything appended to the logs during the steps above is dropped, and each insertion point
    // returns to the start.
    WxRichTextTX->Clear();
    WxRichTextTX->SetInsertionPoint(0);
    WxRichTextRX->Clear();
    WxRichTextRX->SetInsertionPoint(0);

    // The bootloader button shows only when BootloaderOption is non-zero.
    WxButtonBootloader->Show(BootloaderOption != 0);
}

// The direct settings panel spans y 68 to 394, and its caption at y 61 overlaps its top edge.
void RavenikFrm::BuildDirectSettingsSection()
{
    wxPanel* panel = WxPanelDirekteinstellungen =
        MakeSection(this, ID_WXPANELDIREKTEINSTELLUNGEN, wxPoint(8, 68), wxSize(185, 326));

    WxEditPagername = new wxTextCtrl(panel, ID_WXEDITPAGERNAME, wxEmptyString, wxPoint(6, 42), wxSize(147, 19), 0,
                                     wxDefaultValidator, "WxEditPagername");
    LimitTyping(WxEditPagername, 14);
    WxStaticText1 = new wxStaticText(panel, ID_WXSTATICTEXT1, "Pager-Name:", wxPoint(6, 24), wxDefaultSize, 0,
                                     "WxStaticText1");
    WxCheckBoxBatteriespannung = MakeCheckBox(panel, ID_WXCHECKBOXBATTERIESPANNUNG, "Batteriespannung",
                                              wxPoint(10, 65), wxSize(145, 17), "WxCheckBoxBatteriespannung");
    WxCheckBoxSummer =
        MakeCheckBox(panel, ID_WXCHECKBOXSUMMER, "Summer", wxPoint(10, 87), wxSize(137, 16), "WxCheckBoxSummer");
    WxCheckBoxFernloeschung = MakeCheckBox(panel, ID_WXCHECKBOXFERNLOESCHUNG, "Fernlöschung", wxPoint(10, 195),
                                           wxSize(97, 16), "WxCheckBoxFernloeschung");
    WxEditFernloeschtext = new wxTextCtrl(panel, ID_WXEDITFERNLOESCHTEXT, U8("Fernlöschung"), wxPoint(10, 290),
                                          wxSize(145, 19), 0, wxDefaultValidator, "WxEditFernloeschtext");
    LimitTyping(WxEditFernloeschtext, 14);
    WxStaticText2 = new wxStaticText(panel, ID_WXSTATICTEXT2, U8("Fernlöschtext"), wxPoint(10, 273), wxDefaultSize,
                                     0, "WxStaticText2");
    WxCheckBoxVibrationsmotor = MakeCheckBox(panel, ID_WXCHECKBOXVIBRATIONSMOTOR, "Vibrationsmotor",
                                             wxPoint(10, 108), wxSize(97, 18), "WxCheckBoxVibrationsmotor");
    WxCheckBoxLEDS =
        MakeCheckBox(panel, ID_WXCHECKBOXLEDS, "LED's", wxPoint(10, 130), wxSize(97, 17), "WxCheckBoxLEDS");
    WxCheckBoxLadeEmpfang = MakeCheckBox(panel, ID_WXCHECKBOXLADEEMPFANG, "Empfang während des Ladens",
                                         wxPoint(10, 152), wxSize(169, 16), "WxCheckBoxLadeEmpfang");
    WxCheckBoxAnbleiben = MakeCheckBox(panel, ID_WXCHECKBOXANBLEIBEN, "nach dem Laden an bleiben", wxPoint(10, 173),
                                       wxSize(161, 17), "WxCheckBoxAnbleiben");
    WxCheckBoxAnbleiben->Show(false);
    WxCheckBoxAnbleiben->Enable(false);
    WxCheckBoxFLSenden =
        MakeCheckBox(panel, ID_WXCHECKBOXFLSENDEN, "aussenden", wxPoint(34, 217), wxSize(97, 17), "WxCheckBoxFLSenden");
    WxCheckBoxFLSenden->Show(false);
    // The remote-delete send and receive boxes start hidden but checked.
    WxCheckBoxFLSenden->SetValue(true);
    WxCheckBoxFLEmpfangen = MakeCheckBox(panel, ID_WXCHECKBOXFLEMPFANGEN, "empfangen", wxPoint(34, 237),
                                         wxSize(97, 17), "WxCheckBoxFLEmpfangen");
    WxCheckBoxFLEmpfangen->Show(false);
    WxCheckBoxFLEmpfangen->SetValue(true);
    WxCheckBoxGruppenmodus = MakeCheckBox(panel, ID_WXCHECKBOXGRUPPENMODUS, "Gruppenmodus", wxPoint(8, 254),
                                          wxSize(97, 16), "WxCheckBoxGruppenmodus");
    // Group mode starts hidden and disabled, like the stay-on box above it.
    WxCheckBoxGruppenmodus->Show(false);
    WxCheckBoxGruppenmodus->Enable(false);
    wxArrayString buzzer;
    buzzer.Add("Summer laut");
    buzzer.Add("Summer leise");
    buzzer.Add("Summer aus");
    // The buzzer choice lies almost on top of the Summer check box (9,84 against 10,87) and starts
    // hidden. Its selection 2 is the third item, "Summer aus".
    WxChoiceSummer = new wxChoice(panel, ID_WXCHOICESUMMER, wxPoint(9, 84), wxSize(145, 21), buzzer, 0,
                                  wxDefaultValidator, "WxChoiceSummer");
    WxChoiceSummer->Show(false);
    WxChoiceSummer->SetSelection(2);
    WxCheckBoxAutoUpdate = MakeCheckBox(panel, ID_WXCHECKBOXAUTOUPDATE, "auto Update", wxPoint(6, 8), wxSize(97, 17),
                                        "WxCheckBoxAutoUpdate");
    // Hidden but checked, which matches AutoUpdate's start value of 1.
    WxCheckBoxAutoUpdate->Show(false);
    WxCheckBoxAutoUpdate->SetValue(true);

    WxStaticText3 = MakeCaption(this, ID_WXSTATICTEXT3, "   Direkteinstellungen  ", wxPoint(16, 61), "WxStaticText3");
}

// The data panel spans y 416 to 537, with its caption at y 408.
void RavenikFrm::BuildDataHandlingSection()
{
    wxPanel* panel = WxPanelDatenhandling =
        MakeSection(this, ID_WXPANELDATENHANDLING, wxPoint(8, 416), wxSize(185, 121));

    WxGaugeDaten = new wxGauge(panel, ID_WXGAUGEDATEN, 48, wxPoint(8, 24), wxSize(166, 17),
                               wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "WxGaugeDaten");
    WxGaugeDaten->SetRange(48);
    WxGaugeDaten->SetValue(0);
    WxButtonPagerPc = new wxButton(panel, ID_WXBUTTONPAGERPC, "Pager -> PC", wxPoint(8, 48), wxSize(83, 25), 0,
                                   wxDefaultValidator, "WxButtonPagerPc");
    WxButtonPcPager = new wxButton(panel, ID_WXBUTTONPCPAGER, "PC -> Pager", wxPoint(96, 48), wxSize(83, 25), 0,
                                   wxDefaultValidator, "WxButtonPcPager");
    WxButtonOeffnen = new wxButton(panel, ID_WXBUTTONOEFFNEN, U8("Datei öffnen"), wxPoint(8, 80), wxSize(83, 25), 0,
                                   wxDefaultValidator, "WxButtonOeffnen");
    WxButtonSpeichern = new wxButton(panel, ID_WXBUTTONSPEICHERN, "Speichern unter", wxPoint(96, 80),
                                     wxSize(83, 25), 0, wxDefaultValidator, "WxButtonSpeichern");

    WxStaticText4 = MakeCaption(this, ID_WXSTATICTEXT4, "  Datenhandling  ", wxPoint(16, 408), "WxStaticText4");
}

void RavenikFrm::BuildStationSection()
{
    // The station panel uses the same RowY as the group-call panel, so row n lines up across both
    // panels.
    wxPanel* panel = WxPanelTischsender = MakeSection(this, ID_WXPANELTISCHSENDER, wxPoint(200, 16), wxSize(481, 569));

    // Rows 11..16 are created bottom-up; the Tab order is mended later.
    static const int editOrder[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 15, 14, 13, 12, 11};
    for (int row : editOrder) {
        wxTextCtrl* edit = new wxTextCtrl(panel, StationRowTable[row - 1].edit, wxEmptyString, wxPoint(24, RowY(row)),
                                          wxSize(153, 17), 0, wxDefaultValidator, RowName("WxEditT", row));
        LimitTyping(edit, 26);
        // Storing through the member table is what lets StationEdit(row) return this control
        // later.
        this->*StationEdits[row - 1] = edit;
    }
    // Labels are named WxStaticText(row + 4): row 1 gets WxStaticText5 and row 16 gets
    // WxStaticText20, the names StationLabels lists.
    for (int row = 1; row <= 16; ++row)
        this->*StationLabels[row - 1] =
            new wxStaticText(panel, StationRowTable[row - 1].label, wxString::Format("%d", row),
                             wxPoint(8, RowY(row)), wxDefaultSize, 0, RowName("WxStaticText", row + 4));
    // The ID fields are created with row 4 before row 3. Each one is right-aligned, shows "00" and
    // is disabled, so only code can change its text.
    static const int idOrder[16] = {1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int row : idOrder) {
        wxTextCtrl* edit = new wxTextCtrl(panel, StationRowTable[row - 1].id, "00", wxPoint(192, RowY(row)),
                                          wxSize(121, 19), wxTE_RIGHT, wxDefaultValidator, RowName("WxEditID", row));
        edit->Enable(false);
        this->*StationIdEdits[row - 1] = edit;
    }
    for (int row = 1; row <= 16; ++row)
        this->*LearnButtons[row - 1] =
            new wxButton(panel, StationRowTable[row - 1].learn, "Lernen", wxPoint(328, RowY(row)), wxSize(67, 17), 0,
                         wxDefaultValidator, RowName("WxButtonL", row));
    for (int row = 1; row <= 16; ++row)
        this->*DeleteButtons[row - 1] =
            new wxButton(panel, StationRowTable[row - 1].erase, U8("Löschen"), wxPoint(400, RowY(row)),
                         wxSize(67, 17), 0, wxDefaultValidator, RowName("WxButtonE", row));

    WxStaticText21 = new wxStaticText(panel, ID_WXSTATICTEXT21, "Meldetext", wxPoint(24, 16), wxDefaultSize, 0,
                                      "WxStaticText21");
    WxStaticText22 = new wxStaticText(panel, ID_WXSTATICTEXT22, "Rufknopf-ID", wxPoint(192, 16), wxDefaultSize, 0,
                                      "WxStaticText22");
    // The learn gauge (range 11) and the label beside it start hidden at the panel's top right,
    // next to the column headers.
    WxGaugeLernen = new wxGauge(panel, ID_WXGAUGELERNEN, 11, wxPoint(384, 16), wxSize(85, 17), wxGA_HORIZONTAL,
                                wxDefaultValidator, "WxGaugeLernen");
    WxGaugeLernen->Show(false);
    WxGaugeLernen->SetRange(11);
    WxGaugeLernen->SetValue(0);
    WxStaticTextZeit = new wxStaticText(panel, ID_WXSTATICTEXTZEIT, "verbleibene Zeit:", wxPoint(296, 16),
                                        wxDefaultSize, 0, "WxStaticTextZeit");
    WxStaticTextZeit->Show(false);

    WxRadioButton1B16 = new wxRadioButton(panel, ID_WXRADIOBUTTON1B16, "1..16", wxPoint(24, 544), wxSize(49, 17), 0,
                                          wxDefaultValidator, "WxRadioButton1B16");
    // Bank 1..16 starts checked, which agrees with all three bank flags at 0 and BankBase
    // returning 0.
    WxRadioButton1B16->SetValue(true);
    WxRadioButton17B32 = new wxRadioButton(panel, ID_WXRADIOBUTTON17B32, "17..32", wxPoint(80, 544), wxSize(57, 17),
                                           0, wxDefaultValidator, "WxRadioButton17B32");
    WxRadioButton33B48 = new wxRadioButton(panel, ID_WXRADIOBUTTON33B48, "33..48", wxPoint(138, 544), wxSize(53, 17),
                                           0, wxDefaultValidator, "WxRadioButton33B48");
    // Only the first two banks start visible.
    WxRadioButton33B48->Show(false);
    WxRadioButton49B64 = new wxRadioButton(panel, ID_WXRADIOBUTTON49B64, "49..64", wxPoint(200, 544), wxSize(53, 17),
                                           0, wxDefaultValidator, "WxRadioButton49B64");
    WxRadioButton49B64->Show(false);

    WxStaticText24 = MakeCaption(this, ID_WXSTATICTEXT24, "  Tischsender  ", wxPoint(208, 8), "WxStaticText24");
}

void RavenikFrm::BuildGroupCallSection()
{
    wxPanel* panel = WxPanelSammelrufe = MakeSection(this, ID_WXPANELSAMMELRUFE, wxPoint(688, 16), wxSize(273, 569));

    // Group labels are named WxStaticText(row + 24), the names GroupLabels lists.
    for (int row = 1; row <= 16; ++row)
        this->*GroupLabels[row - 1] =
            new wxStaticText(panel, GroupRowTable[row - 1].label, wxString::Format("%d", row), wxPoint(8, RowY(row)),
                             wxDefaultSize, 0, RowName("WxStaticText", row + 24));
    for (int row = 1; row <= 16; ++row) {
        wxTextCtrl* edit = new wxTextCtrl(panel, GroupRowTable[row - 1].edit, wxEmptyString, wxPoint(24, RowY(row)),
                                          wxSize(145, 19), 0, wxDefaultValidator, RowName("WxEditKM", row));
        LimitTyping(edit, 26);
        this->*GroupEdits[row - 1] = edit;
    }
    WxStaticText41 = new wxStaticText(panel, ID_WXSTATICTEXT41, "Meldetext", wxPoint(24, 16), wxDefaultSize, 0,
                                      "WxStaticText41");
    WxStaticText43 =
        new wxStaticText(panel, ID_WXSTATICTEXT43, "Taste", wxPoint(176, 16), wxDefaultSize, 0, "WxStaticText43");
    for (int row = 1; row <= 16; ++row) {
        // Key choices offer 1..32 and start with no selection.
        wxChoice* key = new wxChoice(panel, GroupRowTable[row - 1].key, wxPoint(176, RowY(row)), wxSize(41, 21),
                                     Numbers(32), 0, wxDefaultValidator, RowName("WxChoiceKT", row));
        key->SetSelection(wxNOT_FOUND);
        this->*GroupKeyChoices[row - 1] = key;
    }
    // Station choices offer 1..9 and start at index 0, which is station 1, the station every group
    // call is seeded with. The lambda lets row 1 be created before the Station and Adresse headers
    // and rows 2..16 after them.
    auto makeStationChoice = [&](int row) {
        wxChoice* station = new wxChoice(panel, GroupRowTable[row - 1].station, wxPoint(224, RowY(row)),
                                         wxSize(41, 21), Numbers(9), 0, wxDefaultValidator, RowName("WxChoiceKS", row));
        station->SetSelection(0);
        this->*GroupStationChoices[row - 1] = station;
    };
    makeStationChoice(1);
    WxStaticText44 = new wxStaticText(panel, ID_WXSTATICTEXT44, "Station", wxPoint(224, 8), wxDefaultSize,
                                      wxALIGN_CENTRE, "WxStaticText44");
    WxStaticText45 = new wxStaticText(panel, ID_WXSTATICTEXT45, "Adresse", wxPoint(224, 23), wxDefaultSize,
                                      wxALIGN_CENTRE, "WxStaticText45");
    for (int row = 2; row <= 16; ++row)
        makeStationChoice(row);

    WxStaticText42 = MakeCaption(this, ID_WXSTATICTEXT42, "  Sammelrufe  ", wxPoint(696, 8), "WxStaticText42");
}

void RavenikFrm::BuildRepeaterSection()
{
    // The repeater panel overlaps the lower part of the data panel (y 456 to 537). It is hidden
    // along with its caption, so none of its controls are seen, WxStaticTextRep included.
    wxPanel* panel = WxPanelRepeater = MakeSection(this, ID_WXPANELREPEATER, wxPoint(8, 456), wxSize(185, 81));
    WxPanelRepeater->Show(false);

    WxStaticTextSysL = new wxStaticText(panel, ID_WXSTATICTEXTSYSL, "Systemzeit", wxPoint(8, 16), wxDefaultSize, 0,
                                        "WxStaticTextSysL");
    WxStaticTextSysL->Show(false);
    WxStaticTextRepL = new wxStaticText(panel, ID_WXSTATICTEXTREPL, "Uhrzeit Repeater", wxPoint(96, 16),
                                        wxDefaultSize, 0, "WxStaticTextRepL");
    WxStaticTextRepL->Show(false);
    WxButtonSysRep = new wxButton(panel, ID_WXBUTTONSYSREP, "Systemzeit -> Repeater", wxPoint(16, 56),
                                  wxSize(139, 17), 0, wxDefaultValidator, "WxButtonSysRep");
    WxButtonSysRep->Show(false);
    WxStaticTextSys =
        new wxStaticText(panel, ID_WXSTATICTEXTSYS, "08:00", wxPoint(16, 32), wxDefaultSize, 0, "WxStaticTextSys");
    WxStaticTextSys->Show(false);
    WxStaticTextRep =
        new wxStaticText(panel, ID_WXSTATICTEXTREP, "08:00", wxPoint(120, 32), wxDefaultSize, 0, "WxStaticTextRep");

    WxStaticTextRepeater =
        MakeCaption(this, ID_WXSTATICTEXTREPEATER, "  Repeater ", wxPoint(16, 448), "WxStaticTextRepeater");
    WxStaticTextRepeater->Show(false);
}

void RavenikFrm::BuildConnectionSection()
{
    // TX sits above RX in one column at x 984, TX from y 16 to 273 and RX from y 280 to 553.
    WxRichTextTX = new LogPane(this, ID_WXRICHTEXTTX, wxPoint(984, 16), wxSize(281, 257), wxVSCROLL, "WxRichTextTX");
    WxRichTextTX->SetMaxLength(0);
    WxRichTextRX = new LogPane(this, ID_WXRICHTEXTRX, wxPoint(984, 280), wxSize(281, 273), wxVSCROLL, "WxRichTextRX");
    WxRichTextRX->SetMaxLength(0);
    WxButtonBootloader = new wxButton(this, ID_WXBUTTONBOOTLOADER, "Bootloader", wxPoint(56, 552), wxSize(75, 25), 0,
                                      wxDefaultValidator, "WxButtonBootloader");

    // The connection panel is the top section, y 16 to 51, above direct settings at y 68.
    wxPanel* panel = WxPanelVerbindung = MakeSection(this, ID_WXPANELVERBINDUNG, wxPoint(8, 16), wxSize(185, 35));
    WxRadioButtonVerbindung = new wxRadioButton(panel, ID_WXRADIOBUTTONVERBINDUNG, "nicht verbunden", wxPoint(13, 12),
                                                wxSize(160, 15), 0, wxDefaultValidator, "WxRadioButtonVerbindung");
    // The radio button serves as a status lamp and is disabled so a click cannot change it.
    SetLamp(WxRadioButtonVerbindung, false);
    WxRadioButtonVerbindung->Enable(false);
    WxStaticText23 = MakeCaption(this, ID_WXSTATICTEXT23, "   Verbindung  ", wxPoint(16, 8), "WxStaticText23");
}

void RavenikFrm::BuildTimersAndDialogs()
{
    // Only the connection watch timer starts here, ticking every 500 ms. DeviceSearchTimer and
    // AfterConnectTimer are started in BuildControls, depending on whether the pager was reached.
    DeviceSearchTimer = new wxTimer(this, ID_DEVICESEARCHTIMER);
    // Both file dialogs filter on *.pag, and the save dialog asks before overwriting.
    SaveFileDialog = new wxFileDialog(this, "Speichern unter...", wxEmptyString, wxEmptyString, "*.pag",
                                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    ConnectionWatchTimer = new wxTimer(this, ID_CONNECTIONWATCHTIMER);
    ConnectionWatchTimer->Start(500);
    AfterConnectTimer = new wxTimer(this, ID_AFTERCONNECTTIMER);
    LearnTimer = new wxTimer(this, ID_LEARNTIMER);
    OpenFileDialog = new wxFileDialog(this, U8("Datei öffnen"), wxEmptyString, wxEmptyString, "*.pag", wxFD_OPEN,
                                      wxDefaultPosition, wxDefaultSize, "filedlg");
}

// The program's only window: owner of every control, file dialog and timer,
// and of every event handler. State lives in module-level data, not here.
#pragma once

#include <wx/wx.h>
#include <wx/richtext/richtextctrl.h>

struct PagerReading;

class RavenikFrm : public wxFrame
{
public:
    RavenikFrm(wxWindow* parent, wxWindowID id = 1, const wxString& title = wxT("Pelikon Ravenik"),
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    virtual ~RavenikFrm();

    // Binding between the model and the controls.
    void TablesToControls();
    void ControlsToTables();
    void ApplyTextLimits();
    // The parts of TablesToControls, for operations that change only a part
    // of the model: every other edit keeps what the user typed into it.
    void ShowStationRows();
    void ShowStationRow(int row);
    void ShowGroupCallRows();
    void ShowGroupCallText(int row);
    void ShowGroupCallChoices(int row);
    void ShowRemoteDeleteText();
    void ShowPagerName();
    // The call-button ID of one station (an index into StationTable), when
    // the rows show its bank.
    void ShowCallButtonId(int station);
    // What a reading took from the pager, and nothing else: every other edit
    // keeps what the user left in it.
    void ShowReading(const PagerReading& reading);

    // The one road to the pager.
    int SendCommand(const char* text);
    void ShowTransferError();
    // The same, for the requests the program makes by itself after a
    // reconnect: no box once the user has been told that the pager stopped
    // answering.
    void ShowTransferErrorUnlessTold();
    void SetConnectionStatus(int state);

    // Connection life cycle, identification and what runs after a connection.
    void OpenPager();
    void IdentifyModel();
    void ReadDirectSettings();
    void CheckRepeater();

    // Rows of the sixteen-row families, 1..16.
    wxTextCtrl* StationEdit(int row) const;
    wxTextCtrl* StationIdEdit(int row) const;
    wxStaticText* StationLabel(int row) const;
    wxButton* LearnButton(int row) const;
    wxButton* DeleteButton(int row) const;
    wxTextCtrl* GroupEdit(int row) const;
    wxChoice* GroupKeyChoice(int row) const;
    wxChoice* GroupStationChoice(int row) const;
    wxStaticText* GroupLabel(int row) const;

    // Timers and file dialogs, in reverse order of creation.
    wxFileDialog* OpenFileDialog;
    wxTimer* LearnTimer;
    wxTimer* AfterConnectTimer;
    wxTimer* ConnectionWatchTimer;
    wxFileDialog* SaveFileDialog;
    wxTimer* DeviceSearchTimer;

    // Connection, bootloader and logs.
    wxStaticText* WxStaticText23;
    wxRadioButton* WxRadioButtonVerbindung;
    wxPanel* WxPanelVerbindung;
    wxButton* WxButtonBootloader;
    wxRichTextCtrl* WxRichTextRX;
    wxRichTextCtrl* WxRichTextTX;

    // Repeater clock.
    wxStaticText* WxStaticTextRepeater;
    wxStaticText* WxStaticTextRep;
    wxStaticText* WxStaticTextSys;
    wxButton* WxButtonSysRep;
    wxStaticText* WxStaticTextRepL;
    wxStaticText* WxStaticTextSysL;
    wxPanel* WxPanelRepeater;

    // Group calls.
    wxStaticText* WxStaticText42;
    wxChoice *WxChoiceKS1, *WxChoiceKS2, *WxChoiceKS3, *WxChoiceKS4, *WxChoiceKS5, *WxChoiceKS6,
        *WxChoiceKS7, *WxChoiceKS8, *WxChoiceKS9, *WxChoiceKS10, *WxChoiceKS11, *WxChoiceKS12,
        *WxChoiceKS13, *WxChoiceKS14, *WxChoiceKS15, *WxChoiceKS16;
    wxStaticText* WxStaticText45;
    wxStaticText* WxStaticText44;
    wxChoice *WxChoiceKT1, *WxChoiceKT2, *WxChoiceKT3, *WxChoiceKT4, *WxChoiceKT5, *WxChoiceKT6,
        *WxChoiceKT7, *WxChoiceKT8, *WxChoiceKT9, *WxChoiceKT10, *WxChoiceKT11, *WxChoiceKT12,
        *WxChoiceKT13, *WxChoiceKT14, *WxChoiceKT15, *WxChoiceKT16;
    wxStaticText* WxStaticText43;
    wxStaticText* WxStaticText41;
    wxTextCtrl *WxEditKM1, *WxEditKM2, *WxEditKM3, *WxEditKM4, *WxEditKM5, *WxEditKM6, *WxEditKM7,
        *WxEditKM8, *WxEditKM9, *WxEditKM10, *WxEditKM11, *WxEditKM12, *WxEditKM13, *WxEditKM14,
        *WxEditKM15, *WxEditKM16;
    wxStaticText *WxStaticText25, *WxStaticText26, *WxStaticText27, *WxStaticText28,
        *WxStaticText29, *WxStaticText30, *WxStaticText31, *WxStaticText32, *WxStaticText33,
        *WxStaticText34, *WxStaticText35, *WxStaticText36, *WxStaticText37, *WxStaticText38,
        *WxStaticText39, *WxStaticText40;
    wxPanel* WxPanelSammelrufe;

    // Stations.
    wxStaticText* WxStaticText24;
    wxRadioButton* WxRadioButton49B64;
    wxRadioButton* WxRadioButton33B48;
    wxRadioButton* WxRadioButton17B32;
    wxRadioButton* WxRadioButton1B16;
    wxStaticText* WxStaticTextZeit;
    wxGauge* WxGaugeLernen;
    wxStaticText* WxStaticText22;
    wxStaticText* WxStaticText21;
    wxButton *WxButtonE1, *WxButtonE2, *WxButtonE3, *WxButtonE4, *WxButtonE5, *WxButtonE6,
        *WxButtonE7, *WxButtonE8, *WxButtonE9, *WxButtonE10, *WxButtonE11, *WxButtonE12,
        *WxButtonE13, *WxButtonE14, *WxButtonE15, *WxButtonE16;
    wxButton *WxButtonL1, *WxButtonL2, *WxButtonL3, *WxButtonL4, *WxButtonL5, *WxButtonL6,
        *WxButtonL7, *WxButtonL8, *WxButtonL9, *WxButtonL10, *WxButtonL11, *WxButtonL12,
        *WxButtonL13, *WxButtonL14, *WxButtonL15, *WxButtonL16;
    wxTextCtrl *WxEditID1, *WxEditID2, *WxEditID3, *WxEditID4, *WxEditID5, *WxEditID6, *WxEditID7,
        *WxEditID8, *WxEditID9, *WxEditID10, *WxEditID11, *WxEditID12, *WxEditID13, *WxEditID14,
        *WxEditID15, *WxEditID16;
    wxStaticText *WxStaticText5, *WxStaticText6, *WxStaticText7, *WxStaticText8, *WxStaticText9,
        *WxStaticText10, *WxStaticText11, *WxStaticText12, *WxStaticText13, *WxStaticText14,
        *WxStaticText15, *WxStaticText16, *WxStaticText17, *WxStaticText18, *WxStaticText19,
        *WxStaticText20;
    wxTextCtrl *WxEditT1, *WxEditT2, *WxEditT3, *WxEditT4, *WxEditT5, *WxEditT6, *WxEditT7,
        *WxEditT8, *WxEditT9, *WxEditT10, *WxEditT11, *WxEditT12, *WxEditT13, *WxEditT14,
        *WxEditT15, *WxEditT16;
    wxPanel* WxPanelTischsender;

    // Data handling.
    wxStaticText* WxStaticText4;
    wxButton* WxButtonSpeichern;
    wxButton* WxButtonOeffnen;
    wxButton* WxButtonPcPager;
    wxButton* WxButtonPagerPc;
    wxGauge* WxGaugeDaten;
    wxPanel* WxPanelDatenhandling;

    // Direct settings.
    wxStaticText* WxStaticText3;
    wxCheckBox* WxCheckBoxAutoUpdate;
    wxChoice* WxChoiceSummer;
    wxCheckBox* WxCheckBoxGruppenmodus;
    wxCheckBox* WxCheckBoxFLEmpfangen;
    wxCheckBox* WxCheckBoxFLSenden;
    wxCheckBox* WxCheckBoxAnbleiben;
    wxCheckBox* WxCheckBoxLadeEmpfang;
    wxCheckBox* WxCheckBoxLEDS;
    wxCheckBox* WxCheckBoxVibrationsmotor;
    wxStaticText* WxStaticText2;
    wxTextCtrl* WxEditFernloeschtext;
    wxCheckBox* WxCheckBoxFernloeschung;
    wxCheckBox* WxCheckBoxSummer;
    wxCheckBox* WxCheckBoxBatteriespannung;
    wxStaticText* WxStaticText1;
    wxTextCtrl* WxEditPagername;
    wxPanel* WxPanelDirekteinstellungen;

private:
    void BuildControls();
    void BuildDirectSettingsSection();
    void BuildDataHandlingSection();
    void BuildStationSection();
    void BuildGroupCallSection();
    void BuildRepeaterSection();
    void BuildConnectionSection();
    void BuildTimersAndDialogs();

    // Shared steps of losing the link.
    void DisableSettingsAfterFailure();
    void ShowTransferErrorBox(bool unlessTold);
    // A reply came: the pager is back, if it had stopped answering.
    void PagerAnswered();

    // Decoding of the settings replies, shared by every reader of the settings.
    bool AskPager(const char* command, const char* word);
    void ShowRemoteDeleteMode(int digit);
    void ShowSignalFlags(unsigned value);
    void ShowConfigBits(int digit);
    // One settings query: asks the pager and, when the reply passes, shows its
    // value; a text goes into the model and is noted in `reading`.
    enum class SettingQuery { RemoteDeleteMode, RemoteDeleteText, PagerName, BatteryDisplay, Signal, Config };
    bool ReadSetting(SettingQuery query, PagerReading& reading);

    // Station banks.
    void SwitchBank(int flag17, int flag33, int flag49);
    void OnBank1Selected(wxCommandEvent& event);
    void OnBank2Selected(wxCommandEvent& event);
    void OnBank3Selected(wxCommandEvent& event);
    void OnBank4Selected(wxCommandEvent& event);

    // Connection life cycle.
    void OnClose(wxCloseEvent& event);
    void OnDeviceSearchTimer(wxTimerEvent& event);
    void OnAfterConnectTimer(wxTimerEvent& event);
    void OnConnectionWatchTimer(wxTimerEvent& event);
    void OnBootloaderClick(wxCommandEvent& event);

    // Repeater clock.
    void OnSetRepeaterClockClick(wxCommandEvent& event);

    // Single settings.
    void OnBatteryDisplayClick(wxCommandEvent& event);
    void OnBuzzerClick(wxCommandEvent& event);
    void OnVibrationClick(wxCommandEvent& event);
    void OnLedsClick(wxCommandEvent& event);
    void OnBuzzerChoice(wxCommandEvent& event);
    void OnChargeReceptionClick(wxCommandEvent& event);
    void OnStayOnClick(wxCommandEvent& event);
    void OnGroupModeClick(wxCommandEvent& event);
    void OnRemoteDeleteClick(wxCommandEvent& event);
    void OnRemoteDeleteSendClick(wxCommandEvent& event);
    void OnRemoteDeleteReceiveClick(wxCommandEvent& event);
    void OnAutoUpdateClick(wxCommandEvent& event);

    // Bulk transfers.
    void OnPagerToPcClick(wxCommandEvent& event);
    void ReadConfigurationFromPager();
    void OnPcToPagerClick(wxCommandEvent& event);
    void WriteConfigurationToPager();

    // Learn mode and clearing of call-button addresses.
    void OnLearnClick(wxCommandEvent& event);
    void OnLearnTimer(wxTimerEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    // Stores a learned address in its station, or names the station that has
    // it already. True when stored.
    bool StoreLearnedAddress(int station, const unsigned char (&address)[5]);
    // A call button learned while a transfer ran waited for its end.
    void StoreAddressLearnedDuringTransfer();

    // Configuration files.
    void OnSaveFileClick(wxCommandEvent& event);
    void OnOpenFileClick(wxCommandEvent& event);

    DECLARE_EVENT_TABLE()
};

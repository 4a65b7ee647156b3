// The main window without a pager: construction, initial state, binding
// between model and controls, station banks and text limits.
#include "Harness.h"

#include "../app/StartupOption.h"
#include "../files/FileChoice.h"
#include "../mainwindow/Layout.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/TextLimit.h"
#include "../pager/Link.h"
#include "simpager.h"

#include <cstring>

namespace {

class NoPagerWindow : public WindowTest
{
protected:
    // The order matters here: the base setup runs first, and the simulated pager is detached
    // before Open, so the frame is built and its first device searches run with no pager attached.
    void SetUp() override
    {
        WindowTest::SetUp();
        simpager::setAttached(false);
        Open();
    }
};

// Expected texts with non-ASCII letters are decoded from UTF-8 here, not by the narrow-string
// default conversion, so they compare equal to what the controls hold.
wxString U8(const char* text) { return wxString::FromUTF8(text); }

} // namespace

// The frame should have a fixed 980x616 size, no resize border or maximize box, and a 32-pixel
// icon. It should also be centred on the client display area. For example, a 1920x1080 client area
// at the origin gives an expected x of (1920-980)/2 = 470 and y of (1080-616)/2 = 232, with 2
// pixels of slack for rounding.
TEST_F(NoPagerWindow, FrameIsFixedSizeTitledAndCentred)
{
    EXPECT_EQ(frame->GetTitle(), "Pelikon Ravenik V2.2");
    EXPECT_EQ(frame->GetId(), 1);
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(frame->GetSize(), wxSize(980, 616));
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetIcon().GetWidth(), 32);

    // The expected position comes from the client display rectangle, not the full screen size.
    const wxRect screen = wxGetClientDisplayRect();
    const wxPoint pos = frame->GetPosition();
    EXPECT_NEAR(pos.x, screen.x + (screen.width - 980) / 2, 2);
    EXPECT_NEAR(pos.y, screen.y + (screen.height - 616) / 2, 2);
}

// The expected states are kept in a table so that visibility and enabling are checked separately.
// Some controls are hidden but still enabled, such as the two FL check boxes. Others are shown but
// disabled until a pager connects.
TEST_F(NoPagerWindow, StartsDisconnectedWithSettingsOffAndSearchRunning)
{
    RavenikFrm& f = *frame;
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
    EXPECT_FALSE(f.WxRadioButtonVerbindung->GetValue());
    EXPECT_FALSE(f.WxRadioButtonVerbindung->IsEnabled());

    EXPECT_EQ(f.WxEditPagername->GetValue(), "Pager:A");
    EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), U8("  Fernlöschung  "));  // 16 characters, shown whole

    struct State {
        wxWindow* control;
        bool enabled, shown;
    } states[] = {
        {f.WxEditPagername, false, true},          {f.WxEditFernloeschtext, false, true},
        {f.WxCheckBoxBatteriespannung, false, true}, {f.WxCheckBoxFernloeschung, false, true},
        {f.WxCheckBoxSummer, false, true},         {f.WxCheckBoxVibrationsmotor, false, true},
        {f.WxCheckBoxLEDS, false, true},           {f.WxCheckBoxLadeEmpfang, false, true},
        {f.WxCheckBoxFLSenden, true, false},       {f.WxCheckBoxFLEmpfangen, true, false},
        {f.WxCheckBoxAnbleiben, false, false},     {f.WxCheckBoxGruppenmodus, false, false},
        {f.WxChoiceSummer, true, false},           {f.WxCheckBoxAutoUpdate, true, false},
        {f.WxButtonPagerPc, false, true},          {f.WxButtonPcPager, false, true},
        {f.WxButtonOeffnen, false, true},          {f.WxButtonSpeichern, false, true},
        {f.WxGaugeDaten, false, true},             {f.WxPanelRepeater, true, false},
        {f.WxStaticTextRepeater, true, false},     {f.WxRadioButton1B16, true, true},
        {f.WxRadioButton17B32, true, true},        {f.WxRadioButton33B48, true, false},
        {f.WxRadioButton49B64, true, false},       {f.WxGaugeLernen, true, false},
        {f.WxStaticTextZeit, true, false},         {f.WxButtonBootloader, true, false},
        {f.LearnButton(1), true, true},            {f.DeleteButton(16), true, true},
        {f.StationIdEdit(1), false, true},         {f.GroupEdit(1), true, true},
    };
    // The control's name goes into each failure message, so a mismatch points at the table entry
    // that failed.
    for (const State& s : states) {
        EXPECT_EQ(s.control->IsEnabled(), s.enabled) << s.control->GetName();
        EXPECT_EQ(s.control->IsShown(), s.shown) << s.control->GetName();
    }

    EXPECT_FALSE(f.WxCheckBoxBatteriespannung->GetValue());
    EXPECT_TRUE(f.WxCheckBoxFLSenden->GetValue());
    EXPECT_TRUE(f.WxCheckBoxFLEmpfangen->GetValue());
    EXPECT_TRUE(f.WxCheckBoxAutoUpdate->GetValue());
    EXPECT_EQ(f.WxChoiceSummer->GetSelection(), 2);
    EXPECT_EQ(f.WxGaugeDaten->GetRange(), 48);
    EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    EXPECT_EQ(f.WxGaugeLernen->GetRange(), 11);
    EXPECT_TRUE(f.WxRadioButton1B16->GetValue());
    EXPECT_TRUE(f.WxRichTextTX->IsEmpty());
    EXPECT_TRUE(f.WxRichTextRX->IsEmpty());
    EXPECT_EQ(f.WxRichTextTX->GetPosition().x, 984);  // written, but beyond the window's edge

    // Without a pager, the device search (100 ms) and connection watch (500 ms) run from
    // construction. The after-connect and learn timers stay stopped.
    EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
    EXPECT_EQ(f.DeviceSearchTimer->GetInterval(), 100);
    EXPECT_TRUE(f.ConnectionWatchTimer->IsRunning());
    EXPECT_EQ(f.ConnectionWatchTimer->GetInterval(), 500);
    EXPECT_FALSE(f.AfterConnectTimer->IsRunning());
    EXPECT_FALSE(f.LearnTimer->IsRunning());

    // These are the model's globals as the window leaves them at start: model code 0, 64 station
    // records and a text limit of 18.
    EXPECT_EQ(ModelCode, 0);
    EXPECT_EQ(StationCount, 64u);
    EXPECT_EQ(MaxTextLength, 18);
}

// Each label is compared exactly, so the leading and trailing blanks count. The captions sit on
// the frame itself, not on the panels below them.
TEST_F(NoPagerWindow, SectionCaptionsKeepTheirBlanks)
{
    struct Caption {
        wxStaticText* text;
        const char* label;
        wxPoint position;
    } captions[] = {
        {frame->WxStaticText23, "   Verbindung  ", {16, 8}},
        {frame->WxStaticText3, "   Direkteinstellungen  ", {16, 61}},
        {frame->WxStaticText4, "  Datenhandling  ", {16, 408}},
        {frame->WxStaticTextRepeater, "  Repeater ", {16, 448}},
        {frame->WxStaticText24, "  Tischsender  ", {208, 8}},
        {frame->WxStaticText42, "  Sammelrufe  ", {696, 8}},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(c.text->GetLabel(), c.label);
        EXPECT_EQ(c.text->GetParent(), frame);
        EXPECT_EQ(c.text->GetPosition(), c.position) << c.label;
    }
}

// For each of the 16 rows, y = 40 + 32*(row-1), so row 1 is at 40 and row 16 at 520. The station
// and group panels use the same y per row. Station labels are named WxStaticText5..20 (row+4) and
// group labels WxStaticText25..40 (row+24).
TEST_F(NoPagerWindow, RowFamiliesStandAtTheirPlacesWithTheirIdsAndNames)
{
    for (int row = 1; row <= 16; ++row) {
        const int y = 40 + 32 * (row - 1);
        const StationRowIds& s = StationRowTable[row - 1];
        const GroupRowIds& g = GroupRowTable[row - 1];
        struct Control {
            wxWindow* window;
            int id;
            wxString name;
            wxPoint position;
            wxWindow* parent;
        } controls[] = {
            {frame->StationEdit(row), s.edit, wxString::Format("WxEditT%d", row), {24, y}, frame->WxPanelTischsender},
            {frame->StationIdEdit(row), s.id, wxString::Format("WxEditID%d", row), {192, y}, frame->WxPanelTischsender},
            {frame->StationLabel(row), s.label, wxString::Format("WxStaticText%d", row + 4), {8, y},
             frame->WxPanelTischsender},
            {frame->LearnButton(row), s.learn, wxString::Format("WxButtonL%d", row), {328, y}, frame->WxPanelTischsender},
            {frame->DeleteButton(row), s.erase, wxString::Format("WxButtonE%d", row), {400, y},
             frame->WxPanelTischsender},
            {frame->GroupEdit(row), g.edit, wxString::Format("WxEditKM%d", row), {24, y}, frame->WxPanelSammelrufe},
            {frame->GroupKeyChoice(row), g.key, wxString::Format("WxChoiceKT%d", row), {176, y},
             frame->WxPanelSammelrufe},
            {frame->GroupStationChoice(row), g.station, wxString::Format("WxChoiceKS%d", row), {224, y},
             frame->WxPanelSammelrufe},
            {frame->GroupLabel(row), g.label, wxString::Format("WxStaticText%d", row + 24), {8, y},
             frame->WxPanelSammelrufe},
        };
        for (const Control& c : controls) {
            EXPECT_EQ(c.window->GetId(), c.id) << c.name;
            EXPECT_EQ(c.window->GetName(), c.name);
            EXPECT_EQ(c.window->GetPosition(), c.position) << c.name;
            EXPECT_EQ(c.window->GetParent(), c.parent) << c.name;
            // The frame-scoped lookup must return this very control. That shows no earlier window
            // in the frame carries the same id from the row tables.
            EXPECT_EQ(wxWindow::FindWindowById(c.id, frame), c.window) << c.name;
        }
        EXPECT_EQ(frame->StationLabel(row)->GetLabel(), wxString::Format("%d", row));
        EXPECT_EQ(frame->GroupLabel(row)->GetLabel(), wxString::Format("%d", row));
        EXPECT_EQ(frame->LearnButton(row)->GetLabel(), "Lernen");
        EXPECT_EQ(frame->DeleteButton(row)->GetLabel(), U8("Löschen"));
        EXPECT_TRUE(frame->StationIdEdit(row)->HasFlag(wxTE_RIGHT));
        // The key choice lists "1".."32" and the station choice "1".."9". A stored value v is
        // shown as selection v-1.
        EXPECT_EQ(frame->GroupKeyChoice(row)->GetCount(), 32u);
        EXPECT_EQ(frame->GroupKeyChoice(row)->GetString(0), "1");
        EXPECT_EQ(frame->GroupKeyChoice(row)->GetString(31), "32");
        EXPECT_EQ(frame->GroupStationChoice(row)->GetCount(), 9u);
        EXPECT_EQ(frame->GroupStationChoice(row)->GetString(8), "9");
    }
}

// The model defaults are: empty station texts, and an ID edit of seven blanks and "00". Group
// texts read "Station N", with key N (selection N-1) and station 1 (selection 0). The first five
// address bytes of every station record are zero.
TEST_F(NoPagerWindow, ShowsTheModelDefaults)
{
    for (int row = 1; row <= 16; ++row) {
        EXPECT_EQ(frame->StationEdit(row)->GetValue(), "");
        EXPECT_EQ(frame->StationIdEdit(row)->GetValue(), "       00");
        EXPECT_EQ(frame->GroupEdit(row)->GetValue(), wxString::Format("Station %d", row));
        EXPECT_EQ(frame->GroupKeyChoice(row)->GetSelection(), row - 1);
        EXPECT_EQ(frame->GroupStationChoice(row)->GetSelection(), 0);
        // The group-call table keeps 1-based numbers, while the choices use 0-based indexes.
        EXPECT_EQ(GroupCallTable[row - 1].key, row);
        EXPECT_EQ(GroupCallTable[row - 1].station, 1);
    }
    for (const StationRecord& s : StationTable)
        EXPECT_EQ(std::memcmp(s.address, "\0\0\0\0\0", 5), 0);
}

// Tab order follows the panels' child order, so the test reads GetChildren rather than screen
// positions.
TEST_F(NoPagerWindow, TabWalksTheStationRowsTopDown)
{
    const wxWindowList& children = frame->WxPanelTischsender->GetChildren();
    std::vector<wxWindow*> edits;
    for (wxWindow* child : children)
        if (child->GetName().StartsWith("WxEditT"))
            edits.push_back(child);
    ASSERT_EQ(edits.size(), 16u);
    for (int row = 1; row <= 16; ++row)
        EXPECT_EQ(edits[row - 1], frame->StationEdit(row)) << "position " << row << " is " << edits[row - 1]->GetName();

    // After the message column come the "Lernen" buttons.
    auto after16 = children.Find(frame->StationEdit(16))->GetNext();
    // Static labels and other children that take no focus are skipped. This finds the next tab
    // stop after row 16's message edit.
    while (after16 && !after16->GetData()->CanAcceptFocus())
        after16 = after16->GetNext();
    ASSERT_TRUE(after16);
    EXPECT_EQ(after16->GetData(), frame->LearnButton(1));

    // Group calls: all message edits, then the key choices, then the station choices.
    std::vector<wxString> focusable;
    // The group panel has 48 focus stops: 16 message edits, then 16 key choices, then 16 station
    // choices. Indexes 15, 16, 32 and 47 mark where these blocks begin and end.
    for (wxWindow* child : frame->WxPanelSammelrufe->GetChildren())
        if (child->CanAcceptFocus())
            focusable.push_back(child->GetName());
    ASSERT_EQ(focusable.size(), 48u);
    EXPECT_EQ(focusable[15], "WxEditKM16");
    EXPECT_EQ(focusable[16], "WxChoiceKT1");
    EXPECT_EQ(focusable[32], "WxChoiceKS1");
    EXPECT_EQ(focusable[47], "WxChoiceKS16");
}

TEST_F(NoPagerWindow, BankSwitchKeepsTypedTextsAndRelabelsRows)
{
    // Record 16 (station 17) gets a text and address byte 4 = 9. Record 63 gets address byte 0 =
    // 1. Both are then copied into the controls of the shown bank 1..16.
    StoreText(StationTable[16].text, "Station siebzehn");
    StationTable[16].address[4] = 9;
    StationTable[63].address[0] = 1;
    frame->TablesToControls();

    Type(frame->StationEdit(1), "Tisch 1");
    Type(frame->GroupEdit(1), " geaendert");
    // Switching from 1..16 to 17..32 first stores row 1's typed text into record 0. It then loads
    // records 16..31. Record 16's byte 4 of 9 shows as "       09".
    Select(frame->WxRadioButton17B32);
    EXPECT_EQ(FieldText(StationTable[0].text), "Tisch 1");
    EXPECT_EQ(frame->StationEdit(1)->GetValue(), "Station siebzehn");
    EXPECT_EQ(frame->StationIdEdit(1)->GetValue(), "       09");
    EXPECT_EQ(frame->StationLabel(1)->GetLabel(), "17");
    EXPECT_EQ(frame->StationLabel(16)->GetLabel(), "32");
    // The group-call rows do not change with the bank: not copied, not shown again.
    EXPECT_EQ(frame->GroupEdit(1)->GetValue(), "Station 1 geaendert");
    // The group-call record keeps its default text, because a bank switch does not store the group
    // edits.
    EXPECT_EQ(FieldText(GroupCallTable[0].text), "Station 1");

    Select(frame->WxRadioButton1B16);
    EXPECT_EQ(frame->StationEdit(1)->GetValue(), "Tisch 1");
    EXPECT_EQ(frame->StationLabel(1)->GetLabel(), "1");
    EXPECT_EQ(frame->StationIdEdit(1)->GetValue(), "       00");

    // The upper banks are hidden without a pager; their handler works the same.
    frame->WxRadioButton49B64->Show(true);
    // Selecting 49..64 clears the 1..16 button and relabels row 16 as 64. Record 63, with byte 0 =
    // 1, shows "       10". Only the flag of the selected bank is set.
    Select(frame->WxRadioButton49B64);
    EXPECT_FALSE(frame->WxRadioButton1B16->GetValue());
    EXPECT_EQ(frame->StationLabel(16)->GetLabel(), "64");
    EXPECT_EQ(frame->StationIdEdit(16)->GetValue(), "       10");
    EXPECT_EQ(Bank49To64Selected, 1);
    EXPECT_EQ(Bank17To32Selected, 0);
    // The only nonzero address bytes seeded were byte 4 of record 16 and byte 0 of record 63. So
    // bytes 0..3 of any record sum to at most 1.
    for (const StationRecord& s : StationTable)  // no switch ever touched an address
        EXPECT_LE(s.address[0] + s.address[1] + s.address[2] + s.address[3], 1);
}

// With a pager, so that every edit a bank switch could refresh is open to typing.
class BankSwitchWindow : public ConnectedWindow
{
};

// Clicking the bank that is already shown must neither store the controls into the tables nor
// reload them. Otherwise the typed text would be overwritten or copied early.
TEST_F(BankSwitchWindow, ClickOnTheBankShownKeepsEverythingTyped)
{
    struct Case {
        const char* name;
        wxRadioButton* RavenikFrm::*bank;
        int base;
    } cases[] = {
        {"1..16", &RavenikFrm::WxRadioButton1B16, 0},
        {"17..32", &RavenikFrm::WxRadioButton17B32, 16},
        {"49..64", &RavenikFrm::WxRadioButton49B64, 48},
    };
    // The connected model offers the upper banks, so the 49..64 case can be selected.
    RavenikFrm& f = Connect("KX-R4 V2.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This Select makes the case's bank the shown one. Its first record is then seeded and
        // reloaded, so row 1 starts as "im Modell".
        Select(f.*c.bank);
        StoreText(StationTable[c.base].text, "im Modell");
        RemoteDeleteText = "Weg";
        f.TablesToControls();
        Type(f.StationEdit(1), " getippt");
        Type(f.GroupEdit(2), " neu");
        Type(f.WxEditPagername, " neu");
        Type(f.WxEditFernloeschtext, " neu");

        // GTK reports the click on the selected button once more.
        Select(f.*c.bank);
        EXPECT_EQ(f.StationEdit(1)->GetValue(), "im Modell getippt");
        EXPECT_EQ(f.GroupEdit(2)->GetValue(), "Station 2 neu");
        EXPECT_EQ(f.WxEditPagername->GetValue(), "Pager:A neu");
        EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), "Weg neu");
        EXPECT_EQ(f.StationLabel(16)->GetLabel(), wxString::Format("%d", c.base + 16));
        // Nothing reached the model: a later copy takes the edits as they are.
        EXPECT_EQ(FieldText(StationTable[c.base].text), "im Modell");
        EXPECT_EQ(FieldText(GroupCallTable[1].text), "Station 2");
        EXPECT_EQ(PagerName, "Pager:A");
        EXPECT_EQ(RemoteDeleteText, "Weg");
        // The controls are reloaded from the tables, so the next case starts from the model rather
        // than from this case's typed text.
        f.TablesToControls();
    }
}

// Identification hides bank 33..48 while it is shown. Switching to 1..16 must still store rows
// 1..16 into records 32..47 and clear Bank33To48Selected. Then records 0..15 are loaded, and the
// group edits are left as typed.
TEST_F(BankSwitchWindow, LeavingABankThatIdentificationHidIsARealSwitch)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    StoreText(StationTable[0].text, "Station eins");
    f.TablesToControls();
    Select(f.WxRadioButton33B48);
    Type(f.StationEdit(1), "oben getippt");
    Type(f.GroupEdit(1), " neu");

    // A 32-station pager now: the upper banks go, the rows still show 33..48.
    simpager::pager().modelText = "Pager V1.1";
    // IdentifyModel reads the simulated pager's model text. As set above, that text gives a pager
    // without the upper banks.
    f.IdentifyModel();
    ASSERT_FALSE(f.WxRadioButton33B48->IsShown());
    EXPECT_TRUE(f.WxRadioButton1B16->IsShown());
    Select(f.WxRadioButton1B16);

    EXPECT_EQ(Bank33To48Selected, 0);
    EXPECT_EQ(FieldText(StationTable[32].text), "oben getippt");
    EXPECT_EQ(f.StationEdit(1)->GetValue(), "Station eins");
    EXPECT_EQ(f.StationLabel(1)->GetLabel(), "1");
    EXPECT_EQ(f.GroupEdit(1)->GetValue(), "Station 1 neu");
}

// Fill in the names first, then go on to the stations of the next bank: what
// was typed outside the station rows is still there, and saved.
TEST_F(BankSwitchWindow, SwitchingAwayAndBackKeepsTheGroupCallsAndPagerTexts)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    Type(f.StationEdit(1), "Tisch 1");
    f.GroupEdit(2)->Clear();   // as the user selects the default text and types over it
    Type(f.GroupEdit(2), "Alle Kellner");
    // Key index 6 and station index 3 are later saved 1-based and three digits wide, as "007 004".
    Choose(f.GroupKeyChoice(2), 6);
    Choose(f.GroupStationChoice(2), 3);
    f.WxEditPagername->Clear();
    Type(f.WxEditPagername, "Theke 2");
    f.WxEditFernloeschtext->Clear();
    Type(f.WxEditFernloeschtext, "Feierabend");

    Select(f.WxRadioButton17B32);
    Type(f.StationEdit(1), "Tisch 17");
    Select(f.WxRadioButton1B16);

    EXPECT_EQ(f.StationEdit(1)->GetValue(), "Tisch 1");
    EXPECT_EQ(f.GroupEdit(2)->GetValue(), "Alle Kellner");
    EXPECT_EQ(f.GroupKeyChoice(2)->GetSelection(), 6);
    EXPECT_EQ(f.GroupStationChoice(2)->GetSelection(), 3);
    EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke 2");
    EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), "Feierabend");

    // The saved file opens with the pager name and remote-delete lines, with CRLF line ends.
    // Entries are numbered from 0: station 1 is "Eintrag:000", station 17 is "016", and group row
    // 2 is "Sonder:001".
    const std::string saved = SaveThroughTheWindow(f);
    EXPECT_EQ(saved.rfind("Pagername:Theke 2\r\nFernloeschung:Feierabend\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\r\nEintrag:000 Tisch 1\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nEintrag:016 Tisch 17\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nSonder:001 Alle Kellner\t007 004 \r\n"), std::string::npos) << saved;
    // The save through the window showed no message box.
    EXPECT_TRUE(Boxes::Shown().empty());
}

// Stored values outside the choices' range (key 0 or 33, station 0 or 10) show no selection.
// Copying back then writes 0. The top values, key 32 (index 31) and station 9 (index 8), survive
// the round trip.
TEST_F(NoPagerWindow, ControlsAndTablesRoundTrip)
{
    GroupCallTable[0].key = 0;
    GroupCallTable[1].key = 33;
    GroupCallTable[2].station = 0;
    GroupCallTable[3].station = 10;
    GroupCallTable[4].key = 32;
    GroupCallTable[4].station = 9;
    StoreText(StationTable[5].text, "K\xFC" "che");
    // Setting the bank flag directly makes TablesToControls show records 32..47, so row 1 shows
    // record 32.
    Bank33To48Selected = 1;
    StoreText(StationTable[32].text, "oben");
    frame->TablesToControls();

    EXPECT_EQ(frame->StationEdit(1)->GetValue(), "oben");
    EXPECT_EQ(frame->GroupKeyChoice(1)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->GroupKeyChoice(2)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->GroupStationChoice(3)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->GroupStationChoice(4)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->GroupKeyChoice(5)->GetSelection(), 31);
    EXPECT_EQ(frame->GroupStationChoice(5)->GetSelection(), 8);

    // ControlsToTables writes only the shown bank's records. The pager name and remote-delete text
    // come back as they were, from the disabled edits that still hold their defaults.
    frame->ControlsToTables();
    EXPECT_EQ(GroupCallTable[0].key, 0);
    EXPECT_EQ(GroupCallTable[1].key, 0);
    EXPECT_EQ(GroupCallTable[2].station, 0);
    EXPECT_EQ(GroupCallTable[3].station, 0);
    EXPECT_EQ(GroupCallTable[4].key, 32);
    EXPECT_EQ(GroupCallTable[4].station, 9);
    EXPECT_EQ(FieldText(StationTable[32].text), "oben");
    EXPECT_EQ(FieldText(StationTable[5].text), "K\xFC" "che");  // outside the bank: untouched
    EXPECT_EQ(PagerName, "Pager:A");
    // The model holds this text as Windows-1252 bytes, while the edit showed it through U8.
    EXPECT_EQ(RemoteDeleteText, "  Fernl\xF6schung  ");

    // Going back to bank 1..16 shows record 5 in row 6, converted from Windows-1252 to "Küche".
    Bank33To48Selected = 0;
    frame->TablesToControls();
    EXPECT_EQ(frame->StationEdit(6)->GetValue(), U8("Küche"));
}

TEST_F(NoPagerWindow, TypedTextsReachTheModelAsWindows1252)
{
    // Type appends at the end of the edit, so group row 3 keeps its default "Station 3" and gains
    // "ß".
    Type(frame->StationEdit(2), U8("Terrasse €5 Ω"));
    Type(frame->GroupEdit(3), U8("ß"));
    frame->ControlsToTables();
    // The euro sign becomes byte 0x80. Omega has no Windows-1252 code and becomes "?".
    EXPECT_EQ(FieldText(StationTable[1].text), "Terrasse \x80" "5 ?");
    EXPECT_EQ(FieldText(GroupCallTable[2].text), "Station 3\xDF");
}

// ShowText bypasses the typing limit. A 40-character text is cut to 29 characters when copied into
// either table.
TEST_F(NoPagerWindow, TextsLongerThanTheFieldAreCutNotOverrun)
{
    const wxString longText(40, 'W');
    ShowText(frame->StationEdit(1), longText);
    ShowText(frame->GroupEdit(1), longText);
    std::memset(&StationTable[1], 0x7E, sizeof StationTable[1]);
    frame->ControlsToTables();
    EXPECT_EQ(FieldText(StationTable[0].text), std::string(29, 'W'));
    EXPECT_EQ(FieldText(GroupCallTable[0].text), std::string(29, 'W'));
    EXPECT_EQ(StationTable[0].address[0], 0);  // the next field is intact
    // The key that follows group record 0's text keeps its default of 1.
    EXPECT_EQ(GroupCallTable[0].key, 1);
}

TEST_F(NoPagerWindow, TypingLimitsFollowTheModelClass)
{
    const wxString thirty(30, 'x');
    Type(frame->StationEdit(1), thirty);
    Type(frame->GroupEdit(1), thirty);
    // As built, the window takes 26 typed characters in a station edit. A group edit also reaches
    // 26: the 9 characters of "Station 1" plus 17 of the typed x.
    EXPECT_EQ(frame->StationEdit(1)->GetValue().length(), 26u);
    EXPECT_EQ(frame->GroupEdit(1)->GetValue(), "Station 1" + wxString(17, 'x'));

    struct Case {
        unsigned char model;
        unsigned station, group;
    } cases[] = {{0, 14, 14}, {1, 26, 14}, {20, 26, 14}, {31, 26, 14}};
    // After ApplyTextLimits, model 0 allows 14 characters in both edits. Models 1, 20 and 31 allow
    // 26 in station edits but 14 in group edits.
    for (const Case& c : cases) {
        ModelCode = c.model;
        frame->ApplyTextLimits();
        // The edit is emptied first, so the measured length counts only typed characters.
        ShowText(frame->StationEdit(3), "");
        Type(frame->StationEdit(3), thirty);
        EXPECT_EQ(frame->StationEdit(3)->GetValue().length(), c.station) << int(c.model);
        ShowText(frame->GroupEdit(3), "");
        Type(frame->GroupEdit(3), thirty);
        EXPECT_EQ(frame->GroupEdit(3)->GetValue().length(), c.group) << int(c.model);
    }

    // A longer text from the model stays whole and is copied back whole.
    ModelCode = 0;
    frame->ApplyTextLimits();
    StoreText(StationTable[0].text, "achtzehn Zeichen!!");
    frame->TablesToControls();
    EXPECT_EQ(frame->StationEdit(1)->GetValue(), "achtzehn Zeichen!!");
    Type(frame->StationEdit(1), "+");
    EXPECT_EQ(frame->StationEdit(1)->GetValue(), "achtzehn Zeichen!!");
    frame->ControlsToTables();
    EXPECT_EQ(FieldText(StationTable[0].text), "achtzehn Zeichen!!");
}

TEST_F(NoPagerWindow, NameEditsTakeFourteenTypedCharacters)
{
    // The default "Pager:A" is cleared first. The edit is enabled because it starts disabled
    // without a pager.
    ShowText(frame->WxEditPagername, "");
    frame->WxEditPagername->Enable(true);
    Type(frame->WxEditPagername, wxString(20, 'n'));
    EXPECT_EQ(frame->WxEditPagername->GetValue().length(), 14u);
}

// This fixture opens no window in SetUp, so each test can set options and the pager state before
// Open.
class BootloaderOptionWindow : public WindowTest
{
};

TEST_F(BootloaderOptionWindow, ButtonShowsOnlyWithTheOption)
{
    simpager::setAttached(false);
    // The option is read when the window is built. Each pass therefore opens a fresh frame and
    // closes it before the next one. The button's position is the same either way.
    for (int option : {0, 1}) {
        BootloaderOption = option;
        Open();
        EXPECT_EQ(frame->WxButtonBootloader->IsShown(), option == 1);
        EXPECT_EQ(frame->WxButtonBootloader->GetPosition(), wxPoint(56, 552));
        CloseWindow();
    }
}

TEST_F(BootloaderOptionWindow, ClosingWithoutPagerTouchesNoDeviceAndStopsTheTimers)
{
    simpager::setAttached(false);
    Open();
    // The timer pointers are kept before Close, because the frame pointer is dropped once the
    // window is closing.
    wxTimer* search = frame->DeviceSearchTimer;
    wxTimer* watch = frame->ConnectionWatchTimer;
    ASSERT_TRUE(search->IsRunning());
    // Close stops both timers right away, before the window is destroyed by the pending events.
    frame->Close();
    EXPECT_FALSE(search->IsRunning());
    EXPECT_FALSE(watch->IsRunning());
    frame = nullptr;
    // The device-open count is taken before destruction runs. Comparing it 300 ms later shows the
    // close attempted no further device open.
    const int opens = simpager::openCount();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(WaitUntil([] { return wxTopLevelWindows.empty(); }, LongDeadline));
    RunEventLoopFor(300);  // a late tick would reach a destroyed window here
    EXPECT_EQ(simpager::openCount(), opens);
}

// Unless the tests answer, the handlers' file choice shows the window's own
// dialog modally; a cancelled dialog gives no path.
TEST_F(NoPagerWindow, FileChoiceShowsTheDialogAndCancelGivesNoPath)
{
    // With no answer prepared by the test, ChooseFileModally shows the given dialog and returns an
    // empty path on cancel. The dialogs are recorded in order, so the last entry is the one just
    // shown.
    for (wxFileDialog* dialog : {frame->OpenFileDialog, frame->SaveFileDialog}) {
        EXPECT_EQ(ChooseFileModally(*dialog), "");
        ASSERT_FALSE(Boxes::ShownFileDialogs().empty());
        EXPECT_EQ(Boxes::ShownFileDialogs().back(), dialog);
    }
    // Exactly two dialogs were shown, one per call.
    EXPECT_EQ(Boxes::ShownFileDialogs().size(), 2u);
    EXPECT_EQ(frame->SaveFileDialog->GetWildcard(), "*.pag");
    EXPECT_EQ(frame->OpenFileDialog->GetMessage(), U8("Datei öffnen"));
}

// "Pager -> PC" and "PC -> Pager" against the simulated pager: what is asked
// or sent in which order, what reaches the model, the pager and the window,
// and how failures end a run.
#include "Harness.h"

#include "../mainwindow/CallButtonId.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/TextLimit.h"
#include "../pager/Link.h"
#include "../pager/Reopen.h"
#include "../pager/Transfers.h"
#include "simpager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";
const char* const TransferDone = "Die Daten wurden erfolgreich \xC3\xBC" "bertragen.";

const std::vector<std::string> SettingsQueries = {">List Modus_Fernloeschung", ">List Konfiguration",
                                                  ">List Text_Fernloeschung", ">List Adresstext",
                                                  ">List Debug", ">List E_Vibration"};

// What the after-connect shot asks: identification, then the settings.
const std::vector<std::string> ConnectionReading = {">@", ">List Modus_Fernloeschung", ">List Text_Fernloeschung",
                                                    ">List Adresstext", ">List Debug", ">List E_Vibration",
                                                    ">List Konfiguration"};

const char* const SettingSteps[] = {">Setze Debug:", ">Setze E_Vibration:", ">Setze Modus_Fernloeschung:",
                                    ">Setze Konfiguration:", ">Setze Text_Fernloeschung:", ">Setze Adresstext:"};

std::vector<std::string> First(const std::vector<std::string>& list, size_t n)
{
    return std::vector<std::string>(list.begin(), list.begin() + static_cast<long>(n));
}

// The identification and settings queries among `commands`, in their order.
std::vector<std::string> Queries(const std::vector<std::string>& commands)
{
    std::vector<std::string> queries;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(queries), [](const std::string& command) {
        return command.rfind(">@", 0) == 0 || command.rfind(">List", 0) == 0;
    });
    return queries;
}

std::string Field(const char (&text)[TextFieldSize])
{
    return FieldText(text);
}

void SetAddress(unsigned char (&address)[5], std::initializer_list<unsigned char> bytes)
{
    std::copy(bytes.begin(), bytes.end(), address);
}

// A window connected to a pager of the given model class, settled after its
// first after-connect shot, that records the data gauge whenever a box opens.
class TransferWindow : public WindowTest
{
protected:
    RavenikFrm& Connect(const char* model)
    {
        simpager::pager().modelText = model;
        RavenikFrm& f = Open();
        EXPECT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
        simpager::clearReplies();
        Boxes::Clear();
        gaugeAtBoxes.clear();
        Boxes::WhileOpen([this] { gaugeAtBoxes.push_back(frame->WxGaugeDaten->GetValue()); });
        start = simpager::commands().size();
        return f;
    }

    // The commands of the run, from `skip` commands after its start on.
    std::vector<std::string> Sent(size_t skip = 0) const
    {
        const std::vector<std::string>& all = simpager::commands();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(start + skip, all.size())),
                                        all.end());
    }

    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const RecordedBox& box : Boxes::Shown())
            captions.push_back(box.caption);
        return captions;
    }

    // Another run in the same window, with fresh logs: the log panes only grow.
    void NextRun()
    {
        frame->WxRichTextRX->Clear();
        frame->WxRichTextTX->Clear();
        Boxes::Clear();
        gaugeAtBoxes.clear();
        Boxes::WhileOpen([this] { gaugeAtBoxes.push_back(frame->WxGaugeDaten->GetValue()); });
        simpager::clearReplies();
        start = simpager::commands().size();
    }

    // From the first box on, the pager answers again, and the program gets it
    // back before the box is closed, as it does in the box's own loop: the
    // device search opens it, and the after-connect timer's first shot comes,
    // where the connection's reading is done. `meanwhile` runs on the pager
    // before it answers.
    void PagerComesBackWhileTheBoxIsOpen(std::function<void()> meanwhile = nullptr)
    {
        StopReopenClock();
        // Only the new connection's shots count.
        frame->AfterConnectTimer->Stop();
        Boxes::WhileOpen([this, meanwhile] {
            if (reconnected)
                return;
            if (meanwhile)
                meanwhile();
            simpager::setSilent(false);
            AdvanceReopenClock(ReopenBackoff::FirstWait);
            int firstShots = 0;
            TimerWatch shots(frame->AfterConnectTimer, [&] { firstShots += StartupPending == 1; });
            reconnected = WaitUntil([&] { return Connected == 1 && firstShots > 0; }, LongDeadline);
        });
    }

    // Clicks a transfer's button and gives what the run sent. The
    // connection's first after-connect shot, which waits for the run's end,
    // has come when it returns.
    std::vector<std::string> RunThenFirstShot(wxButton* button)
    {
        Click(button);
        std::vector<std::string> run = Sent();
        EXPECT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline)) << "no first shot after the run";
        return run;
    }

    size_t start = 0;
    std::vector<int> gaugeAtBoxes;
    bool reconnected = false;
};

// Distinct records on the simulated pager, so that each one read can be told apart.
void FillPager()
{
    simpager::Pager& p = simpager::pager();
    for (int i = 0; i < simpager::kStationCount; ++i) {
        p.stations[i].text = "Tisch " + std::to_string(i);
        const unsigned char address[5] = {static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i), 3, 4,
                                          static_cast<unsigned char>(255 - i)};
        std::memcpy(p.stations[i].address, address, 5);
    }
    for (int k = 0; k < simpager::kGroupCount; ++k) {
        p.groups[k].text = "Gruppe " + std::to_string(k);
        p.groups[k].station = static_cast<unsigned char>(k % 9 + 1);
        p.groups[k].key = static_cast<unsigned char>(32 - k);
    }
}

void FillModelStations(const char* base, unsigned char fill)
{
    for (int i = 0; i < StationTableSize; ++i) {
        StoreText(StationTable[i].text, base + std::to_string(i));
        SetAddress(StationTable[i].address, {fill, fill, fill, fill, fill});
    }
}

void ExpectStationFromPager(int i)
{
    const simpager::Station& s = simpager::pager().stations[i];
    EXPECT_EQ(Field(StationTable[i].text), s.text) << "station " << i;
    EXPECT_EQ(0, std::memcmp(StationTable[i].address, s.address, 5)) << "station " << i;
}

class PagerToPcTransfer : public TransferWindow
{
};

class PcToPagerTransfer : public TransferWindow
{
};

} // namespace

TEST_F(PagerToPcTransfer, WholeRunFillsModelAndWindow)
{
    RavenikFrm& f = Connect("Pager V1.1");   // 32 stations
    // Changed after the connection's own reading: only the run can bring these.
    FillPager();
    simpager::Pager& p = simpager::pager();
    p.pagerName = "Theke";
    p.remoteDeleteText = "Alles weg";
    p.remoteDeleteMode = 5;
    p.config = 6;
    p.debug = 1;
    p.signal = 14;
    FillModelStations("alt ", 9);
    ConfigFlags = 3;
    Type(f.WxEditT1, "getippt");
    Type(f.WxEditPagername, "getippt");

    Click(f.WxButtonPagerPc);

    std::vector<std::string> expected;
    for (int i = 0; i < 32; ++i)
        expected.push_back(">Lese:" + std::to_string(i));
    for (int k = 0; k < 16; ++k)
        expected.push_back(">Le-Kueche:" + std::to_string(k));
    expected.insert(expected.end(), SettingsQueries.begin(), SettingsQueries.end());
    EXPECT_EQ(Sent(), expected);

    for (int i = 0; i < 32; ++i)
        ExpectStationFromPager(i);
    for (int i = 32; i < StationTableSize; ++i) {
        EXPECT_EQ(Field(StationTable[i].text), "alt " + std::to_string(i));
        EXPECT_EQ(StationTable[i].address[4], 9);
    }
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(Field(GroupCallTable[k].text), p.groups[k].text);
        EXPECT_EQ(GroupCallTable[k].station, p.groups[k].station);
        EXPECT_EQ(GroupCallTable[k].key, p.groups[k].key);
    }
    EXPECT_EQ(PagerName, "Theke");
    EXPECT_EQ(RemoteDeleteText, "Alles weg");
    EXPECT_EQ(RemoteDeleteBit2, 1);
    EXPECT_EQ(SignalFlags, 14);
    EXPECT_EQ(ConfigFlags, 3);

    // Shown, replacing what was typed and not stored.
    EXPECT_EQ(f.WxEditT1->GetValue(), "Tisch 0");
    EXPECT_EQ(f.WxEditT16->GetValue(), "Tisch 15");
    EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke");
    EXPECT_EQ(f.WxEditKM16->GetValue(), "Gruppe 15");
    EXPECT_EQ(f.WxChoiceKT16->GetSelection(), 17 - 1);
    EXPECT_EQ(f.WxChoiceKS16->GetSelection(), 7 - 1);
    EXPECT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());
    EXPECT_TRUE(f.WxCheckBoxFernloeschung->GetValue());
    EXPECT_TRUE(f.WxCheckBoxFLSenden->GetValue());
    EXPECT_FALSE(f.WxCheckBoxFLEmpfangen->GetValue());
    EXPECT_FALSE(f.WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_TRUE(f.WxCheckBoxAnbleiben->GetValue());
    EXPECT_TRUE(f.WxCheckBoxGruppenmodus->GetValue());
    EXPECT_TRUE(f.WxCheckBoxSummer->GetValue());
    EXPECT_TRUE(f.WxCheckBoxLEDS->GetValue());
    EXPECT_FALSE(f.WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_TRUE(f.WxRichTextRX->GetValue().EndsWith("E_Vibration:014\nv:4"));

    EXPECT_TRUE(Boxes::Shown().empty());
    EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    EXPECT_FALSE(TransferRunning());
}

// The run lets clicks in between its requests. None of them may put the rows
// the user left on the screen over records the run has read.
TEST_F(PagerToPcTransfer, ClicksDuringTheRunLeaveWhatThePagerSent)
{
    struct Case {
        const char* name;
        std::function<void(RavenikFrm&)> click;
        int base;   // of the bank shown at the end
    } cases[] = {
        {"17..32", [](RavenikFrm& f) { Select(f.WxRadioButton17B32); }, 16},
        {"17..32 and back",
         [](RavenikFrm& f) {
             Select(f.WxRadioButton17B32);
             Select(f.WxRadioButton1B16);
         },
         0},
        {"Loeschen in row 2", [](RavenikFrm& f) { Click(f.DeleteButton(2)); }, 0},
        {"Lernen in row 2", [](RavenikFrm& f) { Click(f.LearnButton(2)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPager();
        RavenikFrm& f = Connect("KX-R4 V2.1");
        for (int row = 1; row <= 3; ++row) {
            f.StationEdit(row)->Clear();
            Type(f.StationEdit(row), wxString::Format("alt %d", row));
        }
        bool clicked = false;
        AfterCommand(f, ">Lese:5", [&] {
            c.click(f);
            clicked = true;
        });
        Click(f.WxButtonPagerPc);

        EXPECT_TRUE(clicked);
        EXPECT_TRUE(Boxes::Shown().empty());
        for (int i = 0; i < StationTableSize; ++i)
            ExpectStationFromPager(i);
        for (int row = 1; row <= RowsPerBank; ++row) {
            const simpager::Station& s = simpager::pager().stations[c.base + row - 1];
            EXPECT_EQ(f.StationEdit(row)->GetValue(), s.text) << "row " << row;
            EXPECT_EQ(f.StationIdEdit(row)->GetValue(), CallButtonIdText(s.address)) << "row " << row;
        }
        for (const std::string& command : Sent())
            EXPECT_NE(command.rfind(">Setze Lernmodus", 0), 0u) << command;
        EXPECT_FALSE(f.LearnTimer->IsRunning());
        CloseWindow();
        SetUp();
    }
}

// A bank switch during a run keeps the rows of the stations the run has not
// read yet; when the run fails before them, they are what the model holds.
TEST_F(PagerToPcTransfer, BankSwitchDuringARunThatFailsKeepsTheRowsItDidNotRead)
{
    FillPager();
    RavenikFrm& f = Connect("KX-R4 V2.1");
    Type(f.StationEdit(2), "alt 2");     // station 2, read before the switch
    Type(f.StationEdit(12), "alt 12");   // station 12, never read
    simpager::setReply(">Lese:8", "kaputt");
    AfterCommand(f, ">Lese:5", [&f] { Select(f.WxRadioButton17B32); });
    Click(f.WxButtonPagerPc);

    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Field(StationTable[1].text), "Tisch 1");
    EXPECT_EQ(Field(StationTable[11].text), "alt 12");
    Select(f.WxRadioButton1B16);
    EXPECT_EQ(f.StationEdit(2)->GetValue(), "Tisch 1");
    EXPECT_EQ(f.StationEdit(12)->GetValue(), "alt 12");
}

// The pager misses the reply to a setting clicked during the run and answers
// again while that box is open. The run goes on with the pager the program
// got back, and ends with what the pager holds.
TEST_F(PagerToPcTransfer, PagerBackDuringTheRunStillEndsWithWhatThePagerHolds)
{
    FillPager();
    simpager::Pager& p = simpager::pager();
    RavenikFrm& f = Connect("KX-R4 V2.1");
    p.pagerName = "Theke 2";
    p.remoteDeleteText = "Alles weg";
    f.WxEditPagername->Clear();
    Type(f.WxEditPagername, "Kasse 3");
    Type(f.StationEdit(1), "getippt");
    PagerComesBackWhileTheBoxIsOpen();
    AfterCommand(f, ">Lese:10", [&f] {
        simpager::setSilent(true);
        Check(f.WxCheckBoxLEDS, true);
    });

    const std::vector<std::string> run = RunThenFirstShot(f.WxButtonPagerPc);
    ASSERT_TRUE(reconnected);

    // The run's own queries and nothing else, then the connection's reading.
    EXPECT_EQ(Queries(run), SettingsQueries);
    EXPECT_EQ(Queries(Sent(run.size())), ConnectionReading);
    EXPECT_EQ(Captions(), std::vector<wxString>{"Fehler"});
    for (int i = 0; i < StationTableSize; ++i)
        ExpectStationFromPager(i);
    for (int k = 0; k < GroupCallTableSize; ++k)
        EXPECT_EQ(Field(GroupCallTable[k].text), p.groups[k].text);
    EXPECT_EQ(PagerName, "Theke 2");
    EXPECT_EQ(RemoteDeleteText, "Alles weg");
    EXPECT_EQ(f.StationEdit(1)->GetValue(), "Tisch 0");
    EXPECT_EQ(f.StationEdit(16)->GetValue(), "Tisch 15");
    EXPECT_EQ(f.GroupEdit(16)->GetValue(), "Gruppe 15");
    EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke 2");
    EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), "Alles weg");
    EXPECT_FALSE(f.WxCheckBoxLEDS->GetValue()) << "the pager never took the click";
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
}

TEST_F(PagerToPcTransfer, StationReplyDecidesWhatTheRecordKeeps)
{
    FillPager();
    RavenikFrm& f = Connect("Pager V1.1");
    struct Case {
        std::string reply;
        bool passes;
        std::string text;
        unsigned char address[5];
    } cases[] = {
        {"Pos:0 Text:\x03 001 002 003 004 005 Ende", true, "", {1, 2, 3, 4, 5}},
        // Longer than the pager takes: cut to its 26 characters; a field past the reply reads as 0.
        {"Pos:0 Ende Text:" + std::string(40, 'x') + "\x03 9", true, std::string(26, 'x'), {9, 0, 0, 0, 0}},
        {"Pos:0 Text:abc 001 002 003 004 005 Ende", false, "", {7, 7, 7, 7, 7}},          // no ETX
        {"Pos:0 Ende 001 002 003 004 005", false, "", {7, 7, 7, 7, 7}},                   // no "Text:"
        {"Text:abc\x03 001 002 003 004 005 Ende", false, "vorher", {7, 7, 7, 7, 7}},      // no "Pos:"
        {"Pos:0 Text:abc\x03 001 002 003 004 005", false, "vorher", {7, 7, 7, 7, 7}},     // no "Ende"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        NextRun();
        StoreText(StationTable[0].text, "vorher");
        SetAddress(StationTable[0].address, {7, 7, 7, 7, 7});
        StoreText(StationTable[1].text, "vorher");
        f.WxEditT1->Clear();
        Type(f.WxEditT1, "getippt");
        simpager::setReplyOnce(">Lese:0", c.reply);
        Click(f.WxButtonPagerPc);
        EXPECT_EQ(Field(StationTable[0].text), c.text);
        EXPECT_EQ(0, std::memcmp(StationTable[0].address, c.address, 5));
        // A record the reply left alone is not shown again over the row.
        const bool recordChanged = c.text != "vorher";
        EXPECT_EQ(f.WxEditT1->GetValue(), recordChanged ? c.text : "getippt");
        EXPECT_EQ(Field(StationTable[1].text), c.passes ? "Tisch 1" : "vorher");
        EXPECT_EQ(Sent().size(), c.passes ? 32u + 16u + 6u : 1u);
        EXPECT_EQ(Boxes::Shown().size(), c.passes ? 0u : 1u);
    }
}

TEST_F(PagerToPcTransfer, FirstFailedStationEndsTheRun)
{
    FillPager();
    struct Case {
        const char* name;
        std::function<void()> fault;
        size_t sent;
        int gaugeAtBox;
        bool linkUp;
    } cases[] = {
        {"reply without Pos", [] { simpager::setReply(">Lese:5", "Text:x\x03 001 002 003 004 005 Ende"); }, 6, 6, true},
        {"request fails", [] { simpager::failCommandWrites(1); }, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("Pager V1.1");
        FillModelStations("alt ", 9);
        f.TablesToControls();
        f.StationEdit(1)->Clear();
        Type(f.StationEdit(1), "getippt");
        c.fault();
        Click(f.WxButtonPagerPc);

        EXPECT_EQ(Sent().size(), c.sent);
        EXPECT_EQ(Sent().back(), ">Lese:" + std::to_string(c.sent - 1));
        for (size_t i = 0; i + 1 < c.sent; ++i)
            ExpectStationFromPager(static_cast<int>(i));
        EXPECT_EQ(Field(StationTable[c.sent - 1].text), "alt " + std::to_string(c.sent - 1));
        EXPECT_EQ(StationTable[c.sent - 1].address[0], 9);
        // A run that read nothing leaves the row as the user left it.
        EXPECT_EQ(f.WxEditT1->GetValue(), c.sent > 1 ? "Tisch 0" : "getippt");
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>{c.gaugeAtBox});
        EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
        EXPECT_EQ(DeviceHandle != nullptr, c.linkUp);
        CloseWindow();
        SetUp();
    }
}

TEST_F(PagerToPcTransfer, FailedGroupCallsLetTheOthersBeRead)
{
    FillPager();
    RavenikFrm& f = Connect("Pager V1.1");
    for (GroupCallRecord& g : GroupCallTable) {
        StoreText(g.text, "vorher");
        g.station = 2;
        g.key = 5;
    }
    simpager::setReply(">Le-Kueche:3", "Pos:3 Ende ohne Text");
    simpager::setReply(">Le-Kueche:7", "Pos:7 Text:Bar 009 032 Ende");   // no ETX
    simpager::setReply(">Le-Kueche:9", "Pos:9 Text:Bar\x03 009 032");     // no "Ende"
    // Rows 8 and 10 as the user left them: what their replies did not bring stays.
    for (int row : {8, 10}) {
        f.GroupEdit(row)->Clear();
        Type(f.GroupEdit(row), "getippt");
        Choose(f.GroupKeyChoice(row), 20);
        Choose(f.GroupStationChoice(row), 7);
    }
    Click(f.WxButtonPagerPc);

    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 32u + 16u);
    EXPECT_EQ(sent.back(), ">Le-Kueche:15");
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const bool failed = k == 3 || k == 7 || k == 9;
        const char* text = k == 9 ? "vorher" : failed ? "" : nullptr;
        EXPECT_EQ(Field(GroupCallTable[k].text), text ? text : simpager::pager().groups[k].text);
        EXPECT_EQ(GroupCallTable[k].station, failed ? 2 : simpager::pager().groups[k].station);
        EXPECT_EQ(GroupCallTable[k].key, failed ? 5 : simpager::pager().groups[k].key);
    }
    EXPECT_EQ(f.WxEditKM4->GetValue(), "");
    EXPECT_EQ(f.WxEditKM5->GetValue(), "Gruppe 4");
    EXPECT_EQ(f.WxEditKM8->GetValue(), "");   // emptied by its reply
    EXPECT_EQ(f.WxEditKM10->GetValue(), "getippt");
    for (int row : {8, 10}) {
        EXPECT_EQ(f.GroupKeyChoice(row)->GetSelection(), 20) << row;
        EXPECT_EQ(f.GroupStationChoice(row)->GetSelection(), 7) << row;
    }
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
    EXPECT_EQ(gaugeAtBoxes, std::vector<int>{48});
    EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
}

TEST_F(PagerToPcTransfer, SettingsStopAtTheFirstFailedQuery)
{
    RavenikFrm& f = Connect("Pager V1.1");
    struct Case {
        size_t failing;   // index into SettingsQueries
        const char* reply;
    } cases[] = {
        {0, "kaputt"}, {3, "kaputt"}, {4, "kaputt"},
        {5, "E_Vibration:7"},   // too short for the test of its third character
        {5, "E_Vibration:12"},  // still too short: nothing three places after the ':'
        {5, "E_Vibration:12 "}, // a blank three places after the ':'
        {3, "Adresstext"},      // the word but no ':'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SettingsQueries[c.failing] << " -> " << c.reply);
        NextRun();
        simpager::pager().pagerName = "Neu";
        simpager::pager().debug = 1;
        simpager::pager().signal = 5;
        simpager::pager().remoteDeleteText = "Neu weg";
        PagerName = "vorher";
        f.WxEditPagername->Clear();
        Type(f.WxEditPagername, "getippt");
        f.WxEditFernloeschtext->Clear();
        Type(f.WxEditFernloeschtext, "getippt");
        SignalFlags = 0;
        f.WxCheckBoxBatteriespannung->SetValue(false);
        f.WxRichTextRX->Clear();
        simpager::setReply(SettingsQueries[c.failing], c.reply);
        Click(f.WxButtonPagerPc);

        EXPECT_EQ(Sent(48), First(SettingsQueries, c.failing + 1));
        EXPECT_EQ(PagerName, c.failing > 3 ? "Neu" : "vorher");
        EXPECT_EQ(f.WxEditPagername->GetValue(), c.failing > 3 ? "Neu" : "getippt");
        EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), c.failing > 2 ? "Neu weg" : "getippt");
        EXPECT_EQ(f.WxCheckBoxBatteriespannung->GetValue(), c.failing > 4);
        EXPECT_EQ(SignalFlags, 0);
        EXPECT_FALSE(f.WxRichTextRX->GetValue().Contains("v:"));
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>{48});
        EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    }
}

TEST_F(PcToPagerTransfer, WholeRunWritesRecordsThenSettings)
{
    RavenikFrm& f = Connect("Pager V1.1");   // 32 stations
    FillModelStations("Platz ", 0);
    for (int i = 0; i < StationTableSize; ++i)
        SetAddress(StationTable[i].address, {static_cast<unsigned char>(i), 1, 2, 3, 4});
    for (int k = 0; k < 16; ++k) {
        StoreText(GroupCallTable[k].text, "Ruf " + std::to_string(k));
        GroupCallTable[k].station = static_cast<unsigned char>(9 - k % 9);
        GroupCallTable[k].key = static_cast<unsigned char>(k + 10);
    }
    PagerName = "Bar";
    RemoteDeleteText = "Weg damit";
    f.TablesToControls();
    // What is typed counts: the run copies the window into the model first.
    Type(f.WxEditT1, "!");
    Type(f.WxEditPagername, "!");
    f.WxChoiceKT1->SetSelection(31);
    f.WxCheckBoxBatteriespannung->SetValue(true);
    f.WxCheckBoxSummer->SetValue(true);
    f.WxCheckBoxVibrationsmotor->SetValue(false);
    f.WxCheckBoxLEDS->SetValue(true);
    f.WxCheckBoxFernloeschung->SetValue(true);
    f.WxCheckBoxFLSenden->SetValue(true);
    f.WxCheckBoxFLEmpfangen->SetValue(false);
    f.WxCheckBoxLadeEmpfang->SetValue(true);
    f.WxCheckBoxAnbleiben->SetValue(false);
    f.WxCheckBoxGruppenmodus->SetValue(true);
    SignalFlags = 8;
    RemoteDeleteBit2 = 1;
    // The watchdog's probe between two requests would read any report too;
    // kept away, only the run's own reads meet the pager's second report.
    f.ConnectionWatchTimer->Stop();

    Click(f.WxButtonPcPager);

    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 32u + 16u + 6u);
    EXPECT_EQ(sent[0], ">Setze:0 \x02Platz 0!\x03 000 001 002 003 004 Ende");
    EXPECT_EQ(sent[31], ">Setze:31 \x02Platz 31\x03 031 001 002 003 004 Ende");
    EXPECT_EQ(sent[32], ">Se-Kueche:0 \x02Ruf 0\x03 009 032 Ende");
    EXPECT_EQ(sent[47], ">Se-Kueche:15 \x02Ruf 15\x03 003 025 Ende");
    const std::vector<std::string> settings(sent.begin() + 48, sent.end());
    EXPECT_EQ(settings, (std::vector<std::string>{">Setze Debug:001", ">Setze E_Vibration:014",
                                                  ">Setze Modus_Fernloeschung:5", ">Setze Konfiguration:5",
                                                  ">Setze Text_Fernloeschung:Weg damit", ">Setze Adresstext:Bar!"}));

    const simpager::Pager& p = simpager::pager();
    for (int i = 0; i < 32; ++i)
        ExpectStationFromPager(i);
    for (int i = 32; i < simpager::kStationCount; ++i) {
        EXPECT_EQ(p.stations[i].text, "") << i;
        EXPECT_EQ(p.stations[i].address[0], 0) << i;
    }
    // The second report that the pager sends after taking the remote-deletion
    // text is read before the next request, not taken as its reply or drained.
    const std::vector<std::string>& traffic = simpager::traffic();
    const auto text = std::find(traffic.begin(), traffic.end(), "-> >Setze Text_Fernloeschung:Weg damit");
    ASSERT_NE(text, traffic.end());
    EXPECT_EQ(std::vector<std::string>(text + 1, traffic.end()),
              (std::vector<std::string>{"<- Setze Text_Fernloeschung uebernommen", "<- Text_Fernloeschung: Weg damit\r",
                                        "-> Poll!", "-> >Setze Adresstext:Bar!", "<- Setze Adresstext uebernommen"}));
    EXPECT_EQ(p.groups[15].text, "Ruf 15");
    EXPECT_EQ(p.pagerName, "Bar!");
    EXPECT_EQ(p.remoteDeleteMode, 5);
    EXPECT_EQ(SignalFlags, 14);
    EXPECT_EQ(ConfigFlags, 5);
    EXPECT_EQ(RemoteDeleteBit2, 1);

    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferDone));
    EXPECT_EQ(Boxes::Shown()[0].caption, "Erfolg");
    EXPECT_EQ(gaugeAtBoxes, std::vector<int>{48});
    EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    EXPECT_FALSE(TransferRunning());
}

// The pager misses one reply during the run and answers again while the box
// of that failure is open; the program gets it back meanwhile. The run goes
// on with it and sends what the user gave it, not what the pager held, and
// the window keeps it. The reading of the new connection follows the run.
TEST_F(PcToPagerTransfer, PagerBackDuringTheRunStillGetsWhatTheUserGave)
{
    struct Case {
        const char* name;
        const char* answeredLast;   // the pager answers this command, then none until the box
        bool ledsClicked;           // the user switches the LEDs on right after it
        const char* signalSent;
    } cases[] = {
        // Told at once, and the texts are still written.
        {"the configuration step", ">Setze Modus_Fernloeschung:3", false, ">Setze E_Vibration:000"},
        {"a setting clicked during the stations", ">Setze:10 \x02\x03 000 000 000 000 000 Ende", true,
         ">Setze E_Vibration:004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("KX-R4 V2.1");
        f.WxEditPagername->Clear();
        Type(f.WxEditPagername, "Kasse 3");
        f.WxEditFernloeschtext->Clear();
        Type(f.WxEditFernloeschtext, "Weg damit");
        PagerComesBackWhileTheBoxIsOpen();
        AfterCommand(f, c.answeredLast, [&] {
            simpager::setSilent(true);
            if (c.ledsClicked)
                Check(f.WxCheckBoxLEDS, true);
        });

        const std::vector<std::string> run = RunThenFirstShot(f.WxButtonPcPager);
        ASSERT_TRUE(reconnected);

        EXPECT_EQ(Captions(), (std::vector<wxString>{"Fehler", "Erfolg"}));
        ASSERT_FALSE(run.empty());
        EXPECT_EQ(run.back(), ">Setze Adresstext:Kasse 3");
        EXPECT_NE(std::find(run.begin(), run.end(), ">Setze Text_Fernloeschung:Weg damit"), run.end());
        EXPECT_NE(std::find(run.begin(), run.end(), c.signalSent), run.end());
        EXPECT_EQ(Queries(run), std::vector<std::string>{});
        EXPECT_EQ(Queries(Sent(run.size())), ConnectionReading);

        const simpager::Pager& p = simpager::pager();
        EXPECT_EQ(p.pagerName, "Kasse 3");
        EXPECT_EQ(p.remoteDeleteText, "Weg damit");
        EXPECT_EQ(f.WxEditPagername->GetValue(), "Kasse 3");
        EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), "Weg damit");
        EXPECT_EQ(f.WxCheckBoxLEDS->GetValue(), c.ledsClicked);
        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
        CloseWindow();
        SetUp();
        reconnected = false;
    }
}

// The user types and clicks "PC -> Pager" right after the pager was plugged in
// again, before the connection's first after-connect shot: that shot's
// reading waits for the run, which sends what was typed.
TEST_F(PcToPagerTransfer, RunBeforeTheConnectionsFirstShotSendsWhatTheUserGave)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    PlugInAgain();
    ASSERT_EQ(StartupPending, 1);
    f.WxEditPagername->Clear();
    Type(f.WxEditPagername, "Kasse 3");
    NextRun();

    const std::vector<std::string> run = RunThenFirstShot(f.WxButtonPcPager);

    EXPECT_EQ(Captions(), std::vector<wxString>{"Erfolg"});
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run.back(), ">Setze Adresstext:Kasse 3");
    EXPECT_EQ(Queries(run), std::vector<std::string>{});
    EXPECT_EQ(Queries(Sent(run.size())), ConnectionReading);
    EXPECT_EQ(f.WxEditPagername->GetValue(), "Kasse 3");
}

// The pager that comes back during the run is of another model. The run goes
// on with the stations it started with; once it has ended, the window follows
// the new model.
TEST_F(PcToPagerTransfer, AnotherModelBackDuringTheRunIsTakenOnAfterIt)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");   // 64 stations, texts of 26
    PagerComesBackWhileTheBoxIsOpen([] { simpager::pager().modelText = "Pager V1.0"; });   // 32, texts of 14
    AfterCommand(f, ">Setze:10 \x02\x03 000 000 000 000 000 Ende", [&f] {
        simpager::setSilent(true);
        Check(f.WxCheckBoxBatteriespannung, true);
    });

    const std::vector<std::string> run = RunThenFirstShot(f.WxButtonPcPager);
    ASSERT_TRUE(reconnected);

    EXPECT_EQ(Captions(), (std::vector<wxString>{"Fehler", "Erfolg"}));
    EXPECT_EQ(std::count_if(run.begin(), run.end(),
                            [](const std::string& command) { return command.rfind(">Setze:", 0) == 0; }),
              64);
    EXPECT_EQ(ModelCode, 0);
    EXPECT_EQ(StationCount, 32u);
    EXPECT_EQ(f.WxGaugeDaten->GetRange(), 48);
    f.StationEdit(1)->Clear();
    Type(f.StationEdit(1), wxString(20, 'x'));
    EXPECT_EQ(f.StationEdit(1)->GetValue().length(), 14u);
}

TEST_F(PcToPagerTransfer, FirstFailedStationEndsTheRun)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        size_t sent;
        bool linkUp;
    } cases[] = {
        {"reply without uebern", [] { simpager::setReply(">Setze:3 ", "Pos:3 gespeichert"); }, 4, true},
        {"reply without Pos", [] { simpager::setReply(">Setze:3 ", "Setze uebernommen"); }, 4, true},
        {"request fails", [] { simpager::failCommandWrites(1); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("KX-R4 V2.1");
        FillModelStations("Platz ", 1);
        f.TablesToControls();
        c.fault();
        Click(f.WxButtonPcPager);

        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), c.sent);
        EXPECT_EQ(sent.back().rfind(">Setze:" + std::to_string(c.sent - 1) + " ", 0), 0u);
        EXPECT_EQ(simpager::pager().stations[0].text, c.sent > 1 ? "Platz 0" : "");
        EXPECT_EQ(simpager::pager().stations[4].text, "");
        EXPECT_EQ(Captions(), std::vector<wxString>{"Fehler"});
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>{static_cast<int>(c.sent)});
        EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
        EXPECT_EQ(DeviceHandle != nullptr, c.linkUp);
        CloseWindow();
        SetUp();
    }
}

TEST_F(PcToPagerTransfer, FailedGroupCallLetsTheOthersBeSent)
{
    RavenikFrm& f = Connect("Pager V1.1");
    for (int k = 0; k < 16; ++k)
        StoreText(GroupCallTable[k].text, "Ruf " + std::to_string(k));
    for (const char* reply : {"Pos:4 Fehler", "Se-Kueche uebernommen"}) {
        SCOPED_TRACE(reply);
        NextRun();
        f.TablesToControls();
        simpager::setReply(">Se-Kueche:4 ", reply);
        Click(f.WxButtonPcPager);

        const std::vector<std::string> sent = Sent(32);
        ASSERT_EQ(sent.size(), 16u);
        EXPECT_EQ(sent.back().rfind(">Se-Kueche:15 ", 0), 0u);
        EXPECT_EQ(simpager::pager().groups[3].text, "Ruf 3");
        EXPECT_EQ(simpager::pager().groups[4].text, "Station 5");
        EXPECT_EQ(simpager::pager().groups[15].text, "Ruf 15");
        EXPECT_EQ(Captions(), std::vector<wxString>{"Fehler"});
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>{48});
        EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    }
}

TEST_F(PcToPagerTransfer, SettingsStepsStopOrGoOn)
{
    RavenikFrm& f = Connect("Pager V1.1");
    struct Case {
        const char* command;
        const char* reply;
        size_t sent;
        bool nameWritten;
        std::vector<wxString> captions;
    } cases[] = {
        {">Setze Debug", "Debug gestoert", 1, false, {"Fehler"}},
        {">Setze Debug", "Setze uebernommen", 1, false, {"Fehler"}},  // taken, but not its name
        {">Setze E_Vibration", "E_Vibration:012", 2, false, {"Fehler"}},
        {">Setze E_Vibration", "Setze uebernommen", 2, false, {"Fehler"}},
        {">Setze Modus_Fernloeschung", "uebernommen", 3, false, {"Fehler"}},
        // Only the configuration step tells its failure at once and goes on.
        {">Setze Konfiguration", "uebernommen", 6, true, {"Fehler", "Erfolg"}},
        {">Setze Text_Fernloeschung", "Text_Fernloeschung uebernommen", 5, false, {"Fehler"}},
        {">Setze Adresstext", "Adresstext uebernommen", 6, false, {"Fehler"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        NextRun();
        simpager::pager().pagerName = "alt";
        PagerName = "Neu";
        f.TablesToControls();
        simpager::setReply(c.command, c.reply);
        Click(f.WxButtonPcPager);

        const std::vector<std::string> settings = Sent(48);
        ASSERT_EQ(settings.size(), c.sent);
        for (size_t j = 0; j < settings.size(); ++j)
            EXPECT_EQ(settings[j].rfind(SettingSteps[j], 0), 0u) << settings[j];
        EXPECT_EQ(simpager::pager().pagerName, c.nameWritten ? "Neu" : "alt");
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>(c.captions.size(), 48));
        EXPECT_EQ(f.WxGaugeDaten->GetValue(), 0);
    }
}

TEST_F(PcToPagerTransfer, SettingsFollowTheModelClass)
{
    struct Case {
        const char* model;
        unsigned char flagsBefore;
        bool buzzerBox;
        int buzzerChoice;
        bool vibration, leds;
        const char* signalCommand;
        bool configSent;
        size_t records;
    } cases[] = {
        {"Pelikon V1.0", 8, true, 2, true, false, ">Setze E_Vibration:011", false, 48},   // class 0: no configuration
        {"Pager V1.1", 8, true, 1, false, false, ">Setze E_Vibration:010", true, 48},     // bit 3 kept
        {"KX-R4 V2.0", 0, true, 1, false, true, ">Setze E_Vibration:012", true, 80},      // quiet from the choice
        {"KX-L3 V2.1", 10, true, 2, true, false, ">Setze E_Vibration:001", true, 80},     // hidden choice still read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        RavenikFrm& f = Connect(c.model);
        SignalFlags = c.flagsBefore;
        f.WxCheckBoxSummer->SetValue(c.buzzerBox);
        f.WxChoiceSummer->SetSelection(c.buzzerChoice);
        f.WxCheckBoxVibrationsmotor->SetValue(c.vibration);
        f.WxCheckBoxLEDS->SetValue(c.leds);
        f.WxCheckBoxLadeEmpfang->SetValue(false);
        f.WxCheckBoxAnbleiben->SetValue(true);
        f.WxCheckBoxGruppenmodus->SetValue(false);
        ConfigFlags = 0;
        Click(f.WxButtonPcPager);

        const std::vector<std::string> settings = Sent(c.records);
        std::vector<std::string> expected = {f.WxCheckBoxBatteriespannung->GetValue() ? ">Setze Debug:001"
                                                                                        : ">Setze Debug:000",
                                             c.signalCommand, ">Setze Modus_Fernloeschung:3"};
        if (c.configSent)
            expected.push_back(">Setze Konfiguration:2");
        expected.push_back(">Setze Text_Fernloeschung:  Fernl\xF6schung  ");
        expected.push_back(">Setze Adresstext:Pager:A");
        EXPECT_EQ(settings, expected);
        EXPECT_EQ(ConfigFlags, c.configSent ? 2 : 0);
        EXPECT_EQ(Captions(), std::vector<wxString>{"Erfolg"});
        EXPECT_EQ(gaugeAtBoxes, std::vector<int>{static_cast<int>(c.records)});
        CloseWindow();
        SetUp();
    }
}

TEST_F(PcToPagerTransfer, CommandTooLongForAReportIsRefusedAndNothingIsCut)
{
    struct Case {
        const char* name;
        std::function<void(RavenikFrm&)> setUp;
        const char* lastSent;   // the last command that reached the pager
    } cases[] = {
        // A station text from the pager or a file may be longer than the edits allow.
        {"station text of 30 characters",
         [](RavenikFrm&) { std::memset(StationTable[40].text, 'x', 29); StationTable[40].text[29] = '\0'; },
         ">Setze:39 "},
        {"pager name of 50 characters", [](RavenikFrm& f) { ShowText(f.WxEditPagername, wxString('n', 50)); },
         ">Setze Text_Fernloeschung:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("KX-R4 V2.1");   // 64 stations, bank 1 shown
        c.setUp(f);
        Click(f.WxButtonPcPager);

        EXPECT_EQ(Sent().back().rfind(c.lastSent, 0), 0u) << Sent().back();
        EXPECT_EQ(simpager::writes().back(), Sent().back());   // not even a "Poll!" for the long one
        EXPECT_EQ(simpager::pager().stations[40].text, "");
        EXPECT_EQ(simpager::pager().pagerName, "Pager:A");
        EXPECT_EQ(Captions(), std::vector<wxString>{"Fehler"});
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_NE(DeviceHandle, nullptr);
        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
        EXPECT_TRUE(f.WxButtonPcPager->IsEnabled());
        CloseWindow();
        SetUp();
    }
}

TEST_F(PcToPagerTransfer, ClicksDuringATransferAreRefused)
{
    struct Case {
        const char* name;
        bool writing;
        size_t sent;
        const char* otherPrefix;   // what the refused transfer would have sent
        size_t boxes;
    } cases[] = {
        {"PC -> Pager running", true, 64 + 16 + 6, ">Lese:", 1},
        {"Pager -> PC running", false, 64 + 16 + 6, ">Setze:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Station 1 has the same call button in the window and on the pager,
        // so that either run leaves it there unless "Löschen" cleared it.
        const unsigned char address[5] = {1, 2, 3, 4, 5};
        std::memcpy(simpager::pager().stations[0].address, address, 5);
        RavenikFrm& f = Connect("KX-R4 V2.1");
        std::memcpy(StationTable[0].address, address, 5);
        f.TablesToControls();
        bool clickedWhileRunning = false;
        // A file operation that ran would write this file, or fail to load it with a box.
        const wxString path = wxString::Format("/tmp/ravenik-refused-%lu.pag", wxGetProcessId());
        if (wxFileExists(path))
            wxRemoveFile(path);
        Boxes::AnswerFileDialogsWith(path);
        // Runs in the first yield of the transfer.
        f.CallAfter([&] {
            clickedWhileRunning = TransferRunning();
            Click(f.WxButtonPagerPc);
            Click(f.WxButtonPcPager);
            Click(f.WxButtonSpeichern);
            Click(f.WxButtonOeffnen);
            Click(f.LearnButton(1));
            Click(f.DeleteButton(1));
        });
        Click(c.writing ? f.WxButtonPcPager : f.WxButtonPagerPc);

        EXPECT_TRUE(clickedWhileRunning);
        EXPECT_FALSE(TransferRunning());
        const std::vector<std::string> sent = Sent();
        EXPECT_EQ(sent.size(), c.sent);
        for (const std::string& command : sent) {
            EXPECT_NE(command.rfind(c.otherPrefix, 0), 0u) << command;
            EXPECT_NE(command.rfind(">Setze Lernmodus", 0), 0u) << command;
        }
        EXPECT_EQ(Boxes::Shown().size(), c.boxes);
        EXPECT_FALSE(wxFileExists(path));
        EXPECT_EQ(0, std::memcmp(StationTable[0].address, address, 5));
        EXPECT_EQ(0, std::memcmp(simpager::pager().stations[0].address, address, 5));
        CloseWindow();
        SetUp();
    }
}

TEST_F(PcToPagerTransfer, RoundTripGivesBackTheSameModel)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    for (int i = 0; i < StationTableSize; ++i) {
        const std::string texts[] = {"", "K\xFC" "che " + std::to_string(i), std::string(26, 'a' + i % 26), "Tisch"};
        StoreText(StationTable[i].text, texts[i % 4]);
        SetAddress(StationTable[i].address, {static_cast<unsigned char>(i * 4), 255, 0, static_cast<unsigned char>(i),
                                             static_cast<unsigned char>(i % 3 == 0 ? 0 : 100 + i)});
    }
    for (int k = 0; k < 16; ++k) {
        StoreText(GroupCallTable[k].text, k % 5 == 0 ? "" : "Gruppe \xC4" + std::to_string(k));
        GroupCallTable[k].station = static_cast<unsigned char>(k % 9 + 1);
        GroupCallTable[k].key = static_cast<unsigned char>(32 - 2 * k);
    }
    PagerName = "Tresen 2";
    RemoteDeleteText = "L\xF6schen!";
    RemoteDeleteBit2 = 1;
    f.TablesToControls();
    struct Box {
        wxCheckBox* box;
        bool checked;
    } boxes[] = {
        {f.WxCheckBoxBatteriespannung, true}, {f.WxCheckBoxVibrationsmotor, true}, {f.WxCheckBoxLEDS, false},
        {f.WxCheckBoxFernloeschung, true},    {f.WxCheckBoxFLSenden, false},       {f.WxCheckBoxFLEmpfangen, true},
        {f.WxCheckBoxLadeEmpfang, true},      {f.WxCheckBoxAnbleiben, true},       {f.WxCheckBoxGruppenmodus, false},
    };
    for (const Box& b : boxes)
        b.box->SetValue(b.checked);
    f.WxChoiceSummer->SetSelection(1);

    Click(f.WxButtonPcPager);
    ASSERT_EQ(Captions(), std::vector<wxString>{"Erfolg"});

    StationRecord stations[StationTableSize];
    GroupCallRecord groups[GroupCallTableSize];
    std::memcpy(stations, StationTable, sizeof stations);
    std::memcpy(groups, GroupCallTable, sizeof groups);
    const unsigned char signal = SignalFlags;

    std::memset(StationTable, 0, sizeof StationTable);
    std::memset(GroupCallTable, 0, sizeof GroupCallTable);
    PagerName = RemoteDeleteText = "";
    RemoteDeleteBit2 = 0;
    SignalFlags = 0;
    for (const Box& b : boxes)
        b.box->SetValue(!b.checked);
    f.WxChoiceSummer->SetSelection(0);
    f.TablesToControls();
    NextRun();

    Click(f.WxButtonPagerPc);
    EXPECT_TRUE(Boxes::Shown().empty());
    for (int i = 0; i < StationTableSize; ++i) {
        EXPECT_EQ(Field(StationTable[i].text), Field(stations[i].text)) << i;
        EXPECT_EQ(0, std::memcmp(StationTable[i].address, stations[i].address, 5)) << i;
    }
    for (int k = 0; k < GroupCallTableSize; ++k) {
        EXPECT_EQ(Field(GroupCallTable[k].text), Field(groups[k].text)) << k;
        EXPECT_EQ(GroupCallTable[k].station, groups[k].station) << k;
        EXPECT_EQ(GroupCallTable[k].key, groups[k].key) << k;
    }
    EXPECT_EQ(PagerName, "Tresen 2");
    EXPECT_EQ(RemoteDeleteText, "L\xF6schen!");
    EXPECT_EQ(RemoteDeleteBit2, 1);
    EXPECT_EQ(SignalFlags, signal);
    EXPECT_EQ(signal, 9);   // quiet and the vibration motor
    for (const Box& b : boxes)
        EXPECT_EQ(b.box->GetValue(), b.checked) << b.box->GetName();
    EXPECT_EQ(f.WxChoiceSummer->GetSelection(), 1);
    EXPECT_EQ(f.WxEditT2->GetValue(), wxString::FromUTF8("Küche 1"));
}

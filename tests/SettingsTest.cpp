// What the window reads from a pager right after a connection: the direct
// settings and the repeater's clock.
#include "Harness.h"

#include "../mainwindow/Controls.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/TextLimit.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/Link.h"
#include "simpager.h"

#include <chrono>
#include <ctime>
#include <regex>

namespace {

const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";

class SettingsReading : public ConnectedWindow
{
};

} // namespace

TEST_F(SettingsReading, RemoteDeletionModeDigit)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    struct Case {
        const char* reply;
        int bit2;
        bool deletion, send, receive, subShown;
    } cases[] = {
        {"Modus_Fernloeschung:3", 0, true, true, true, true},
        {"Modus_Fernloeschung:4", 1, false, true, true, false},  // sub-boxes hidden, check marks kept
        {"Modus_Fernloeschung:5", 1, true, true, false, true},
        {"Modus_Fernloeschung:2", 0, true, false, true, true},
        {"Modus_Fernloeschung:9", 0, true, false, true, true},   // 8 and 9 change no box
        {"Modus_Fernloeschung:7", 1, true, true, true, true},
        {"Modus_Fernloeschung:x", 0, false, true, true, false},  // no digit reads as 0
        {"Modus_Fernloeschung:", 0, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        simpager::setReply(">List Modus_Fernloeschung", c.reply);
        f.ReadDirectSettings();
        EXPECT_EQ(RemoteDeleteBit2, c.bit2);
        EXPECT_EQ(f.WxCheckBoxFernloeschung->GetValue(), c.deletion);
        EXPECT_EQ(f.WxCheckBoxFLSenden->GetValue(), c.send);
        EXPECT_EQ(f.WxCheckBoxFLEmpfangen->GetValue(), c.receive);
        EXPECT_EQ(f.WxCheckBoxFLSenden->IsShown(), c.subShown);
        EXPECT_EQ(f.WxCheckBoxFLEmpfangen->IsShown(), c.subShown);
    }
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(SettingsReading, SignalBitsByModelClass)
{
    struct Case {
        const char* model;
        const char* reply;
        unsigned char flags;
        int choice;         // -1: the choice is left alone
        int buzzerBox;      // -1: the box is left alone
        bool vibration, leds;
    } cases[] = {
        {"KX-R4 V2.0", "E_Vibration:010", 10, 0, -1, false, false},  // loud wins over quiet
        {"KX-R4 V2.0", "E_Vibration:012", 12, 1, -1, false, true},
        {"KX-R4 V2.0", "E_Vibration:005", 5, 2, -1, true, true},
        {"Pager V1.1", "E_Vibration:008", 8, -1, 0, false, false},   // bit 3 lives only in the flags
        {"Pager V1.1", "E_Vibration:003", 3, -1, 1, true, false},
        {"Pager V1.1", "E_Vibration:300", 44, -1, 0, false, true},   // low eight bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.reply);
        RavenikFrm& f = Connect(c.model);
        f.WxChoiceSummer->SetSelection(2);
        f.WxCheckBoxSummer->SetValue(false);
        simpager::setReply(">List E_Vibration", c.reply);
        f.ReadDirectSettings();
        EXPECT_EQ(SignalFlags, c.flags);
        EXPECT_EQ(f.WxChoiceSummer->GetSelection(), c.choice == -1 ? 2 : c.choice);
        EXPECT_EQ(f.WxCheckBoxSummer->GetValue(), c.buzzerBox == 1);
        EXPECT_EQ(f.WxCheckBoxVibrationsmotor->GetValue(), c.vibration);
        EXPECT_EQ(f.WxCheckBoxLEDS->GetValue(), c.leds);
        EXPECT_TRUE(Boxes::Shown().empty());
        CloseWindow();
        SetUp();
    }
}

TEST_F(SettingsReading, ConfigurationBitsAndTextsTakeEffect)
{
    RavenikFrm& f = Connect("KX-L3 V2.1");
    ConfigFlags = 2;
    simpager::setReply(">List Konfiguration", "Konfiguration:5");
    simpager::setReply(">List Adresstext", "Adresstext:X\r");  // CR right at p+2: empty name
    simpager::setReply(">List Text_Fernloeschung", "Text_Fernloeschung: K\xFC" "che ruft\r\n");
    simpager::setReply(">List Debug", "Debug:1");
    f.ReadDirectSettings();
    EXPECT_TRUE(f.WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_FALSE(f.WxCheckBoxAnbleiben->GetValue());
    EXPECT_TRUE(f.WxCheckBoxGruppenmodus->GetValue());
    EXPECT_EQ(ConfigFlags, 2);  // only a sender sets it
    EXPECT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(PagerName, "");
    EXPECT_EQ(RemoteDeleteText, "K\xFC" "che ruft");
    EXPECT_EQ(f.WxEditPagername->GetValue(), "");
    EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), wxString::FromUTF8("Küche ruft"));
    EXPECT_TRUE(f.WxRichTextRX->GetValue().Contains("Pager Parameter"));
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(SettingsReading, FailedQueriesGiveOneBoxAndLeaveTheirSettings)
{
    simpager::pager().signal = 6;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    SignalFlags = 6;
    PagerName = "vorher";
    struct Case {
        std::vector<std::pair<const char*, const char*>> replies;
        bool nameRead;
    } cases[] = {
        {{{">List Modus_Fernloeschung", "nichts"}, {">List Konfiguration", "Fehler"}}, true},
        {{{">List Adresstext", "Unbekannt"}}, false},                     // word missing, link stays up
        {{{">List E_Vibration", "E_Vibration:7"}}, true},                 // fewer than three characters
        {{{">List Adresstext", "Adresstext ohne Doppelpunkt"}}, false},  // no value to read
        {{{">List Konfiguration", "Konfig:5"}}, true},                   // a value, but not the name
    };
    for (const Case& c : cases) {
        simpager::clearReplies();
        for (const auto& r : c.replies)
            simpager::setReply(r.first, r.second);
        simpager::pager().pagerName = "Neu";
        PagerName = "vorher";
        const size_t before = CommandsSoFar();
        f.ReadDirectSettings();
        EXPECT_EQ(simpager::commands().size(), before + 6);  // every query is still sent
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(PagerName, c.nameRead ? "Neu" : "vorher");
        EXPECT_EQ(f.WxEditPagername->GetValue(), c.nameRead ? "Neu" : "vorher");  // redisplayed in every case
        EXPECT_EQ(SignalFlags, 6);
        EXPECT_NE(DeviceHandle, nullptr);
        Boxes::Clear();
    }
}

TEST_F(SettingsReading, NothingHappensWithoutAutoUpdate)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    AutoUpdate = 0;
    f.WxRichTextRX->Clear();
    const size_t before = CommandsSoFar();
    ShowText(f.WxEditPagername, "getippt");
    f.ReadDirectSettings();
    EXPECT_EQ(CommandsSoFar(), before);
    EXPECT_TRUE(f.WxRichTextRX->IsEmpty());
    EXPECT_EQ(f.WxEditPagername->GetValue(), "getippt");
}

class RepeaterClock : public ConnectedWindow
{
protected:
    // The data handling in its place again, as the second shot leaves it.
    void ShowDataHandling()
    {
        ShowEach({frame->WxPanelRepeater, frame->WxButtonSysRep}, false);
        ShowEach({frame->WxPanelDatenhandling, frame->WxButtonPagerPc}, true);
    }
};

TEST_F(RepeaterClock, StatusReplyGivesTheRepeaterTime)
{
    struct Case {
        const char* status;
        bool shown;
        const char* time;
    } cases[] = {
        // How the reply is read is Replies.RepeaterStatusGivesTheTimeAtItsPlaces.
        {"Repeaterstatus aktuell: 01 12:34", true, "12:34"},
        {"Repeaterstatus aktuell: 01  7:05", true, "07:05"},
        {"Repeaterstatus aktuell: 01", true, "00:00"},        // ends right after the status character
        {"Repeaterstatus aktuell: 00 12:34", false, ""},
        {"Repeaterstatus aktuell ohne Doppelpunkt", false, ""},
        {"Repeaterstatus veraltet: 01 12:34", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        simpager::pager().hasRepeater = true;
        RavenikFrm& f = Connect("KX-R4 V2.1");
        f.WxStaticTextRep->SetLabel("08:00");
        ShowDataHandling();
        simpager::setReply(">Lese Repeaterstatus", c.status);
        f.CheckRepeater();
        EXPECT_EQ(f.WxPanelRepeater->IsShown(), c.shown);
        EXPECT_EQ(f.WxButtonSysRep->IsShown(), c.shown);
        EXPECT_EQ(f.WxPanelDatenhandling->IsShown(), !c.shown);
        EXPECT_EQ(f.WxButtonPagerPc->IsShown(), !c.shown);
        EXPECT_EQ(f.WxStaticTextRep->GetLabel(), c.shown ? c.time : "08:00");
        EXPECT_TRUE(f.WxButtonPagerPc->IsEnabled());
        EXPECT_TRUE(Boxes::Shown().empty());
        CloseWindow();
        SetUp();
    }
}

TEST_F(RepeaterClock, OneBadStatusReplyOfThreeMeansNoClock)
{
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    const std::vector<std::string> badOne[] = {
        {"Repeaterstatus aktuell: 01 12:34", "Repeaterstatus gestoert"},
        {"Repeaterstatus gestoert"},
    };
    for (const std::vector<std::string>& replies : badOne) {
        SCOPED_TRACE(replies.size());
        simpager::clearReplies();
        for (const std::string& reply : replies)
            simpager::setReplyOnce(">Lese Repeaterstatus", reply);
        ShowDataHandling();
        const size_t before = CommandsSoFar();
        const auto start = std::chrono::steady_clock::now();
        f.CheckRepeater();
        // All three are asked whatever became of the others; each good one is followed by a 100 ms pause.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2 * 100));
        EXPECT_EQ(std::vector<std::string>(simpager::commands().begin() + static_cast<long>(before),
                                           simpager::commands().end()),
                  (std::vector<std::string>{">Setze Repeatertest:1", ">Lese Repeaterstatus", ">Lese Repeaterstatus",
                                            ">Lese Repeaterstatus"}));
        EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    }
}

TEST_F(RepeaterClock, DataHandlingIsEnabledEvenWhenTheCheckLosesThePager)
{
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    f.WxButtonPcPager->Enable(false);
    ShowDataHandling();
    simpager::failCommandWrites(1);
    f.CheckRepeater();
    EXPECT_EQ(DeviceHandle, nullptr);
    EXPECT_TRUE(f.WxButtonPcPager->IsEnabled());
    EXPECT_TRUE(f.WxGaugeDaten->IsEnabled());
    EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(RepeaterClock, WithoutRepeaterTheWindowStaysAsItWas)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    const size_t before = CommandsSoFar();
    const auto start = std::chrono::steady_clock::now();
    f.CheckRepeater();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));  // a pause for the pager
    EXPECT_EQ(simpager::commands().size(), before + 1);  // no status query after an unknown test
    EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    EXPECT_TRUE(f.WxPanelDatenhandling->IsShown());
}

TEST_F(RepeaterClock, ClockCommandCarriesLocalTimeAndAMonthFirstDate)
{
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    ASSERT_TRUE(f.WxButtonSysRep->IsShown());
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    Click(f.WxButtonSysRep);
    const std::string sent = simpager::commands().back();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(sent, m, std::regex(R"(>Setze Repeateruhrzeit:(\d\d)\.(\d\d);(\d\d) (\d\d)/(\d\d)/(\d\d))")))
        << sent;
    EXPECT_EQ(sent.size(), 40u);
    EXPECT_EQ(std::stoi(m[4]), local.tm_mon + 1);
    EXPECT_EQ(std::stoi(m[5]), local.tm_mday);
    EXPECT_EQ(std::stoi(m[6]), local.tm_year % 100);
    EXPECT_NEAR(std::stoi(m[1]) * 60 + std::stoi(m[2]), local.tm_hour * 60 + local.tm_min, 1);
    EXPECT_EQ(simpager::pager().lastRepeaterClock, sent.substr(sent.find(':') + 1));
    EXPECT_TRUE(Boxes::Shown().empty());
}

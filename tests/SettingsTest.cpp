// What the window reads from a pager right after a connection: the direct
// settings and the repeater's clock.
#include "Harness.h"

#include "../mainwindow/Controls.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/TextLimit.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/Link.h"
#include "../pager/RepeaterReply.h"
#include "simpager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The text is kept as UTF-8 bytes and turned into a wxString with FromUTF8 before it is compared.
// The literal is split after the escapes because a hex escape takes in every hex digit that
// follows, and the next letter, b, is one.
const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";

// Adds nothing to ConnectedWindow, so these tests run on its connected window under a suite name
// of their own.
class SettingsReading : public ConnectedWindow
{
};

} // namespace

// Bit 0 of the digit is send, bit 1 is receive and bit 2 is the hidden bit. For example, 5 is
// binary 101: the hidden bit is 1, send is checked and receive is unchecked. When both low bits
// are 0, remote deletion is unchecked and the two sub-boxes are hidden.
TEST_F(SettingsReading, RemoteDeletionModeDigit)
{
    // One window serves every row, so each row starts from the boxes the row before it left. That
    // is why the rows for 4, 9 and x expect check marks that the digit itself does not set.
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
        // The hidden bit is kept in the model only and has no box of its own.
        EXPECT_EQ(RemoteDeleteBit2, c.bit2);
        EXPECT_EQ(f.WxCheckBoxFernloeschung->GetValue(), c.deletion);
        EXPECT_EQ(f.WxCheckBoxFLSenden->GetValue(), c.send);
        EXPECT_EQ(f.WxCheckBoxFLEmpfangen->GetValue(), c.receive);
        EXPECT_EQ(f.WxCheckBoxFLSenden->IsShown(), c.subShown);
        EXPECT_EQ(f.WxCheckBoxFLEmpfangen->IsShown(), c.subShown);
    }
    // A malformed digit is read without any message box.
    EXPECT_TRUE(Boxes::Shown().empty());
}

// Bit 0 is vibration, bit 1 is the loud buzzer, bit 2 is the LEDs and bit 3 is the quiet buzzer.
// KX-R4 V2.0 shows the buzzer as a choice and Pager V1.1 shows it as one box. For example, 12 is
// binary 1100: the LEDs are on and the choice is item 1, the quiet buzzer. The reply 300 keeps
// only 300 mod 256, which is 44.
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
        // The choice and the box are preset to values a read would not leave. This lets the test
        // tell whether a reply touched them.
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

// Konfiguration:5 is binary 101. Bit 0 checks Ladeempfang, bit 1 is Anbleiben and stays clear, and
// bit 2 checks group mode.
TEST_F(SettingsReading, ConfigurationBitsAndTextsTakeEffect)
{
    RavenikFrm& f = Connect("KX-L3 V2.1");
    // ConfigFlags is preset so the test can see that reading the configuration leaves it alone.
    ConfigFlags = 2;
    simpager::setReply(">List Konfiguration", "Konfiguration:5");
    simpager::setReply(">List Adresstext", "Adresstext:X\r");  // CR right at p+2: empty name
    simpager::setReply(">List Text_Fernloeschung", "Text_Fernloeschung: K\xFC" "che ruft\r\n");
    // Debug:1 checks the battery-voltage box.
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
    // The read also writes a "Pager Parameter" entry to the receive log.
    EXPECT_TRUE(f.WxRichTextRX->GetValue().Contains("Pager Parameter"));
    EXPECT_TRUE(Boxes::Shown().empty());
}

// Replies not named in a row come from the simulator.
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
        {{{">List E_Vibration", "E_Vibration:12"}}, true},                // two: nothing three places after the ':'
        {{{">List E_Vibration", "E_Vibration:12 "}}, true},               // a blank three places after the ':'
        {{{">List Adresstext", "Adresstext ohne Doppelpunkt"}}, false},  // no value to read
        {{{">List Konfiguration", "Konfig:5"}}, true},                   // a value, but not the name
    };
    for (const Case& c : cases) {
        // The trace names the last reply the row overrides.
        SCOPED_TRACE(c.replies.back().second);
        simpager::clearReplies();
        for (const auto& r : c.replies)
            simpager::setReply(r.first, r.second);
        // The pager offers "Neu", while the model holds "vorher" and the edit box holds typed
        // text. Each outcome then shows which source won.
        simpager::pager().pagerName = "Neu";
        PagerName = "vorher";
        f.WxEditPagername->Clear();
        Type(f.WxEditPagername, "getippt");
        const size_t before = CommandsSoFar();
        f.ReadDirectSettings();
        EXPECT_EQ(simpager::commands().size(), before + 6);  // every query is still sent
        // However many queries fail, the user sees one message box.
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        // Only the Adresstext rows break the name reply, so every other row reads "Neu".
        EXPECT_EQ(PagerName, c.nameRead ? "Neu" : "vorher");
        // Only a name the pager gave replaces what the user typed.
        EXPECT_EQ(f.WxEditPagername->GetValue(), c.nameRead ? "Neu" : "getippt");
        EXPECT_EQ(SignalFlags, 6);
        // Failed replies do not close the link.
        EXPECT_NE(DeviceHandle, nullptr);
        // The boxes are cleared so the next row can count its own.
        Boxes::Clear();
    }
}

// With AutoUpdate at 0, ReadDirectSettings sends nothing, logs nothing and keeps the text the user
// typed.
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

namespace {

// While a test sets the clock, each reading takes the next of these calendar
// times, and the last one for good.
std::vector<std::time_t> ClockReadings;
std::size_t ClockReadingsTaken = 0;

// The function has the same signature as std::time, so it can stand in for RepeaterCalendarClock.
// SetClock has to supply at least one reading, because with an empty list at() throws
// std::out_of_range.
std::time_t ReadSetClock(std::time_t* result)
{
    // For example, with readings {a, b} the calls return a, then b, then b again, because min(2,
    // 1) is 1.
    const std::time_t now = ClockReadings.at(std::min(ClockReadingsTaken++, ClockReadings.size() - 1));
    if (result)
        *result = now;
    return now;
}

// The calendar time of a local date and time, in whatever time zone the test runs.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local = {};
    // tm_year counts from 1900 and tm_mon counts from 0. For example, December 2026 is stored as
    // 126 and 11.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A value of -1 lets mktime decide from the local zone whether daylight saving applies on that
    // date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

const std::string ClockCommandStart = ">Setze Repeateruhrzeit:";

} // namespace

class RepeaterClock : public ConnectedWindow
{
protected:
    // TearDown puts std::time back, so later tests read the PC's clock.
    void TearDown() override
    {
        RepeaterCalendarClock = std::time;
        ConnectedWindow::TearDown();
    }
    // The program's clock gives these calendar times, one per reading.
    void SetClock(std::vector<std::time_t> readings)
    {
        // The count is reset so each case starts at its first reading.
        ClockReadings = std::move(readings);
        ClockReadingsTaken = 0;
        RepeaterCalendarClock = ReadSetClock;
    }
    // The data handling in its place again, as the second shot leaves it.
    void ShowDataHandling()
    {
        // This is the state a status check starts from. The repeater panel and the clock-sync
        // button are hidden, and data handling is shown.
        ShowEach({frame->WxPanelRepeater, frame->WxButtonSysRep}, false);
        ShowEach({frame->WxPanelDatenhandling, frame->WxButtonPagerPc}, true);
    }
};

// A status of 01 switches to the repeater view and shows its time padded to two digits. A status
// of 00, a reply without a colon, or a word other than "aktuell" leaves data handling in place.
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
        // The label is preset so an unchanged label can be seen when the repeater is not shown.
        f.WxStaticTextRep->SetLabel("08:00");
        ShowDataHandling();
        simpager::setReply(">Lese Repeaterstatus", c.status);
        f.CheckRepeater();
        EXPECT_EQ(f.WxPanelRepeater->IsShown(), c.shown);
        EXPECT_EQ(f.WxButtonSysRep->IsShown(), c.shown);
        EXPECT_EQ(f.WxPanelDatenhandling->IsShown(), !c.shown);
        EXPECT_EQ(f.WxButtonPagerPc->IsShown(), !c.shown);
        EXPECT_EQ(f.WxStaticTextRep->GetLabel(), c.shown ? c.time : "08:00");
        // The Pager-to-PC button stays enabled in every case.
        EXPECT_TRUE(f.WxButtonPagerPc->IsEnabled());
        EXPECT_TRUE(Boxes::Shown().empty());
        CloseWindow();
        SetUp();
    }
}

// The loop does not reconnect, so the second list runs on the window the first list left.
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
        // The check sends one repeater test and then exactly three status queries. A bad reply
        // does not cut the series short.
        EXPECT_EQ(std::vector<std::string>(simpager::commands().begin() + static_cast<long>(before),
                                           simpager::commands().end()),
                  (std::vector<std::string>{">Setze Repeatertest:1", ">Lese Repeaterstatus", ">Lese Repeaterstatus",
                                            ">Lese Repeaterstatus"}));
        EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    }
}

// The failing write is the first command the check sends, and it closes the link.
TEST_F(RepeaterClock, DataHandlingIsEnabledEvenWhenTheCheckLosesThePager)
{
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    f.WxButtonPcPager->Enable(false);
    ShowDataHandling();
    simpager::failCommandWrites(1);
    f.CheckRepeater();
    EXPECT_EQ(DeviceHandle, nullptr);
    // Even with the link gone, the check leaves the data-handling controls enabled.
    EXPECT_TRUE(f.WxButtonPcPager->IsEnabled());
    EXPECT_TRUE(f.WxGaugeDaten->IsEnabled());
    EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    EXPECT_TRUE(Boxes::Shown().empty());
}

// The simulated pager has no repeater here, so the check sends one command and the window does not
// change.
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

// The system time comes from the set clock and the repeater time from the simulated pager. Both
// are shown as HH:MM with seconds dropped, not rounded: 23:59:59 shows as 23:59.
TEST_F(RepeaterClock, SystemTimeIsShownAsHoursAndMinutesBesideTheRepeaterTime)
{
    struct Case {
        std::time_t now;
        unsigned repeaterHour, repeaterMinute;
        const char* system;
        const char* repeater;
    } cases[] = {
        {LocalTime(2026, 12, 13, 14, 5, 9), 14, 7, "14:05", "14:07"},
        {LocalTime(2027, 1, 31, 23, 59, 59), 0, 1, "23:59", "00:01"},
        {LocalTime(2027, 2, 3, 7, 8, 9), 7, 9, "07:08", "07:09"},
    };
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        simpager::pager().repeaterHour = static_cast<int>(c.repeaterHour);
        simpager::pager().repeaterMinute = static_cast<int>(c.repeaterMinute);
        f.WxStaticTextSys->SetLabel("08:00");
        f.WxStaticTextRep->SetLabel("08:00");
        ShowDataHandling();
        // One reading serves every read of the clock in this case.
        SetClock({c.now});
        f.CheckRepeater();
        ASSERT_TRUE(f.WxPanelRepeater->IsShown());
        EXPECT_EQ(f.WxStaticTextSys->GetLabel().utf8_string(), c.system);
        EXPECT_EQ(f.WxStaticTextRep->GetLabel().utf8_string(), c.repeater);
    }
    EXPECT_TRUE(Boxes::Shown().empty());
}

// The command takes the form HH.MM;SS MM/DD/YY. For example, 13 December 2026 at 14:05:09 gives
// "14.05;09 12/13/26".
TEST_F(RepeaterClock, ClockCommandCarriesLocalTimeAndAMonthFirstDate)
{
    struct Case {
        std::vector<std::time_t> readings;  // the date is read first, the time after it
        const char* command;
    } cases[] = {
        {{LocalTime(2026, 12, 13, 14, 5, 9)}, ">Setze Repeateruhrzeit:14.05;09 12/13/26"},
        {{LocalTime(2027, 1, 31, 23, 59, 59)}, ">Setze Repeateruhrzeit:23.59;59 01/31/27"},  // last day of a month
        {{LocalTime(2027, 2, 3, 7, 8, 9)}, ">Setze Repeateruhrzeit:07.08;09 02/03/27"},     // one-digit day and month
        // The two readings straddle midnight: the old year's date, the new day's time.
        {{LocalTime(2026, 12, 31, 23, 59, 59), LocalTime(2027, 1, 1, 0, 0, 0)},
         ">Setze Repeateruhrzeit:00.00;00 12/31/26"},
    };
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    // A connected pager with a repeater shows the clock-sync button straight after the connection.
    ASSERT_TRUE(f.WxButtonSysRep->IsShown());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetClock(c.readings);
        const size_t before = CommandsSoFar();
        Click(f.WxButtonSysRep);
        ASSERT_EQ(CommandsSoFar(), before + 1);
        EXPECT_EQ(simpager::commands().back(), c.command);
        // The simulated pager stored everything after the prefix.
        EXPECT_EQ(simpager::pager().lastRepeaterClock, std::string(c.command).substr(ClockCommandStart.size()));
    }
    EXPECT_TRUE(Boxes::Shown().empty());
}

// Without SetClock, the clock is the real one from TearDown's std::time. The test brackets the
// click between two readings and accepts any seconds in that range.
TEST_F(RepeaterClock, UnlessATestSetsItTheClockIsThePCs)
{
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Connect("KX-R4 V2.1");
    const std::time_t before = std::time(nullptr);
    Click(f.WxButtonSysRep);
    const std::time_t after = std::time(nullptr);
    const std::string sent = simpager::commands().back();
    // The date of one second of the click and the time of the same or a later one.
    auto command = [](std::time_t dateReading, std::time_t timeReading) {
        std::tm date, time;
        localtime_r(&dateReading, &date);
        localtime_r(&timeReading, &time);
        char text[64];
        // strftime returns how many characters it wrote, so the date is appended right after the
        // time.
        const size_t length = std::strftime(text, sizeof text, ">Setze Repeateruhrzeit:%H.%M;%S ", &time);
        std::strftime(text + length, sizeof text - length, "%m/%d/%y", &date);
        return std::string(text);
    };
    bool matches = false;
    // The time reading is never earlier than the date reading, matching the order of reads in the
    // cases above.
    for (std::time_t dateReading = before; dateReading <= after; ++dateReading)
        for (std::time_t timeReading = dateReading; timeReading <= after; ++timeReading)
            matches = matches || sent == command(dateReading, timeReading);
    // On failure, the message shows the command built from the first second for both readings.
    EXPECT_TRUE(matches) << sent << " is not " << command(before, before);
}

// The link to the (simulated) pager: request framing, the ways of losing the
// link, the device search and the after-connect shots, identification.
#include "Harness.h"

#include "../app/StartupOption.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/Link.h"
#include "../pager/Reopen.h"
#include "simpager.h"

#include <chrono>
#include <cstring>

namespace {

const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";
const char* const PagerSilent =
    "Der zuletzt angeschlossene Pager antwortet nicht. Es wird versucht eine neue Verbindung aufzubauen.";

wxString LastLine(wxRichTextCtrl* log)
{
    wxString text = log->GetValue();
    if (text.EndsWith("\n"))
        text.RemoveLast();
    return text.AfterLast('\n');
}

int Count(const std::vector<std::string>& list, const std::string& item)
{
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

// The window as it stands when the link is gone (failure sequence or probe).
void ExpectDisconnected(RavenikFrm& f, bool searching)
{
    EXPECT_EQ(DeviceHandle, nullptr);
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
    EXPECT_FALSE(f.WxRadioButtonVerbindung->GetValue());
    EXPECT_FALSE(f.WxRadioButtonVerbindung->IsEnabled());
    for (wxWindow* c : std::initializer_list<wxWindow*>{
             f.WxCheckBoxBatteriespannung, f.WxCheckBoxFernloeschung, f.WxCheckBoxSummer, f.WxEditFernloeschtext,
             f.WxCheckBoxVibrationsmotor, f.WxCheckBoxLEDS, f.WxCheckBoxLadeEmpfang, f.WxCheckBoxAnbleiben,
             f.WxEditPagername, f.WxButtonOeffnen, f.WxButtonSpeichern, f.WxButtonPagerPc, f.WxButtonPcPager})
        EXPECT_FALSE(c->IsEnabled()) << c->GetName();
    EXPECT_TRUE(f.WxGaugeDaten->IsEnabled());
    EXPECT_EQ(f.DeviceSearchTimer->IsRunning(), searching);
    // Hidden when the link fails; the bootloader command leaves them as they were.
    if (searching) {
        for (wxWindow* c : std::initializer_list<wxWindow*>{f.WxCheckBoxFLEmpfangen, f.WxCheckBoxFLSenden,
                                                            f.WxChoiceSummer})
            EXPECT_FALSE(c->IsShown()) << c->GetName();
    }
}

class LinkWithPager : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Open();
        ASSERT_NE(DeviceHandle, nullptr);
    }
};

} // namespace

TEST_F(LinkWithPager, RequestIsPolledSentAnsweredAndLogged)
{
    const size_t before = simpager::writes().size();
    ASSERT_EQ(frame->SendCommand(">List Debug"), 1);
    const std::vector<std::string>& writes = simpager::writes();
    ASSERT_EQ(writes.size(), before + 2);
    EXPECT_EQ(writes[before], "Poll!");
    EXPECT_EQ(writes[before + 1], ">List Debug");
    EXPECT_STREQ(ReplyBuffer, "Debug:0");
    EXPECT_EQ(LastLine(frame->WxRichTextTX), ">List Debug");
    EXPECT_EQ(LastLine(frame->WxRichTextRX), "Debug:0");
    EXPECT_EQ(Busy, 0);
}

TEST_F(LinkWithPager, StaleReportsAreDrainedButASixthIsTakenAsTheReply)
{
    for (int pending : {5, 6}) {
        for (int i = 1; i <= pending; ++i)
            simpager::queueReport("alt " + std::to_string(i));
        ASSERT_EQ(frame->SendCommand(">List Debug"), 1);
        if (pending == 5) {
            EXPECT_STREQ(ReplyBuffer, "Debug:0");
            EXPECT_EQ(simpager::pendingReports(), 0u);
        } else {
            EXPECT_STREQ(ReplyBuffer, "alt 6");
            EXPECT_EQ(simpager::pendingReports(), 1u);  // the real answer waits for the next reader
        }
        while (simpager::pendingReports())
            frame->SendCommand(">List Debug");
    }
}

TEST_F(LinkWithPager, OddRepliesAreStillReplies)
{
    struct Case {
        std::string reply;
        std::string text;
    } cases[] = {
        {std::string(), ""},                            // first byte NUL
        {std::string(64, 'A'), std::string(64, 'A')},  // no NUL at all: the whole report
        {std::string("ab\0cd", 5), "ab"},
        {"Fernl\xF6schung", "Fernl\xF6schung"},
    };
    for (const Case& c : cases) {
        simpager::setReplyOnce(">@", c.reply);
        ASSERT_EQ(frame->SendCommand(">@"), 1);
        EXPECT_EQ(std::string(ReplyBuffer), c.text);
    }
    // Every reply is a line of its own, the empty one too.
    EXPECT_TRUE(frame->WxRichTextRX->GetValue().EndsWith(
        "\n\n" + wxString(64, 'A') + "\nab\n" + wxString::FromUTF8("Fernlöschung") + "\n"));
}

TEST_F(LinkWithPager, CommandLongerThanOneReportIsRefusedAndTheLinkStays)
{
    const size_t before = simpager::writes().size();
    const std::string tooLong = ">Setze Adresstext:" + std::string(46, 'N');
    ASSERT_EQ(tooLong.size(), 64u);
    EXPECT_EQ(frame->SendCommand(tooLong.c_str()), 0);
    EXPECT_EQ(simpager::writes().size(), before);
    EXPECT_NE(DeviceHandle, nullptr);
    EXPECT_EQ(frame->WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
    frame->ShowTransferError();
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));

    const std::string fits = ">Setze Adresstext:" + std::string(45, 'N');
    EXPECT_EQ(frame->SendCommand(fits.c_str()), 1);
    EXPECT_EQ(simpager::pager().pagerName, std::string(45, 'N'));
}

TEST_F(LinkWithPager, EachFailedRequestEndsDisconnectedAndSearching)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* firstBox;
        int reads;  // the drain's and the reply wait's; a failed write waits for no reply
    } cases[] = {
        {"poll write fails", [] { simpager::failPollWrites(1); }, PagerSilent, 0},
        {"command write fails", [] { simpager::failCommandWrites(1); }, TransferFailed, 1},
        {"no reply", [] { simpager::setSilent(true); }, TransferFailed, 1 + 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWindow();
        SetUp();
        // The remote-deletion boxes and the buzzer choice shown, as the pager's settings show them.
        frame->ReadDirectSettings();
        ASSERT_TRUE(frame->WxCheckBoxFLEmpfangen->IsShown());
        ASSERT_TRUE(frame->WxChoiceSummer->IsShown());
        c.fault();
        const int reads = simpager::readCount();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(frame->SendCommand(">List Debug"), 0);
        EXPECT_EQ(simpager::readCount() - reads, c.reads);
        if (c.reads > 1) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
        }
        EXPECT_FALSE(simpager::handleOpen());
        ExpectDisconnected(*frame, true);
        EXPECT_EQ(frame->DeviceSearchTimer->GetInterval(), 100);
        EXPECT_EQ(Connected, 0);
        EXPECT_EQ(Busy, 0);

        // The first box tells which way it failed; the box after it is the usual one.
        frame->ShowTransferError();
        simpager::setSilent(false);
        const size_t writes = simpager::writes().size();
        EXPECT_EQ(frame->SendCommand(">List Debug"), 0);  // nothing open: fails without touching a device
        EXPECT_EQ(simpager::writes().size(), writes);
        frame->ShowTransferError();
        ASSERT_EQ(Boxes::Shown().size(), 2u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(c.firstBox));
        EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
        EXPECT_EQ(Boxes::Shown()[1].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(LastPollSucceeded, 1);
        Boxes::Clear();

        // The search goes on for as long as the pager cannot be opened.
        simpager::setOpenFails(true);
        const int opens = simpager::openCount();
        EXPECT_TRUE(WaitUntil([&] { return simpager::openCount() >= opens + 3; }, LongDeadline));
        simpager::setOpenFails(false);
        EXPECT_TRUE(WaitUntil([] { return Connected == 1; }, LongDeadline));
    }
}

TEST_F(LinkWithPager, ReadErrorsNeitherEndTheDrainNorTheReplyWait)
{
    struct Case {
        const char* name;
        int failures;
        int reads;
    } cases[] = {
        // Each counts as a drained report; the drain ends at the first empty read.
        {"while draining", 2, 2 + 1 + 1},
        // After five drain reads each counts as an empty read of the wait.
        {"while waiting", 5 + 2, 5 + 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simpager::failReads(c.failures);
        const int reads = simpager::readCount();
        ASSERT_EQ(frame->SendCommand(">List Debug"), 1);
        EXPECT_EQ(simpager::readCount() - reads, c.reads);
        EXPECT_STREQ(ReplyBuffer, "Debug:0");
        EXPECT_NE(DeviceHandle, nullptr);
        EXPECT_EQ(frame->WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
    }
}

TEST_F(LinkWithPager, TransmitLogGrowsForEveryRequestReceiveLogOnlyForReplies)
{
    simpager::setSilent(true);
    frame->SendCommand(">List Debug");
    EXPECT_EQ(LastLine(frame->WxRichTextTX), ">List Debug");
    EXPECT_TRUE(frame->WxRichTextRX->IsEmpty());
}

TEST_F(LinkWithPager, UnpluggedPagerIsNoticedByTheWatchdog)
{
    // The first after-connect shot shows the remote-deletion boxes.
    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    ASSERT_TRUE(frame->WxCheckBoxFLEmpfangen->IsShown());
    // Ticks that found the pager still open: the first one after the unplug
    // must notice it, whatever more ticks a slow machine lets through.
    int probes = 0;
    TimerWatch watchdog(frame->ConnectionWatchTimer, [&] { probes += DeviceHandle != nullptr; });
    simpager::unplug();
    ASSERT_TRUE(WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline));
    EXPECT_EQ(probes, 1);
    ExpectDisconnected(*frame, true);
    EXPECT_TRUE(Boxes::Shown().empty());

    // The search goes on for as long as the pager stays away.
    const int enumerations = simpager::enumerateCount();
    EXPECT_TRUE(WaitUntil([&] { return simpager::enumerateCount() >= enumerations + 3; }, LongDeadline));
    simpager::setAttached(true);
    EXPECT_TRUE(WaitUntil([] { return Connected == 1; }, LongDeadline));
}

TEST_F(LinkWithPager, WatchdogLeavesARequestInFlightAlone)
{
    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    TimerWatch watchdog(frame->ConnectionWatchTimer);
    Busy = 1;
    const int reads = simpager::readCount();
    ASSERT_TRUE(WaitUntil([&] { return watchdog.Ticks() >= 2; }, LongDeadline));
    EXPECT_EQ(simpager::readCount(), reads);
    Busy = 0;
    ASSERT_TRUE(WaitUntil([&] { return simpager::readCount() > reads; }, LongDeadline));
    EXPECT_NE(DeviceHandle, nullptr);
}

TEST_F(LinkWithPager, ClosingTheWindowClosesTheDevice)
{
    ASSERT_TRUE(simpager::handleOpen());
    CloseWindow();
    EXPECT_FALSE(simpager::handleOpen());
    EXPECT_EQ(DeviceHandle, nullptr);
}

class ConnectionLifeCycle : public ConnectedWindow
{
};

TEST_F(ConnectionLifeCycle, StartWithPagerOpensAdaptedAndClearsTheLogs)
{
    simpager::pager().modelText = "Pelikon KX-R4 V2.1";
    RavenikFrm& f = Open();
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
    EXPECT_TRUE(f.WxRadioButtonVerbindung->GetValue());
    EXPECT_TRUE(f.WxRadioButtonVerbindung->IsEnabled());
    EXPECT_EQ(Count(simpager::commands(), ">@"), 1);
    EXPECT_TRUE(f.WxRichTextTX->IsEmpty());
    EXPECT_TRUE(f.WxRichTextRX->IsEmpty());
    EXPECT_EQ(ModelCode, 21);
    EXPECT_TRUE(f.WxChoiceSummer->IsShown());
    EXPECT_TRUE(f.WxRadioButton49B64->IsShown());
    EXPECT_EQ(StartupPending, 1);
    EXPECT_TRUE(f.AfterConnectTimer->IsRunning());
    EXPECT_FALSE(f.DeviceSearchTimer->IsRunning());
    EXPECT_FALSE(f.WxButtonPagerPc->IsEnabled());  // only after the repeater check

    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    EXPECT_TRUE(f.WxButtonPagerPc->IsEnabled());
    EXPECT_TRUE(f.WxButtonSpeichern->IsEnabled());
    EXPECT_TRUE(f.WxGaugeDaten->IsEnabled());
    EXPECT_EQ(f.WxGaugeDaten->GetRange(), 80);
    // Identified once more on the first shot, the six settings in their order, then the repeater check.
    EXPECT_EQ(simpager::commands(),
              (std::vector<std::string>{">@", ">@", ">List Modus_Fernloeschung", ">List Text_Fernloeschung",
                                        ">List Adresstext", ">List Debug", ">List E_Vibration",
                                        ">List Konfiguration", ">Setze Repeatertest:1"}));
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(ConnectionLifeCycle, ListedPagerThatCannotBeOpenedIsNoPager)
{
    simpager::setOpenFails(true);
    RavenikFrm& f = Open();
    EXPECT_EQ(Connected, 0);
    EXPECT_FALSE(f.WxEditPagername->IsEnabled());
    EXPECT_FALSE(f.WxRadioButton33B48->IsShown());
    const int opens = simpager::openCount();
    TimerWatch search(f.DeviceSearchTimer);
    ASSERT_TRUE(WaitUntil([&] { return search.Ticks() >= 3; }, LongDeadline));
    EXPECT_EQ(simpager::openCount(), opens + search.Ticks());  // retried on every tick, without a message
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
    EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
    EXPECT_TRUE(Boxes::Shown().empty());
}

// A pager that is plugged in but does not answer is opened again only after a
// wait that grows, so that the window answers the user in between; one that
// was unplugged and plugged in again is opened at once, as a new one is. The
// test moves the clock and delivers the search ticks itself.
TEST_F(ConnectionLifeCycle, SilentPagerIsOpenedAgainOnlyAfterAWait)
{
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    StopReopenClock();
    simpager::setSilent(true);
    Check(f.WxCheckBoxBatteriespannung, true);   // no reply: the one box
    ASSERT_EQ(Boxes::Shown().size(), 1u);

    struct Step {
        const char* what;
        std::function<void()> before;
        long long advance;   // ms on the clock before the ticks
        int ticks;
        int opens;           // how often the ticks opened the pager
    } steps[] = {
        {"right after the failure", nullptr, 0, 5, 0},
        {"before the first wait is over", nullptr, 1999, 1, 0},
        {"when it is over: opened, silent again", nullptr, 1, 1, 1},
        {"the second wait is longer", nullptr, 3999, 1, 0},
        {"when it is over", nullptr, 1, 3, 1},
        {"unplugged", [] { simpager::unplug(); }, 0, 1, 0},
        {"plugged in again: opened at once", [] { simpager::setAttached(true); }, 0, 1, 1},
        {"the waits start again", nullptr, 1999, 1, 0},
        {"answering again", [] { simpager::setSilent(false); }, 1, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before();
        AdvanceReopenClock(step.advance);
        const int opens = simpager::openCount();
        Tick(f.DeviceSearchTimer, step.ticks);
        EXPECT_EQ(simpager::openCount() - opens, step.opens);
    }
    EXPECT_EQ(Connected, 1);
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
    EXPECT_EQ(Boxes::Shown().size(), 1u);

}

// A read that fails, which a pager that is only mute never does, tells of a
// pager that was pulled out; plugged in again, it is opened at once, even when
// it was back before the request had given up.
TEST_F(ConnectionLifeCycle, PagerPulledOutDuringARequestIsOpenedAgainAtOnce)
{
    struct Case {
        const char* name;
        std::function<void()> during;   // set up before the request
    } cases[] = {
        {"pulled out and plugged in while the request waits for its reply",
         [] {
             simpager::setCommandHook([](const std::string&) {
                 simpager::unplug();
                 simpager::setAttached(true);
             });
         }},
        {"a read fails while the reports still pending are drained",
         [] {
             simpager::queueReport("alt");
             simpager::failReads(1);
             simpager::setSilent(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWindow();
        SetUp();
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        StopReopenClock();
        c.during();
        Check(f.WxCheckBoxBatteriespannung, true);
        simpager::setCommandHook(nullptr);
        simpager::setSilent(false);
        ASSERT_EQ(DeviceHandle, nullptr);
        const int opens = simpager::openCount();
        Tick(f.DeviceSearchTimer);
        EXPECT_EQ(simpager::openCount() - opens, 1);
        EXPECT_EQ(Connected, 1);
    }
}

// Once the pager has answered, its next outage is a new one: it gets its own
// box, also when it is first seen by the reading after a reconnect and a box
// for a reply without its word came meanwhile, and the waits start again at
// the shortest.
TEST_F(ConnectionLifeCycle, AfterAnAnswerTheNextOutageStartsAfresh)
{
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    StopReopenClock();
    // A first outage, long enough for the waits to grow, and its end.
    simpager::setSilent(true);
    Check(f.WxCheckBoxBatteriespannung, true);
    for (long long wait : {ReopenBackoff::FirstWait, 2 * ReopenBackoff::FirstWait}) {
        AdvanceReopenClock(wait);
        Tick(f.DeviceSearchTimer);
    }
    simpager::setSilent(false);
    AdvanceReopenClock(4 * ReopenBackoff::FirstWait);
    Tick(f.DeviceSearchTimer);
    ASSERT_EQ(Connected, 1);
    ASSERT_EQ(Boxes::Shown().size(), 1u);

    // A refused setting: a box while the link stays up.
    simpager::setReply(">Setze Debug:", "Fehler");
    Check(f.WxCheckBoxBatteriespannung, false);
    simpager::clearReplies();
    ASSERT_NE(DeviceHandle, nullptr);
    ASSERT_EQ(Boxes::Shown().size(), 2u);

    // Unplugged, and plugged in again mute: the reading after the reconnect
    // is the first to find it so.
    simpager::unplug();
    Tick(f.ConnectionWatchTimer);
    ASSERT_EQ(DeviceHandle, nullptr);
    simpager::setSilent(true);
    simpager::setAttached(true);
    const int opens = simpager::openCount();
    Tick(f.DeviceSearchTimer);
    EXPECT_EQ(simpager::openCount() - opens, 1);
    EXPECT_EQ(Boxes::Shown().size(), 3u) << "the new outage got no box";
    AdvanceReopenClock(ReopenBackoff::FirstWait - 1);
    Tick(f.DeviceSearchTimer);
    EXPECT_EQ(simpager::openCount() - opens, 1);
    AdvanceReopenClock(1);
    Tick(f.DeviceSearchTimer);
    EXPECT_EQ(simpager::openCount() - opens, 2) << "the waits did not start again at the shortest";
    EXPECT_EQ(Boxes::Shown().size(), 3u);
}

TEST_F(ConnectionLifeCycle, PagerPluggedInWhileSearchingIsConnectedAndTheClockSwapsBack)
{
    simpager::setAttached(false);
    simpager::pager().hasRepeater = true;
    RavenikFrm& f = Open();
    const int enumerations = simpager::enumerateCount();
    TimerWatch search(f.DeviceSearchTimer);
    ASSERT_TRUE(WaitUntil([&] { return search.Ticks() >= 2; }, LongDeadline));
    EXPECT_EQ(simpager::enumerateCount(), enumerations + search.Ticks());
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");

    // What the connection had sent when the first after-connect shot came,
    // and how the window stood when the second one came.
    int identificationsBeforeShot = -1;
    int settingsBeforeShot = -1;
    std::chrono::steady_clock::time_point firstShot;
    bool clockShown = false;
    bool dataHandlingShown = true;
    wxString clock;
    int shot = 0;
    TimerWatch shots(f.AfterConnectTimer, [&] {
        if (++shot == 1) {
            firstShot = std::chrono::steady_clock::now();
            identificationsBeforeShot = Count(simpager::commands(), ">@");
            settingsBeforeShot = Count(simpager::commands(), ">List Debug");
        } else {
            clockShown = f.WxPanelRepeater->IsShown() && f.WxButtonSysRep->IsShown();
            dataHandlingShown = f.WxPanelDatenhandling->IsShown();
            clock = f.WxStaticTextRep->GetLabel();
        }
    });
    const int opens = simpager::openCount();
    simpager::setAttached(true);
    ASSERT_TRUE(WaitUntil([] { return Connected == 1; }, LongDeadline));
    EXPECT_EQ(simpager::openCount(), opens + 1);  // the very next search tick opened it
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
    EXPECT_TRUE(f.WxRadioButtonVerbindung->GetValue());
    EXPECT_TRUE(f.WxRadioButtonVerbindung->IsEnabled());
    EXPECT_FALSE(f.DeviceSearchTimer->IsRunning());
    for (wxWindow* c : std::initializer_list<wxWindow*>{f.WxCheckBoxBatteriespannung, f.WxCheckBoxFernloeschung,
                                                        f.WxEditPagername, f.WxEditFernloeschtext,
                                                        f.WxButtonPcPager, f.WxButtonOeffnen, f.WxGaugeDaten})
        EXPECT_TRUE(c->IsEnabled()) << c->GetName();
    // Identification and the settings ran at once, and again on the first shot.
    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    EXPECT_EQ(identificationsBeforeShot, 1);
    EXPECT_EQ(settingsBeforeShot, 1);
    EXPECT_EQ(Count(simpager::commands(), ">@"), 2);
    EXPECT_EQ(Count(simpager::commands(), ">List Debug"), 2);
    EXPECT_EQ(Count(simpager::commands(), ">Lese Repeaterstatus"), 3);
    EXPECT_TRUE(f.AfterConnectTimer->IsOneShot());
    EXPECT_EQ(f.AfterConnectTimer->GetInterval(), 5000);

    // The repeater answered: its clock stood where the data handling was
    // until the second shot swapped them back.
    ASSERT_TRUE(WaitUntil([&] { return f.WxPanelDatenhandling->IsShown(); }, LongDeadline));
    EXPECT_EQ(shots.Ticks(), 2);
    EXPECT_TRUE(clockShown);
    EXPECT_FALSE(dataHandlingShown);
    EXPECT_EQ(clock, "12:34");
    // Armed at the end of the first shot: never sooner than 5 s after it began.
    EXPECT_GE(std::chrono::steady_clock::now() - firstShot, std::chrono::milliseconds(5000));
    EXPECT_FALSE(f.WxPanelRepeater->IsShown());
    EXPECT_FALSE(f.WxButtonSysRep->IsShown());
    EXPECT_TRUE(f.WxButtonPagerPc->IsShown());
    EXPECT_TRUE(f.WxButtonPagerPc->IsEnabled());
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(ConnectionLifeCycle, OfTwoPagersTheFirstListedIsOpened)
{
    simpager::pager().modelText = "KX-R4 V2.1";
    simpager::Pager second;
    second.modelText = "Pager V1.1";
    simpager::plugSecondPager(second);
    RavenikFrm& f = Open();
    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    EXPECT_EQ(ModelCode, 21);
    EXPECT_EQ(f.WxGaugeDaten->GetRange(), 80);

    // Once the first is gone, the search opens the other one.
    simpager::unplug();
    ASSERT_TRUE(WaitUntil([] { return ModelCode == 1 && DeviceHandle != nullptr && StartupPending == 0; }, LongDeadline));
    EXPECT_EQ(f.WxGaugeDaten->GetRange(), 48);
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
}

TEST_F(ConnectionLifeCycle, BootloaderDisconnectsWithoutSearchingUntilTheNextRequest)
{
    BootloaderOption = 1;
    simpager::pager().remoteDeleteMode = 3;
    RavenikFrm& f = Open();
    ASSERT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    ASSERT_TRUE(f.WxCheckBoxFLSenden->IsShown());

    Click(f.WxButtonBootloader);
    EXPECT_EQ(simpager::commands().back(), ">Bootloader");
    ExpectDisconnected(f, false);
    EXPECT_TRUE(f.WxCheckBoxFLSenden->IsShown());  // left as it was
    EXPECT_TRUE(Boxes::Shown().empty());
    {
        // Long enough for several search ticks, had a search been started.
        TimerWatch watchdog(f.ConnectionWatchTimer);
        ASSERT_TRUE(WaitUntil([&] { return watchdog.Ticks() >= 2; }, LongDeadline));
    }
    EXPECT_EQ(Connected, 1);  // no failure cleared it, and no search runs
    EXPECT_FALSE(f.DeviceSearchTimer->IsRunning());

    Click(f.WxButtonBootloader);
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
    ExpectDisconnected(f, true);
    EXPECT_FALSE(f.WxCheckBoxFLSenden->IsShown());
}

TEST_F(ConnectionLifeCycle, CapabilitiesFollowTheIdentifiedModel)
{
    simpager::pager().modelText = "Pager V1.0";
    RavenikFrm& f = Open();
    struct Row {
        const char* reply;
        unsigned char code;
        bool leds, charge, vibration, stayOn, buzzerBox, buzzerChoice, banks;
    } rows[] = {
        {"Pager V1.2", 1, true, true, true, false, true, false, false},   // stay-on untouched: still hidden
        {"Pager V1.3", 2, true, true, true, true, true, false, false},
        {"Pager V1.0", 0, false, false, false, true, true, false, false},  // stay-on kept from class 2
        {"KX-R4 V2.0", 20, true, true, true, true, false, true, true},
        {"KX-L3 V2.1", 31, false, true, true, true, false, false, true},
        {"nur V2.2", 0, false, false, false, true, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reply);
        simpager::pager().modelText = r.reply;
        f.IdentifyModel();
        EXPECT_EQ(ModelCode, r.code);
        EXPECT_EQ(StationCount, r.banks ? 64u : 32u);
        EXPECT_EQ(MaxTextLength, r.code == 0 ? 18 : 26);
        EXPECT_EQ(f.WxGaugeDaten->GetRange(), r.banks ? 80 : 48);
        struct Shown {
            wxWindow* control;
            bool shown;
            bool enabledToo;
        } shown[] = {
            {f.WxCheckBoxLEDS, r.leds, true},           {f.WxCheckBoxLadeEmpfang, r.charge, true},
            {f.WxCheckBoxVibrationsmotor, r.vibration, true}, {f.WxCheckBoxAnbleiben, r.stayOn, true},
            {f.WxCheckBoxGruppenmodus, false, true},    {f.WxCheckBoxSummer, r.buzzerBox, false},
            {f.WxChoiceSummer, r.buzzerChoice, false},  {f.WxRadioButton33B48, r.banks, false},
            {f.WxRadioButton49B64, r.banks, false},
        };
        for (const Shown& s : shown) {
            EXPECT_EQ(s.control->IsShown(), s.shown) << s.control->GetName();
            if (s.enabledToo) {
                EXPECT_EQ(s.control->IsEnabled(), s.shown) << s.control->GetName();
            }
        }
    }
}

// A pager that has never answered identification is taken for the smallest
// class. One identified before keeps its class while identification gets no
// answer: a file saved meanwhile, once the repeater check at the end of the
// first shot has enabled the buttons, must hold all of its stations.
TEST_F(ConnectionLifeCycle, IdentificationWithoutAnswerKeepsTheModelIdentifiedBefore)
{
    struct Case {
        const char* name;
        bool identifiedBefore;
        unsigned char modelCode;
        std::uint32_t stations;
        unsigned char textLength;
        bool buzzerChoice;
    } cases[] = {
        {"never identified", false, 0, 32, 18, false},
        {"identified before", true, 21, 64, 26, false},   // the failure hid the choice; no answer shows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWindow();
        SetUp();
        simpager::pager().modelText = "KX-R4 V2.1";
        if (!c.identifiedBefore)
            simpager::failCommandWrites(1);
        RavenikFrm& f = Open();
        if (c.identifiedBefore) {
            ASSERT_EQ(ModelCode, 21);
            simpager::failCommandWrites(1);
            f.IdentifyModel();
        }
        EXPECT_EQ(ModelCode, c.modelCode);
        EXPECT_EQ(StationCount, c.stations);
        EXPECT_EQ(MaxTextLength, c.textLength);
        EXPECT_EQ(f.WxChoiceSummer->IsShown(), c.buzzerChoice);
        EXPECT_EQ(f.WxRadioButton49B64->IsShown(), c.stations == 64);
        EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
        EXPECT_TRUE(Boxes::Shown().empty());

        f.CheckRepeater();   // as the first shot does: it fails at once and enables the buttons
        const std::string saved = SaveThroughTheWindow(f);
        size_t stationLines = 0;
        for (size_t at = saved.find("Eintrag:"); at != std::string::npos; at = saved.find("Eintrag:", at + 1))
            ++stationLines;
        EXPECT_EQ(stationLines, c.stations);
    }
}

class ConnectionRegained : public ConnectedWindow
{
};

TEST_F(ConnectionRegained, RowsKeepWhatTheUserTypedAndTheSettingsShowThePager)
{
    struct Case {
        const char* name;
        // Loses the link and lets the pager come back.
        std::function<void(RavenikFrm&)> loseAndRegain;
        size_t boxes;
    } cases[] = {
        {"unplugged and plugged in again",
         [](RavenikFrm&) {
             simpager::unplug();
             ASSERT_TRUE(WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline));
             simpager::setAttached(true);
         },
         0},
        // The error box of the failed setting is still open when the search
        // finds the pager again.
        {"a reply goes missing",
         [](RavenikFrm& f) {
             simpager::setSilent(true);
             bool reconnected = false;
             Boxes::WhileOpen([&] {
                 if (reconnected)
                     return;
                 simpager::setSilent(false);
                 reconnected = WaitUntil([] { return Connected == 1; }, LongDeadline);
             });
             Check(f.WxCheckBoxBatteriespannung, true);
             Boxes::WhileOpen(nullptr);
             EXPECT_TRUE(reconnected);
             ASSERT_EQ(Boxes::Shown().size(), 1u);
             EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
         },
         1},
        // The search opens it again while it still says nothing, and after
        // its next wait finds it answering.
        {"the pager stops answering for a while",
         [](RavenikFrm& f) {
             StopReopenClock();
             simpager::setSilent(true);
             Check(f.WxCheckBoxBatteriespannung, true);
             const int opens = simpager::openCount();
             AdvanceReopenClock(ReopenBackoff::FirstWait);
             ASSERT_TRUE(WaitUntil([&] { return simpager::openCount() > opens && DeviceHandle == nullptr; },
                                   LongDeadline));
             simpager::setSilent(false);
             AdvanceReopenClock(ReopenBackoff::LongestWait);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("KX-R4 V2.1");
        Type(f.StationEdit(1), "Bar Tisch eins");
        Type(f.StationEdit(16), wxString::FromUTF8("Küche"));
        f.GroupEdit(1)->Clear();   // as the user selects the default text and types over it
        Type(f.GroupEdit(1), "Alle Kellner");
        Choose(f.GroupKeyChoice(1), 6);
        Choose(f.GroupStationChoice(1), 2);
        simpager::pager().pagerName = "Theke 2";

        const int readings = Count(simpager::commands(), ">List Adresstext");
        c.loseAndRegain(f);
        Type(f.StationEdit(2), "Terrasse");   // before the program has the pager back
        // Both readings of the new connection: at once and on the first shot.
        ASSERT_TRUE(WaitUntil([&] { return StartupPending == 0 && Count(simpager::commands(), ">List Adresstext") >= readings + 2; },
                              LongDeadline));

        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
        EXPECT_EQ(Boxes::Shown().size(), c.boxes);
        EXPECT_EQ(f.StationEdit(1)->GetValue(), "Bar Tisch eins");
        EXPECT_EQ(f.StationEdit(2)->GetValue(), "Terrasse");
        EXPECT_EQ(f.StationEdit(16)->GetValue(), wxString::FromUTF8("Küche"));
        EXPECT_EQ(f.GroupEdit(1)->GetValue(), "Alle Kellner");
        EXPECT_EQ(f.GroupKeyChoice(1)->GetSelection(), 6);
        EXPECT_EQ(f.GroupStationChoice(1)->GetSelection(), 2);
        EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke 2");

        // What the user saves now is what the rows show.
        const std::string saved = SaveThroughTheWindow(f);
        EXPECT_NE(saved.find("\r\nEintrag:000 Bar Tisch eins\t000 000 000 000 000\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nEintrag:001 Terrasse\t"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nEintrag:015 K\xFC" "che\t"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nSonder:000 Alle Kellner\t007 003 \r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Pagername:Theke 2\r\n"), std::string::npos) << saved;
        CloseWindow();
        SetUp();
    }
}

// The pager stays plugged in but says nothing. The reading of each try after
// the first box gets no answer, so it has nothing to show: the edits keep
// what the user typed.
TEST_F(ConnectionRegained, ReadingThatGetsNoAnswerLeavesTheEditsAsTyped)
{
    RavenikFrm& f = Connect("KX-R4 V2.1");
    StopReopenClock();
    f.WxEditPagername->Clear();
    Type(f.WxEditPagername, "Theke Nord");
    f.WxEditFernloeschtext->Clear();
    Type(f.WxEditFernloeschtext, "Bitte warten");
    Type(f.StationEdit(1), "Bar");
    simpager::setSilent(true);
    Check(f.WxCheckBoxBatteriespannung, true);
    ASSERT_EQ(Boxes::Shown().size(), 1u);

    // One try after the first wait: its connect sequence and its first shot
    // both read without an answer.
    const int opens = simpager::openCount();
    AdvanceReopenClock(ReopenBackoff::FirstWait);
    ASSERT_TRUE(WaitUntil([&] { return simpager::openCount() > opens && DeviceHandle == nullptr && StartupPending == 0; },
                          LongDeadline));

    EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke Nord");
    EXPECT_EQ(f.WxEditFernloeschtext->GetValue(), "Bitte warten");
    EXPECT_EQ(f.StationEdit(1)->GetValue(), "Bar");
    EXPECT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(PagerName, "Pager:A");
    EXPECT_EQ(Boxes::Shown().size(), 1u);
}

// Closing the window while one of its handlers waits in the middle of its
// work (a transfer's yield, a modal box, a file dialog), and a pager that
// never answers while an error box waits for the user.
#include "Harness.h"

#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "../pager/Link.h"
#include "../pager/Reopen.h"
#include "../pager/Transfers.h"
#include "simpager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtk/gtk.h>
#include <iterator>
#include <wx/evtloop.h>

namespace {

const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";
const char* const PagerSilent =
    "Der zuletzt angeschlossene Pager antwortet nicht. Es wird versucht eine neue Verbindung aufzubauen.";
const char* const TransferDone = "Die Daten wurden erfolgreich \xC3\xBC" "bertragen.";
const char* const Expired = "Die Einlernzeit ist abgelaufen. Es wurde kein Teilnehmer eingelernt";

// A window that the user closes while one of its handlers waits.
class ClosingWindow : public ConnectedWindow
{
protected:
    // Notes what the pager had seen until the close; false for a second one.
    bool NoteClose()
    {
        if (closed)
            return false;
        closed = true;
        commandsAtClose = simpager::commands().size();
        closesAtClose = simpager::closeCount();
        openAtClose = simpager::handleOpen();
        return true;
    }

    // The user's close, handled at once.
    void CloseNow()
    {
        if (NoteClose())
            frame->Close();
    }

    // Closes the window in the first yield (idle time comes only in a yield)
    // after the handler about to run has sent `count` commands.
    void CloseAfterCommands(size_t count)
    {
        const size_t start = CommandsSoFar();
        frame->Bind(wxEVT_IDLE, [this, start, count](wxIdleEvent& event) {
            event.Skip();
            if (CommandsSoFar() >= start + count)
                CloseNow();
        });
    }

    // Once the interrupted handler has returned: the window is gone, the
    // device was closed once by the close, and nothing reached the pager after it.
    void ExpectEndedCleanly()
    {
        ASSERT_TRUE(closed) << "the close never came";
        frame = nullptr;
        EXPECT_TRUE(WaitUntil([] { return wxTopLevelWindows.empty(); }, LongDeadline)) << "the window is still there";
        const int opens = simpager::openCount();
        RunEventLoopFor(300);   // a search tick or an after-connect shot would show here
        EXPECT_EQ(simpager::openCount(), opens);
        EXPECT_EQ(simpager::commands().size(), commandsAtClose);
        EXPECT_EQ(simpager::closeCount(), closesAtClose + (openAtClose ? 1 : 0));
        EXPECT_FALSE(simpager::handleOpen());
        EXPECT_EQ(simpager::staleHandleCalls(), 0);
        EXPECT_EQ(DeviceHandle, nullptr);
        EXPECT_FALSE(TransferRunning());
    }

public:
    // The close as the desktop sends it: it waits in the event queue until
    // the window's handlers let events run again.
    void SendClose()
    {
        if (NoteClose())
            wxQueueEvent(frame, new wxCloseEvent(wxEVT_CLOSE_WINDOW, frame->GetId()));
    }

    // The close as the desktop gives it: a delete event in GTK's queue, which
    // a pass over the window events takes.
    void DesktopClose()
    {
        if (!NoteClose())
            return;
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(frame->GetHandle())));
        gdk_event_put(event);
        gdk_event_free(event);
    }

protected:
    // For a table of cases in one test.
    void StartAgain()
    {
        CloseWindow();
        SetUp();
        closed = false;
    }

    bool closed = false;
    size_t commandsAtClose = 0;
    int closesAtClose = 0;
    bool openAtClose = false;
};

} // namespace

TEST_F(ClosingWindow, DuringATransferItStopsAtTheNextStep)
{
    // 64 stations, 16 group calls, then the settings: after 84 commands
    // "PC -> Pager" comes to the remote-deletion text, "Pager -> PC" after 82
    // to the third settings query.
    struct Case {
        const char* name;
        wxButton* RavenikFrm::*button;
        size_t sent;
    } cases[] = {
        {"Pager -> PC, first yield", &RavenikFrm::WxButtonPagerPc, 0},
        {"Pager -> PC, a station's yield", &RavenikFrm::WxButtonPagerPc, 30},
        {"Pager -> PC, a setting's yield", &RavenikFrm::WxButtonPagerPc, 82},
        {"PC -> Pager, first yield", &RavenikFrm::WxButtonPcPager, 0},
        {"PC -> Pager, a group call's yield", &RavenikFrm::WxButtonPcPager, 70},
        {"PC -> Pager, a setting's yield", &RavenikFrm::WxButtonPcPager, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        const size_t start = CommandsSoFar();
        CloseAfterCommands(c.sent);
        Click(f.*c.button);
        EXPECT_EQ(commandsAtClose - start, c.sent);
        EXPECT_TRUE(Boxes::Shown().empty());
        ExpectEndedCleanly();
        StartAgain();
    }
}

// Each handler checks after its waits whether the window was closed; one that
// forgets must still run no further wait, send nothing and start no search
// that could open the pager again before the window is gone.
TEST_F(ClosingWindow, AfterACloseNoWaitRunsAndNothingIsSent)
{
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    bool laterStepRan = false;
    bool gaveWay = true;
    int sent = -1;
    bool searching = true;
    const bool resumed = WaitIn([&] {
        CloseNow();
        gaveWay = GiveWay();
        WaitIn([&] { laterStepRan = true; });
        sent = f.SendCommand(">List Debug");
        searching = f.DeviceSearchTimer->IsRunning();
    });
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(gaveWay);
    EXPECT_FALSE(laterStepRan);
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(searching);
    ExpectEndedCleanly();
}

// Before a box opens, the window events that wait are taken, so that a close
// given meanwhile is not lost under the box; GTK runs due timers in that pass
// as well. Their handlers must wait until the box is up: one that opened a box
// of its own in the pass would get no click or key, and the program would
// hang in front of it. A one-shot timer's tick still comes, unless the window
// was closed in the pass: then nothing may follow the close.
TEST_F(ClosingWindow, TimersDueAsABoxOpensWaitForTheBox)
{
    for (bool closeWaits : {false, true}) {
        SCOPED_TRACE(closeWaits ? "a close waits as well" : "only the ticks");
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        // A reconnect: its first after-connect shot, a one-shot tick, is due
        // 100 ms later, and the watchdog's repeating tick within 500 ms.
        PlugInAgain();
        ASSERT_EQ(StartupPending, 1);
        std::vector<int> ticksAsTheBoxOpened;
        {
            // The program's main loop; the tests run none of their own.
            wxGUIEventLoop loop;
            wxEventLoopActivator active(&loop);
            int ticks = 0;
            TimerWatch shot(f.AfterConnectTimer, [&] { ++ticks; });
            TimerWatch probe(f.ConnectionWatchTimer, [&] { ++ticks; });
            Boxes::WhileOpen([&] { ticksAsTheBoxOpened.push_back(ticks); });
            // A close that comes in the same pass, after the ticks.
            if (closeWaits)
                g_timeout_add(1, [](gpointer test) {
                    static_cast<ClosingWindow*>(test)->DesktopClose();
                    return G_SOURCE_REMOVE;
                }, this);
            // Only lets both ticks fall due, without an event loop to deliver
            // them: any longer a wait gives the same.
            wxMilliSleep(600);

            ShowMessageBox(&f, "Hinweis", "Hinweis");
            if (!closeWaits) {
                EXPECT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline)) << "the shot was lost";
            }
        }
        if (closeWaits) {
            EXPECT_TRUE(ticksAsTheBoxOpened.empty()) << "the close was not taken before the box";
            ExpectEndedCleanly();
        } else {
            EXPECT_EQ(ticksAsTheBoxOpened, std::vector<int>{0});
        }
        StartAgain();
    }
}

TEST_F(ClosingWindow, WhileABoxIsOpenNothingFollowsIt)
{
    struct Case {
        const char* name;
        std::function<void(RavenikFrm&)> run;   // ends with the box the close comes in
        const char* box;
    } cases[] = {
        {"Pager -> PC fails",
         [](RavenikFrm& f) {
             simpager::setReply(">Lese:5", "Fehler");
             Click(f.WxButtonPagerPc);
         },
         TransferFailed},
        // The run would go on with the texts after this box.
        {"PC -> Pager, configuration refused",
         [](RavenikFrm& f) {
             simpager::setReply(">Setze Konfiguration:", "Fehler");
             Click(f.WxButtonPcPager);
         },
         TransferFailed},
        {"PC -> Pager done", [](RavenikFrm& f) { Click(f.WxButtonPcPager); }, TransferDone},
        {"a single setting refused",
         [](RavenikFrm& f) {
             simpager::setReply(">Setze Debug:", "Fehler");
             Check(f.WxCheckBoxBatteriespannung, true);
         },
         TransferFailed},
        {"learning without a pager",
         [](RavenikFrm& f) {
             simpager::unplug();
             ASSERT_TRUE(WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline));
             Click(f.LearnButton(1));
         },
         "Es ist kein Pager angeschlossen"},
        // The expiry note would follow this box.
        {"learn mode cannot be left at expiry",
         [](RavenikFrm& f) {
             Click(f.LearnButton(1));
             simpager::setReply(">Setze Lernmodus:0", "Fehler");
             Tick(f.LearnTimer, 110);
         },
         TransferFailed},
        {"learn mode expires",
         [](RavenikFrm& f) {
             Click(f.LearnButton(1));
             Tick(f.LearnTimer, 110);
         },
         Expired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        Boxes::WhileOpen([this] { CloseNow(); });
        c.run(f);
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(c.box));
        ExpectEndedCleanly();
        StartAgain();
    }
}

// The first after-connect shot would check for a repeater after its box.
TEST_F(ClosingWindow, WhileTheAfterConnectReadingShowsItsBox)
{
    for (bool fromSearch : {false, true}) {
        SCOPED_TRACE(fromSearch ? "connected by the search" : "connected at start");
        simpager::setAttached(!fromSearch);
        simpager::setReply(">List Debug", "nix");
        Boxes::WhileOpen([this] { CloseNow(); });
        Open();
        if (fromSearch)
            simpager::setAttached(true);
        ASSERT_TRUE(WaitUntil([this] { return closed; }, LongDeadline));
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        ExpectEndedCleanly();
        const std::vector<std::string>& sent = simpager::commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), ">Setze Repeatertest:1"), 0);
        StartAgain();
    }
}

TEST_F(ClosingWindow, WhileAFileDialogOrItsQuestionIsOpenNothingIsSavedOrLoaded)
{
    const std::string stem = "/tmp/ravenik-closing-" + std::to_string(wxGetProcessId());
    const std::string path = stem + ".pag";
    enum class Wait { SaveDialog, OpenDialog, ReplaceQuestion };
    for (Wait wait : {Wait::SaveDialog, Wait::OpenDialog, Wait::ReplaceQuestion}) {
        SCOPED_TRACE(static_cast<int>(wait));
        std::remove(path.c_str());
        if (wait == Wait::OpenDialog)
            std::ofstream(path, std::ios::binary) << "Pagername:aus Datei\r\n";
        if (wait == Wait::ReplaceQuestion)
            std::ofstream(path, std::ios::binary) << "alt";
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        const std::string nameBefore = PagerName;
        // Typed without its extension, the name asks whether to replace the
        // file; the user would say yes, but closes the window first.
        Boxes::AnswerFileDialogsWith(wait == Wait::ReplaceQuestion ? stem : path);
        Boxes::AnswerQuestionsWith(wxID_YES);
        Boxes::WhileOpen([this, wait] {
            if (wait != Wait::ReplaceQuestion || !Boxes::Shown().empty())
                CloseNow();
        });
        Click(wait == Wait::OpenDialog ? f.WxButtonOeffnen : f.WxButtonSpeichern);
        switch (wait) {
        case Wait::SaveDialog:
            EXPECT_FALSE(wxFileExists(path));
            EXPECT_TRUE(Boxes::Shown().empty());
            break;
        case Wait::OpenDialog:
            EXPECT_EQ(PagerName, nameBefore);
            EXPECT_TRUE(Boxes::Shown().empty());
            break;
        case Wait::ReplaceQuestion: {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "alt");
            EXPECT_EQ(Boxes::Shown().size(), 1u);
            break;
        }
        }
        EXPECT_FALSE(wxFileExists(stem));
        ExpectEndedCleanly();
        StartAgain();
    }
    std::remove(path.c_str());
}

// A pager that stays plugged in but stops answering. While the one error box
// waits for the user, its event loop lets the device search reopen the pager,
// and after the box the search goes on; every reopening fails again. The
// test's clock lets the search reopen at every tick: how long it waits
// between tries is a test of its own. A pager that does not answer costs a
// reopening several seconds; one that refuses every command shows the same in
// a fraction of that, so many reopenings stand for minutes of a mute pager.
// The box of a transfer holds the run: the pager it reopens meanwhile is asked
// nothing until the run has ended.
TEST_F(ClosingWindow, PagerThatStopsAnsweringCostsOneBox)
{
    struct Case {
        const char* name;
        std::function<void(RavenikFrm&)> click;
        std::function<void()> mute;
        int reopensInTheBox;
        bool askedInTheBox;
        int reopensAfter;
        size_t told;   // failed readings at least, each told once on the error output
    } cases[] = {
        // Each reopening's reading fails, in the box and after it.
        {"no reply to a setting", [](RavenikFrm& f) { Check(f.WxCheckBoxBatteriespannung, true); },
         [] { simpager::setSilent(true); }, 2, true, 2, 4},
        {"every command refused", [](RavenikFrm& f) { Check(f.WxCheckBoxBatteriespannung, true); },
         [] { simpager::failCommandWrites(1 << 30); }, 30, true, 30, 60},
        // The reading held for the run's end fails, then each reopening's.
        {"no reply during Pager -> PC", [](RavenikFrm& f) { Click(f.WxButtonPagerPc); },
         [] { simpager::setSilent(true); }, 1, false, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        StopReopenClock();
        TimerWatch search(f.DeviceSearchTimer, [] { AdvanceReopenClock(ReopenBackoff::LongestWait); });
        // The status that the window showed whenever a command went out.
        static RavenikFrm* watched;
        static std::vector<wxString> statusAtCommand;
        watched = &f;
        statusAtCommand.clear();
        simpager::setCommandHook(
            [](const std::string&) { statusAtCommand.push_back(watched->WxRadioButtonVerbindung->GetLabel()); });
        c.mute();
        int depth = 0;
        int deepest = 0;
        bool reconnected = false;
        size_t commandsBeforeTheBox = 0;
        size_t askedInTheBox = 0;
        TimerWatch shots(f.AfterConnectTimer);
        Boxes::WhileOpen([&] {
            deepest = std::max(deepest, ++depth);
            if (depth == 1) {
                commandsBeforeTheBox = statusAtCommand.size();
                const int opens = simpager::openCount();
                reconnected = WaitUntil([&] { return simpager::openCount() >= opens + c.reopensInTheBox; }, LongDeadline);
                // Asked at once, or not even by the first after-connect shot.
                const int shotsBefore = shots.Ticks();
                EXPECT_TRUE(WaitUntil([&] { return statusAtCommand.size() > commandsBeforeTheBox ||
                                                   shots.Ticks() > shotsBefore; },
                                      LongDeadline));
                askedInTheBox = statusAtCommand.size() - commandsBeforeTheBox;
            }
            --depth;
        });
        testing::internal::CaptureStderr();
        c.click(f);
        // The user has clicked OK; the pager still says nothing.
        const int opens = simpager::openCount();
        const bool triedAgain =
            WaitUntil([&] { return simpager::openCount() >= opens + c.reopensAfter; }, LongDeadline);
        const std::string logged = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(reconnected);
        EXPECT_EQ(askedInTheBox > 0, c.askedInTheBox) << askedInTheBox;
        EXPECT_TRUE(triedAgain);
        EXPECT_EQ(deepest, 1) << "a box opened inside another";
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
        // Every failure of a reopening is told on the error output instead.
        size_t told = 0;
        for (size_t at = logged.find("Fehler: "); at != std::string::npos; at = logged.find("Fehler: ", at + 1))
            ++told;
        EXPECT_GE(told, c.told) << logged;
        EXPECT_FALSE(f.WxRichTextRX->GetValue().Contains(wxString::FromUTF8(TransferFailed)));
        EXPECT_FALSE(f.WxRichTextRX->GetValue().Contains(PagerSilent));
        // A reopened pager that has not answered is not called connected.
        ASSERT_GT(statusAtCommand.size(), commandsBeforeTheBox + c.reopensAfter);
        for (size_t i = commandsBeforeTheBox; i < statusAtCommand.size(); ++i)
            EXPECT_EQ(statusAtCommand[i], "nicht verbunden") << "command " << i;
        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
        StartAgain();
    }
}

// Once its one box is closed, the outage never keeps the user from ending the
// program: a close, sent as the desktop sends it, ends it at any moment, no
// box comes up in its way, and nothing reaches the pager after the request
// that is in flight when the close comes.
TEST_F(ClosingWindow, DuringAnOutageACloseEndsTheProgram)
{
    enum class Moment { RightAfterTheBox, WaitingToReopen, RequestInFlight, AfterConnectShot };
    for (Moment moment : {Moment::RightAfterTheBox, Moment::WaitingToReopen, Moment::RequestInFlight,
                          Moment::AfterConnectShot}) {
        SCOPED_TRACE(static_cast<int>(moment));
        RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
        StopReopenClock();
        static ClosingWindow* self;
        self = this;
        simpager::setSilent(true);
        if (moment == Moment::RightAfterTheBox)
            Boxes::WhileOpen([this] { SendClose(); });
        Check(f.WxCheckBoxBatteriespannung, true);
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        Boxes::WhileOpen(nullptr);

        // Bound to the window, so that they go with it.
        int searchTicks = 0;
        f.Bind(wxEVT_TIMER, [&](wxTimerEvent& tick) { ++searchTicks; tick.Skip(); }, f.DeviceSearchTimer->GetId());
        // The first shot of the try's connection. On a busy machine the shot
        // that swaps back the sections of the connection before may come
        // first; the close then would wait behind the try itself.
        if (moment == Moment::AfterConnectShot)
            f.Bind(
                wxEVT_TIMER,
                [this](wxTimerEvent& shot) {
                    if (StartupPending == 1)
                        SendClose();
                    shot.Skip();
                },
                f.AfterConnectTimer->GetId());
        switch (moment) {
        case Moment::RightAfterTheBox:
            break;
        case Moment::WaitingToReopen: {
            // The clock stands still: the search keeps off the silent pager.
            const int opens = simpager::openCount();
            ASSERT_TRUE(WaitUntil([&] { return searchTicks >= 3; }, LongDeadline));
            EXPECT_EQ(simpager::openCount(), opens);
            SendClose();
            break;
        }
        case Moment::RequestInFlight:
            simpager::setCommandHook([](const std::string& command) {
                if (command == ">@")
                    self->SendClose();
            });
            AdvanceReopenClock(ReopenBackoff::FirstWait);
            break;
        case Moment::AfterConnectShot:
            AdvanceReopenClock(ReopenBackoff::FirstWait);
            break;
        }
        ASSERT_TRUE(WaitUntil([this] { return closed; }, LongDeadline)) << "the moment never came";
        ExpectEndedCleanly();
        EXPECT_EQ(Boxes::Shown().size(), 1u) << "a box came up in the way of the close";
        StartAgain();
    }
}

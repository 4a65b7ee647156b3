// The settings that act on the pager as soon as the user changes a box or the
// buzzer choice: what each change sends, what it keeps in the model and the
// boxes, and what the user sees when the pager does not take it.
#include "Harness.h"

#include "../app/StartupOption.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/Link.h"
#include "../pager/SettingCommands.h"
#include "simpager.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";
// This message is expected when a poll write fails. A failed command write gives TransferFailed
// instead.
const char* const PagerSilent =
    "Der zuletzt angeschlossene Pager antwortet nicht. Es wird versucht eine neue Verbindung aufzubauen.";

using Box = wxCheckBox* RavenikFrm::*;
using Commands = std::vector<std::string>;

// The group-mode and "auto Update" boxes are never shown, so no user can click
// them; their handlers are reached by handing the box's own event to the
// window directly, as a click would.
void DeliverToHiddenBox(wxCheckBox* box, bool checked)
{
    // A shown box has to be driven through Check, which acts as a user would.
    EXPECT_FALSE(box->IsShown()) << box->GetName() << " is shown: use Check";
    box->SetValue(checked);
    // The event carries the box's id, the box itself and the checked state as 1 or 0. Processing
    // it on the box's handler reaches the window's handler for that box, as a click would.
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// rfind with position 0 looks for the prefix only at the start, so this is a starts-with test.
bool IsSettingCommand(const std::string& command)
{
    for (const char* prefix : {">Setze Debug:", ">Setze E_Vibration:", ">Setze Konfiguration:",
                               ">Setze Modus_Fernloeschung:"})
        if (command.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// One change the user makes, and the one command it must send.
struct Change {
    // make acts on whatever window Play has connected.
    std::function<void(RavenikFrm&)> make;
    // This is the whole command expected, compared exactly.
    const char* command;
};

Change Tick(Box box, bool checked, const char* command)
{
    // The pointer to a member names the box before any window exists. f.*box picks it from the
    // window the lambda is given.
    return {[box, checked](RavenikFrm& f) { Check(f.*box, checked); }, command};
}

Change Pick(int buzzerItem, const char* command)
{
    return {[buzzerItem](RavenikFrm& f) { Choose(f.WxChoiceSummer, buzzerItem); }, command};
}

// The model and settings of a pager as it is connected, and the changes then
// made on it in turn.
struct Sequence {
    const char* model;
    // Runs before Connect, so the after-connect read loads these values into the window.
    std::function<void(simpager::Pager&)> pagerHolds;
    std::vector<Change> changes;
};

// A window connected to the simulated pager, after the first after-connect
// shot has read the pager's settings into it.
class SingleSettingWindow : public ConnectedWindow
{
protected:
    // Records the commands sent so far, so Sent() leaves out everything the connection itself
    // sent.
    RavenikFrm& Connect(const char* model)
    {
        RavenikFrm& f = ConnectedWindow::Connect(model);
        seen = CommandsSoFar();
        return f;
    }

    // The commands that reached the pager since the last look.
    Commands Sent()
    {
        // For example, with seen at 10 and 12 commands in all, the call returns commands 10 and 11
        // and moves seen to 12.
        const std::vector<std::string>& all = simpager::commands();
        Commands fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }

    void ExpectOneErrorBox(const char* message)
    {
        // This is an ASSERT so that Shown()[0] is never read when no box was shown.
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(message));
        EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
    }

    // Closes the window and sets the fixture up again, so the next case starts with a new window
    // and a fresh simulated pager.
    void Reopen()
    {
        CloseWindow();
        SetUp();
    }

    // Connects to a pager that holds what the sequence gives it, makes each
    // change in turn and expects exactly its command; `afterEach` checks
    // that the model holds what the pager took. No box may show.
    void Play(const Sequence& sequence, const std::function<void()>& afterEach)
    {
        SCOPED_TRACE(sequence.model);
        sequence.pagerHolds(simpager::pager());
        RavenikFrm& f = Connect(sequence.model);
        for (const Change& change : sequence.changes) {
            SCOPED_TRACE(change.command);
            change.make(f);
            // Each change sends exactly one command, with no extra queries.
            EXPECT_EQ(Sent(), Commands{change.command});
            // afterEach compares the model with what the simulated pager holds after the command.
            afterEach();
        }
        EXPECT_TRUE(Boxes::Shown().empty());
        Reopen();
    }

    size_t seen = 0;
};

} // namespace

// Choice 0 clears bit 3 and sets bit 1. Choice 1 does the reverse. Choice 2 or no selection clears
// both, and every other bit is kept. For example, 0x0D with choice 0 clears 0x08 to give 0x05,
// then sets 0x02 to give 0x07.
TEST(SingleSettingValues, BuzzerChoiceReplacesOnlyTheBuzzerBits)
{
    struct Case {
        unsigned char flags;
        int selection;
        unsigned char result;
    } cases[] = {
        {0xFF, 0, 0xF7}, {0xFF, 1, 0xFD}, {0xFF, 2, 0xF5},
        {0x0A, -1, 0x00},  // no selection switches the buzzer off
        {0x05, 1, 0x0D}, {0x0D, 0, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " item " << c.selection);
        EXPECT_EQ(WithBuzzerChoice(c.flags, c.selection), c.result);
    }
}

TEST_F(SingleSettingWindow, SettingsReadFromThePagerAreNotSentBack)
{
    // Each setting is non-zero, so loading it changes the controls, as the asserts confirm.
    simpager::pager().debug = 1;
    simpager::pager().signal = 15;
    simpager::pager().config = 7;
    simpager::pager().remoteDeleteMode = 6;
    RavenikFrm& f = Connect("KX-R4 V2.0");
    ASSERT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());
    // The value 15 has both buzzer bits set, and the loud buzzer, item 0, wins.
    ASSERT_EQ(f.WxChoiceSummer->GetSelection(), 0);
    // Mode 6 is binary 110: bit 1 checks receive, and bit 2 is the hidden bit.
    ASSERT_TRUE(f.WxCheckBoxFLEmpfangen->GetValue());
    // The list covers every command since the connection began. Loading a value into a control
    // sends none of them.
    for (const std::string& command : simpager::commands())
        EXPECT_FALSE(IsSettingCommand(command)) << command;
}

TEST_F(SingleSettingWindow, BatteryDisplaySendsOneOfTwoFixedTexts)
{
    RavenikFrm& f = Connect("Pager V1.1");
    Check(f.WxCheckBoxBatteriespannung, true);
    // The pager stores these values as 1 and 0.
    EXPECT_EQ(Sent(), Commands{">Setze Debug:001"});
    EXPECT_EQ(simpager::pager().debug, 1);
    Check(f.WxCheckBoxBatteriespannung, false);
    EXPECT_EQ(Sent(), Commands{">Setze Debug:000"});
    EXPECT_EQ(simpager::pager().debug, 0);
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(SingleSettingWindow, SignalChangesSendTheWholeByte)
{
    // The byte is sent as three decimal digits. On the first sequence, starting from 0, the buzzer
    // adds 2, the LEDs add 4 and vibration adds 1, giving 002, 006 and 007. Unchecking then
    // subtracts those bits again.
    const Sequence sequences[] = {
        {"Pager V1.1", [](simpager::Pager& p) { p.signal = 0; },
         {Tick(&RavenikFrm::WxCheckBoxSummer, true, ">Setze E_Vibration:002"),
          Tick(&RavenikFrm::WxCheckBoxLEDS, true, ">Setze E_Vibration:006"),
          Tick(&RavenikFrm::WxCheckBoxVibrationsmotor, true, ">Setze E_Vibration:007"),
          Tick(&RavenikFrm::WxCheckBoxSummer, false, ">Setze E_Vibration:005"),
          Tick(&RavenikFrm::WxCheckBoxVibrationsmotor, false, ">Setze E_Vibration:004")}},
        // Bit 3 (quiet buzzer) has no box on this model, yet it stays set.
        {"Pager V1.1", [](simpager::Pager& p) { p.signal = 8; },
         {Tick(&RavenikFrm::WxCheckBoxLEDS, true, ">Setze E_Vibration:012"),
          Tick(&RavenikFrm::WxCheckBoxSummer, true, ">Setze E_Vibration:014"),
          Tick(&RavenikFrm::WxCheckBoxLEDS, false, ">Setze E_Vibration:010")}},
        // No buzzer control at all on this model: both buzzer bits are kept.
        {"KX-L3 V2.1", [](simpager::Pager& p) { p.signal = 10; },
         {Tick(&RavenikFrm::WxCheckBoxVibrationsmotor, true, ">Setze E_Vibration:011")}},
        // Bits above the four known ones come back as the pager gave them.
        {"Pager V1.3", [](simpager::Pager& p) { p.signal = 240; },
         {Tick(&RavenikFrm::WxCheckBoxVibrationsmotor, true, ">Setze E_Vibration:241")}},
        {"KX-R4 V2.0", [](simpager::Pager& p) { p.signal = 7; },
         {Pick(1, ">Setze E_Vibration:013"), Pick(2, ">Setze E_Vibration:005"), Pick(0, ">Setze E_Vibration:007")}},
        {"KX-R4 V2.1", [](simpager::Pager& p) { p.signal = 12; },
         {Pick(0, ">Setze E_Vibration:006"), Pick(1, ">Setze E_Vibration:012")}},
    };
    for (const Sequence& s : sequences)
        Play(s, [] { EXPECT_EQ(SignalFlags, simpager::pager().signal); });
}

TEST_F(SingleSettingWindow, ConfigurationValueIsRebuiltFromTheThreeBoxes)
{
    // Ladeempfang is bit 0, Anbleiben is bit 1 and group mode is bit 2. Starting from 5: Anbleiben
    // on gives 7, off gives 5 again, and Ladeempfang off gives 4.
    const Sequence sequences[] = {
        {"Pager V1.3", [](simpager::Pager& p) { p.config = 5; },
         {Tick(&RavenikFrm::WxCheckBoxAnbleiben, true, ">Setze Konfiguration:7"),
          Tick(&RavenikFrm::WxCheckBoxAnbleiben, false, ">Setze Konfiguration:5"),
          Tick(&RavenikFrm::WxCheckBoxLadeEmpfang, false, ">Setze Konfiguration:4"),
          {[](RavenikFrm& f) { DeliverToHiddenBox(f.WxCheckBoxGruppenmodus, false); }, ">Setze Konfiguration:0"},
          {[](RavenikFrm& f) { DeliverToHiddenBox(f.WxCheckBoxGruppenmodus, true); }, ">Setze Konfiguration:4"}}},
        // "nach dem Laden an bleiben" is hidden on this model but counts with
        // the check mark the pager reported.
        {"Pager V1.1", [](simpager::Pager& p) { p.config = 2; },
         {Tick(&RavenikFrm::WxCheckBoxLadeEmpfang, true, ">Setze Konfiguration:3")}},
    };
    for (const Sequence& s : sequences) {
        // Reading the pager leaves ConfigFlags alone, so this value stays until the first change
        // is sent.
        ConfigFlags = 0xF0;  // whatever was sent before plays no part
        Play(s, [] { EXPECT_EQ(ConfigFlags, simpager::pager().config); });
    }
}

// Send is bit 0 and receive is bit 1. Clearing the last sub-box also unchecks remote deletion.
// Checking remote deletion checks both sub-boxes again and sends 3.
TEST_F(SingleSettingWindow, RemoteDeletionModeFollowsTheThreeBoxes)
{
    struct Step {
        Box box;
        bool checked;
        int mode;  // without the hidden bit
        bool deletion, send, receive, subBoxesShown;
    };
    const Step steps[] = {
        {&RavenikFrm::WxCheckBoxFLSenden, false, 2, true, false, true, true},
        {&RavenikFrm::WxCheckBoxFernloeschung, false, 0, false, false, true, false},  // check marks kept
        {&RavenikFrm::WxCheckBoxFernloeschung, true, 3, true, true, true, true},      // both on again
        {&RavenikFrm::WxCheckBoxFLEmpfangen, false, 1, true, true, false, true},
        {&RavenikFrm::WxCheckBoxFLEmpfangen, true, 3, true, true, true, true},
        {&RavenikFrm::WxCheckBoxFLSenden, false, 2, true, false, true, true},
        {&RavenikFrm::WxCheckBoxFLEmpfangen, false, 0, false, false, false, false},   // neither: all off
        {&RavenikFrm::WxCheckBoxFernloeschung, true, 3, true, true, true, true},
    };
    for (int bit2 : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "hidden bit " << bit2);
        // Gives mode 3 or 7, so the pager starts with send and receive on, with or without the
        // hidden bit.
        simpager::pager().remoteDeleteMode = 3 + 4 * bit2;
        RavenikFrm& f = Connect("KX-R4 V2.1");
        ASSERT_EQ(RemoteDeleteBit2, bit2);
        for (const Step& s : steps) {
            // The hidden bit rides along on every command. For example, with bit2 at 1 and mode 2,
            // the command ends in 6.
            const std::string command = ">Setze Modus_Fernloeschung:" + std::to_string(s.mode + 4 * bit2);
            SCOPED_TRACE(testing::Message() << (f.*s.box)->GetLabel() << " " << s.checked << ": " << command);
            Check(f.*s.box, s.checked);
            EXPECT_EQ(Sent(), Commands{command});
            EXPECT_EQ(f.WxCheckBoxFernloeschung->GetValue(), s.deletion);
            EXPECT_EQ(f.WxCheckBoxFLSenden->GetValue(), s.send);
            EXPECT_EQ(f.WxCheckBoxFLEmpfangen->GetValue(), s.receive);
            EXPECT_EQ(f.WxCheckBoxFLSenden->IsShown(), s.subBoxesShown);
            EXPECT_EQ(f.WxCheckBoxFLEmpfangen->IsShown(), s.subBoxesShown);
            EXPECT_EQ(RemoteDeleteBit2, bit2);
        }
        EXPECT_TRUE(Boxes::Shown().empty());
        Reopen();
    }
}

TEST_F(SingleSettingWindow, ReplyWithoutItsWordShowsTheBoxWhileTheLinkStays)
{
    // box tells whether a message box is expected. newStateKept checks that the change stays in
    // the window even though the pager did not confirm it.
    struct Case {
        const char* model;
        std::function<void(RavenikFrm&)> change;
        const char* command;
        const char* reply;
        bool box;
        std::function<bool(RavenikFrm&)> newStateKept;
    } cases[] = {
        {"Pager V1.3", [](RavenikFrm& f) { Check(f.WxCheckBoxAnbleiben, true); }, ">Setze Konfiguration:",
         "Setze Konfig:2 uebernommen", true,
         [](RavenikFrm& f) { return ConfigFlags == 2 && f.WxCheckBoxAnbleiben->GetValue(); }},
        // The configuration needs its own name, not "uebernommen".
        {"Pager V1.3", [](RavenikFrm& f) { Check(f.WxCheckBoxAnbleiben, true); }, ">Setze Konfiguration:",
         "Konfiguration gespeichert", false, [](RavenikFrm&) { return ConfigFlags == 2; }},
        {"Pager V1.1", [](RavenikFrm& f) { Check(f.WxCheckBoxLEDS, true); }, ">Setze E_Vibration:",
         "Setze E_Vibration:004 Uebernommen", true,  // the word is matched case for case
         [](RavenikFrm& f) { return SignalFlags == 4 && f.WxCheckBoxLEDS->GetValue(); }},
        {"Pager V1.1", [](RavenikFrm& f) { Check(f.WxCheckBoxBatteriespannung, true); }, ">Setze Debug:",
         "Setze Konfiguration", true, [](RavenikFrm& f) { return f.WxCheckBoxBatteriespannung->GetValue(); }},
        {"KX-R4 V2.1", [](RavenikFrm& f) { Choose(f.WxChoiceSummer, 1); }, ">Setze E_Vibration:", "", true,
         [](RavenikFrm& f) { return SignalFlags == 8 && f.WxChoiceSummer->GetSelection() == 1; }},
        {"KX-R4 V2.1", [](RavenikFrm& f) { Check(f.WxCheckBoxFernloeschung, false); },
         ">Setze Modus_Fernloeschung:", "Modus_Fernloeschung abgelehnt", true,
         [](RavenikFrm& f) { return !f.WxCheckBoxFernloeschung->GetValue() && !f.WxCheckBoxFLSenden->IsShown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " answered \"" << c.reply << "\"");
        RavenikFrm& f = Connect(c.model);
        // The bad reply answers only this one command.
        simpager::setReplyOnce(c.command, c.reply);
        c.change(f);
        const Commands sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].rfind(c.command, 0), 0u) << sent[0];
        if (c.box)
            ExpectOneErrorBox(TransferFailed);
        else
            EXPECT_TRUE(Boxes::Shown().empty());
        EXPECT_TRUE(c.newStateKept(f));
        EXPECT_NE(DeviceHandle, nullptr);
        // In every case the window still shows a connected link, and the device search stays off.
        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "Verbindung hergestellt");
        EXPECT_TRUE(f.WxCheckBoxBatteriespannung->IsEnabled());
        EXPECT_FALSE(f.DeviceSearchTimer->IsRunning());
        Reopen();
    }
}

TEST_F(SingleSettingWindow, FailedRequestKeepsTheNewStateInADisconnectedWindow)
{
    struct Case {
        const char* fault;
        std::function<void()> inject;
        const char* message;
    } cases[] = {
        {"command write fails", [] { simpager::failCommandWrites(1); }, TransferFailed},
        {"poll write fails", [] { simpager::failPollWrites(1); }, PagerSilent},
    };
    // Each fault makes the one change fail in a different step of the exchange, and each step
    // leads to its own message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RavenikFrm& f = Connect("Pager V1.1");
        ASSERT_EQ(SignalFlags, 0);
        c.inject();
        Check(f.WxCheckBoxVibrationsmotor, true);
        ExpectOneErrorBox(c.message);
        // The model and the box keep the change, but the box is disabled until the pager is found
        // again.
        EXPECT_EQ(SignalFlags, VibrationBit);
        EXPECT_TRUE(f.WxCheckBoxVibrationsmotor->GetValue());
        EXPECT_FALSE(f.WxCheckBoxVibrationsmotor->IsEnabled());
        EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
        EXPECT_EQ(DeviceHandle, nullptr);
        EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
        // The simulated pager never received the new value.
        EXPECT_EQ(simpager::pager().signal, 0);

        // The search finds the pager again, and its own value replaces the one
        // that never arrived.
        ASSERT_TRUE(WaitUntil([] { return DeviceHandle != nullptr && StartupPending == 0; }, LongDeadline));
        // The settings are read again on reconnection, and they bring back the pager's 0.
        EXPECT_EQ(SignalFlags, 0);
        EXPECT_FALSE(f.WxCheckBoxVibrationsmotor->GetValue());
        EXPECT_TRUE(f.WxCheckBoxVibrationsmotor->IsEnabled());
        Reopen();
    }
}

TEST_F(SingleSettingWindow, AfterTheBootloaderTheStillUsableControlsFailAtOnce)
{
    struct Case {
        const char* control;
        std::function<void(RavenikFrm&)> change;
        std::function<bool(RavenikFrm&)> newStateKept;
    } cases[] = {
        {"buzzer choice", [](RavenikFrm& f) { Choose(f.WxChoiceSummer, 1); },
         [](RavenikFrm& f) { return SignalFlags == 8 && f.WxChoiceSummer->GetSelection() == 1; }},
        {"aussenden", [](RavenikFrm& f) { Check(f.WxCheckBoxFLSenden, false); },
         [](RavenikFrm& f) { return !f.WxCheckBoxFLSenden->GetValue() && f.WxCheckBoxFLEmpfangen->GetValue(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // BootloaderOption is set before Connect, so the bootloader button is there to click.
        BootloaderOption = 1;
        // Starting with the loud buzzer and both deletion directions on means each change in the
        // table alters the value.
        simpager::pager().signal = 2;
        simpager::pager().remoteDeleteMode = 3;
        RavenikFrm& f = Connect("KX-R4 V2.0");
        Click(f.WxButtonBootloader);
        ASSERT_EQ(Sent(), Commands{">Bootloader"});
        // After the bootloader command, the window stops searching for the pager.
        ASSERT_FALSE(f.DeviceSearchTimer->IsRunning());

        c.change(f);
        EXPECT_TRUE(Sent().empty());  // nothing reaches a pager that is not open
        ExpectOneErrorBox(TransferFailed);
        EXPECT_TRUE(c.newStateKept(f));
        // The failed change starts the device search again.
        EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
        // Both controls are hidden after the failure.
        EXPECT_FALSE(f.WxChoiceSummer->IsShown());
        EXPECT_FALSE(f.WxCheckBoxFLSenden->IsShown());
        Reopen();
    }
}

TEST_F(SingleSettingWindow, AutoUpdateDecidesWhetherTheNextConnectionReadsTheSettings)
{
    simpager::pager().pagerName = "Theke";
    RavenikFrm& f = Connect("KX-R4 V2.1");
    ASSERT_EQ(PagerName, "Theke");

    // The name changes while the pager is unplugged. The wait lasts until the reconnection,
    // including its after-connect work, has finished.
    auto reconnectWithName = [&](const char* name) {
        simpager::unplug();
        ASSERT_TRUE(WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline));
        simpager::pager().pagerName = name;
        simpager::setAttached(true);
        ASSERT_TRUE(WaitUntil([] { return DeviceHandle != nullptr && StartupPending == 0; }, LongDeadline));
    };
    auto listQueries = [](const Commands& sent) {
        int n = 0;
        for (const std::string& command : sent)
            n += command.rfind(">List", 0) == 0;
        return n;
    };

    DeliverToHiddenBox(f.WxCheckBoxAutoUpdate, false);
    EXPECT_EQ(AutoUpdate, 0);
    // Toggling AutoUpdate only changes the model. It sends nothing to the pager.
    EXPECT_TRUE(Sent().empty());
    reconnectWithName("Kasse");
    EXPECT_EQ(listQueries(Sent()), 0);
    // With AutoUpdate off, the reconnection keeps the old name, "Theke", in both the model and the
    // edit box.
    EXPECT_EQ(PagerName, "Theke");
    EXPECT_EQ(f.WxEditPagername->GetValue(), "Theke");

    DeliverToHiddenBox(f.WxCheckBoxAutoUpdate, true);
    EXPECT_EQ(AutoUpdate, 1);
    EXPECT_TRUE(Sent().empty());
    reconnectWithName("Bar");
    EXPECT_EQ(listQueries(Sent()), 12);  // six queries at once, six on the first shot
    EXPECT_EQ(PagerName, "Bar");
    EXPECT_TRUE(Boxes::Shown().empty());
}

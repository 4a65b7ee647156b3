/*
 * Runs the window tests under a wx application without a desktop. A modal dialog hook records each
 * message box and answers it from preset answers without showing it, and the program's file
 * chooser is swapped for a function that returns a preset path. Both call a shared WhileOpen
 * action, so a test can act while a handler waits on a box or dialog. The click helpers deliver
 * events only to controls the user could reach, and WaitUntil keeps the event loop running until a
 * condition holds or a deadline passes. SetUp resets the simulated pager, the models, the reopen
 * clock and the Boxes state before each test, and Connect opens a window and waits until its
 * startup has ended.
 */
#include "Harness.h"

#include "../app/StartupOption.h"
#include "../files/FileChoice.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "../pager/LearnMode.h"
#include "../pager/Link.h"
#include "../pager/Reopen.h"
#include "simpager.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace {

std::vector<RecordedBox> shownBoxes;
int questionAnswer = wxID_NO;
wxString fileDialogAnswer;
std::vector<const wxFileDialog*> askedFileDialogs;
std::vector<const wxFileDialog*> shownFileDialogs;
// Runs while a box or file answer is pending, before the handler gets its answer, so a test can
// close the window at that moment; it stays set until Clear or another WhileOpen call replaces it.
std::function<void()> whileOpen;

class AnsweringHook : public wxModalDialogHook
{
protected:
    // Every branch returns an answer rather than wxID_NONE, so no dialog is actually shown and
    // nothing waits for input.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            shownBoxes.push_back({box->GetMessage(), box->GetCaption()});
            if (whileOpen)
                whileOpen();
            // A yes/no question gets questionAnswer, which Clear sets to wxID_NO; any other box is
            // answered OK.
            return (box->GetMessageDialogStyle() & wxYES_NO) ? questionAnswer : wxID_OK;
        }
        // The handlers ask ChooseFile, which the tests answer: a file dialog
        // that gets here is shown by the program's own chooser, and is cancelled.
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            shownFileDialogs.push_back(files);
            return wxID_CANCEL;
        }
        // Any other kind of dialog fails the test and is cancelled.
        ADD_FAILURE() << "an unexpected modal dialog was shown: " << dialog->GetTitle();
        return wxID_CANCEL;
    }
};

// Answers the file handlers as the user would through the dialog they show.
wxString AnswerFileDialog(wxFileDialog& dialog)
{
    askedFileDialogs.push_back(&dialog);
    if (whileOpen)
        whileOpen();
    return fileDialogAnswer;
}

AnsweringHook hook;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assert in " << func << ": " << cond << " " << msg;
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// A hidden or disabled control fails the test and gets no event, so a test cannot press what the
// user could not reach.
bool Usable(wxWindow* control)
{
    if (!control->IsEnabled() || !control->IsShown()) {
        ADD_FAILURE() << "the user cannot reach " << control->GetName() << " (hidden or disabled)";
        return false;
    }
    return true;
}

void Deliver(wxWindow* control, wxEventType type, int value)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    // Processed at once: the window's handler runs to its end, with any yields inside it, before
    // the helper returns.
    control->GetEventHandler()->ProcessEvent(event);
}

} // namespace

namespace Boxes {
const std::vector<RecordedBox>& Shown() { return shownBoxes; }
void Clear()
{
    shownBoxes.clear();
    questionAnswer = wxID_NO;
    fileDialogAnswer.clear();
    askedFileDialogs.clear();
    shownFileDialogs.clear();
    whileOpen = nullptr;
}
void AnswerQuestionsWith(int answer) { questionAnswer = answer; }
void AnswerFileDialogsWith(const wxString& path) { fileDialogAnswer = path; }
const std::vector<const wxFileDialog*>& AskedFileDialogs() { return askedFileDialogs; }
const std::vector<const wxFileDialog*>& ShownFileDialogs() { return shownFileDialogs; }
void WhileOpen(std::function<void()> action) { whileOpen = std::move(action); }
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is checked before each pass. Yield(true) skips quietly when a yield is already
    // running, so this can be called from inside a handler's wait. For example, a condition that
    // never holds with 300 ms keeps the loop running for about 300 ms and then returns false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    return true;
}

namespace {
RavenikFrm* afterFrame = nullptr;
std::string afterCommand;
std::function<void()> afterAction;
}

void AfterCommand(RavenikFrm& frame, const std::string& command, std::function<void()> action)
{
    afterFrame = &frame;
    afterCommand = command;
    afterAction = std::move(action);
    // The hook runs inside the request, where no event may run: the action is
    // queued for the next wait.
    simpager::setCommandHook([](const std::string& sent) {
        // Only the first matching command fires, because clearing afterAction makes later sends of
        // the same command do nothing.
        if (sent != afterCommand || !afterAction)
            return;
        afterFrame->CallAfter(afterAction);
        afterAction = nullptr;
    });
}

void PlugInAgain()
{
    simpager::unplug();
    ASSERT_TRUE(WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline)) << "the unplugging went unnoticed";
    simpager::setAttached(true);
    // Waits in two steps, first for the unplugging to be seen and then for the search to connect
    // again, so the reconnect really goes through a lost handle.
    ASSERT_TRUE(WaitUntil([] { return Connected == 1; }, LongDeadline)) << "the pager was not found again";
}

void RunEventLoopFor(int milliseconds)
{
    WaitUntil([] { return false; }, milliseconds);
}

namespace {
ReopenBackoff::Millis stoppedClock = 0;
ReopenBackoff::Millis StoppedClock() { return stoppedClock; }
}

void StopReopenClock()
{
    // The reopen logic now sees time move only through AdvanceReopenClock; SetUp puts SteadyMillis
    // back.
    stoppedClock = SteadyMillis();
    ReopenClock = StoppedClock;
}

void AdvanceReopenClock(long long milliseconds) { stoppedClock += milliseconds; }

// The timer and its owner must outlive the watch, because the destructor unbinds from the owner.
TimerWatch::TimerWatch(wxTimer* timer, std::function<void()> beforeEachTick)
    : timer(timer), beforeEachTick(std::move(beforeEachTick))
{
    // Handlers bound at run time come before the window's event table.
    timer->GetOwner()->Bind(wxEVT_TIMER, &TimerWatch::OnTick, this, timer->GetId());
}

TimerWatch::~TimerWatch() { timer->GetOwner()->Unbind(wxEVT_TIMER, &TimerWatch::OnTick, this, timer->GetId()); }

void TimerWatch::OnTick(wxTimerEvent& event)
{
    ++ticks;
    if (beforeEachTick)
        beforeEachTick();
    event.Skip();  // on to the window's own handler
}

void Tick(wxTimer* timer, int count)
{
    // Ticks are delivered at once, without the timer running: Tick(timer, 110) runs the handler
    // 110 times, whatever the interval.
    for (int i = 0; i < count; ++i) {
        wxTimerEvent tick(*timer);
        timer->GetOwner()->ProcessEvent(tick);
    }
}

void Click(wxButton* button)
{
    if (Usable(button))
        Deliver(button, wxEVT_BUTTON, 0);
}

void Check(wxCheckBox* box, bool checked)
{
    if (!Usable(box))
        return;
    // The value is set first so that the handler reads the new state, and SetValue sends no event
    // of its own, so Deliver sends one.
    box->SetValue(checked);
    Deliver(box, wxEVT_CHECKBOX, checked ? 1 : 0);
}

void Choose(wxChoice* choice, int index)
{
    if (!Usable(choice))
        return;
    choice->SetSelection(index);
    Deliver(choice, wxEVT_CHOICE, index);
}

void Select(wxRadioButton* radio)
{
    if (!Usable(radio))
        return;
    radio->SetValue(true);
    Deliver(radio, wxEVT_RADIOBUTTON, 1);
}

void Type(wxTextCtrl* edit, const wxString& text)
{
    if (!Usable(edit))
        return;
    edit->SetInsertionPointEnd();
    edit->WriteText(text);
}

std::string SaveThroughTheWindow(RavenikFrm& frame)
{
    char folder[] = "/tmp/saved-XXXXXX";
    // If saving fails, the file is missing, the stream reads nothing and an empty string comes
    // back; the folder is removed either way.
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no folder to save into";
        return std::string();
    }
    const std::string path = std::string(folder) + "/gespeichert.pag";
    Boxes::AnswerFileDialogsWith(path);
    Click(frame.WxButtonSpeichern);
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return saved;
}

void WindowTest::SetUp()
{
    simpager::reset();
    ResetConfigurationModel();
    ResetLinkState();
    ReopenClock = SteadyMillis;
    ResetLearnMode();
    ResetWaits();
    BootloaderOption = 0;
    Boxes::Clear();
}

RavenikFrm& WindowTest::Open()
{
    frame = new RavenikFrm(nullptr);
    frame->Show(true);
    return *frame;
}

void WindowTest::CloseWindow()
{
    // Does nothing once frame is null, which lets TearDown follow a test that already gave up the
    // window.
    if (!frame)
        return;
    frame->Close();
    frame = nullptr;
    wxTheApp->ProcessPendingEvents();
}

void WindowTest::TearDown()
{
    CloseWindow();
    ResetLinkState();
}

RavenikFrm& ConnectedWindow::Connect(const char* model)
{
    simpager::pager().modelText = model;
    Open();
    // Replies and boxes left from the startup reading are cleared, so a test counts only its own.
    EXPECT_TRUE(WaitUntil([] { return StartupPending == 0; }, LongDeadline));
    simpager::clearReplies();
    Boxes::Clear();
    return *frame;
}

size_t ConnectedWindow::CommandsSoFar() const { return simpager::commands().size(); }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No desktop session under Xvfb: keep GTK from looking for one.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // Set before wxEntryStart, which starts GTK.
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start the wx application (is there a display?)\n");
        return 2;
    }
    // Installed after the start, so that wx asserts inside tests become test failures rather than
    // dialogs.
    wxSetAssertHandler(FailOnAssert);
    // A read that would hang on the real pager fails the test that made it.
    simpager::setMisuseHandler([](const char* message) { ADD_FAILURE() << message; });
    // wx's own log messages go to the test output: a log window would wait
    // for a click that never comes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The hook and ChooseFile are both in place before the first test and stay for all of them.
    hook.Register();
    ChooseFile = AnswerFileDialog;
    const int result = RUN_ALL_TESTS();
    hook.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

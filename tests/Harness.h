// What every window test shares: a wx application without a main loop of its
// own, asserts that fail the test, modal boxes answered and recorded, user
// input delivered as events, and waiting on conditions with a deadline.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/wx.h>

class RavenikFrm;
class wxFileDialog;

struct RecordedBox {
    wxString message;
    wxString caption;
};

// Every modal box the program shows, and every file it asks the user for,
// goes through here.
namespace Boxes {
const std::vector<RecordedBox>& Shown();
void Clear();
// What questions with Yes and No are answered with: wxID_YES or wxID_NO
// (the default, also after Clear).
void AnswerQuestionsWith(int answer);
// The path that the next file choices answer with; empty answers "Cancel".
// No GTK chooser is shown: the answer replaces the program's ChooseFile.
void AnswerFileDialogsWith(const wxString& path);
// The dialogs the file handlers asked ChooseFile with, in order.
const std::vector<const wxFileDialog*>& AskedFileDialogs();
// File dialogs that were really shown modally (each answered "Cancel").
const std::vector<const wxFileDialog*>& ShownFileDialogs();
// Runs while a box or a file dialog is open (a file dialog just before it is
// answered), as the nested event loop would let things happen.
void WhileOpen(std::function<void()> action);
}

// Runs `action` once, in the first wait for events after the pager has
// answered `command`: in a bulk transfer, the yield before its next request.
void AfterCommand(RavenikFrm& frame, const std::string& command, std::function<void()> action);

// Runs the event loop until the condition holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds);

// Unplugs the pager and plugs it in again. On return the watchdog has noticed,
// the device search has connected it again, and that connection's first
// after-connect shot is still to come.
void PlugInAgain();
// Lets timers and pending events run for a while.
void RunEventLoopFor(int milliseconds);

// The deadline for anything the program does by itself: far above its own
// longest wait (3 s for a reply) and the 11 s of learn mode, so that only a
// program that never gets there runs into it, however busy the machine is.
constexpr int LongDeadline = 60000;

// The clock by which the device search waits before it opens a pager again
// that stopped answering: from this call on it stands still until the test
// moves it. Each test starts with the steady clock again.
void StopReopenClock();
void AdvanceReopenClock(long long milliseconds);

// Sees each tick of one of the window's timers before the window's own
// handler does, for as long as it lives. Counting ticks measures time in the
// program's own steps rather than in milliseconds a loaded machine may not give.
class TimerWatch
{
public:
    explicit TimerWatch(wxTimer* timer, std::function<void()> beforeEachTick = nullptr);
    ~TimerWatch();
    TimerWatch(const TimerWatch&) = delete;
    TimerWatch& operator=(const TimerWatch&) = delete;
    int Ticks() const { return ticks; }

private:
    void OnTick(wxTimerEvent& event);
    wxTimer* timer;
    std::function<void()> beforeEachTick;
    int ticks = 0;
};

// Ticks of a timer delivered one by one, without the event loop: the test
// decides exactly what lies on the input between two ticks.
void Tick(wxTimer* timer, int count = 1);

// The user's own input. Each fails the test when the control could not take
// it (hidden or disabled), since a user could not have done it either.
void Click(wxButton* button);
void Check(wxCheckBox* box, bool checked);
void Choose(wxChoice* choice, int index);
void Select(wxRadioButton* radio);
// Typing or pasting into an edit at its end.
void Type(wxTextCtrl* edit, const wxString& text);

// Clicks "Speichern unter", answers its dialog with a file in a fresh folder
// and gives what was saved there (empty when nothing was).
std::string SaveThroughTheWindow(RavenikFrm& frame);

// A fresh window over a fresh model, link and simulated pager.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the window; configure the simulated pager before calling it.
    RavenikFrm& Open();
    void CloseWindow();

    RavenikFrm* frame = nullptr;
};

// A window connected to a pager of the given model, after its first shot,
// with the start-up's reply overrides and boxes forgotten.
class ConnectedWindow : public WindowTest
{
protected:
    RavenikFrm& Connect(const char* model);
    size_t CommandsSoFar() const;
};

#include "Waits.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <vector>

namespace {

int WaitsRunning = 0;
bool Closing = false;
wxWindow* ClosedDuringWait = nullptr;

// Held for the length of one wait; the last one to end destroys a window
// that was closed meanwhile.
class Wait
{
public:
    Wait() { ++WaitsRunning; }
    ~Wait()
    {
        if (--WaitsRunning == 0 && ClosedDuringWait) {
            wxWindow* window = ClosedDuringWait;
            ClosedDuringWait = nullptr;
            window->Destroy();
        }
    }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
};

// Runs a step with an event loop of its own as one wait.
bool Waiting(const std::function<void()>& step)
{
    if (Closing)
        return false;
    {
        Wait wait;
        step();
    }
    return !Closing;
}

// Keeps every timer tick from being handled while it lives. A repeating
// timer ticks again within its period. A one-shot timer would not: it is
// started again for a moment after, so that Stop() still cancels it; not when
// the window is closing by then, since its close stopped every timer.
class TimerTicksHeld : public wxEventFilter
{
public:
    TimerTicksHeld() { wxEvtHandler::AddFilter(this); }
    ~TimerTicksHeld() override
    {
        wxEvtHandler::RemoveFilter(this);
        if (Closing)
            return;
        for (wxTimer* timer : oneShots)
            if (!timer->IsRunning())
                timer->StartOnce(1);
    }
    TimerTicksHeld(const TimerTicksHeld&) = delete;
    TimerTicksHeld& operator=(const TimerTicksHeld&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_TIMER)
            return Event_Skip;
        wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
        if (timer.IsOneShot())
            oneShots.push_back(&timer);
        return Event_Processed;
    }

private:
    std::vector<wxTimer*> oneShots;
};

} // namespace

bool WindowClosing()
{
    return Closing;
}

bool WaitIn(const std::function<void()>& modalStep)
{
    // A close that the user gave while the program was blocked, in a request
    // waiting for its reply, is still queued. Under a modal step GTK would
    // drop it without a word and the window would stay; so it is taken
    // before the step opens. Only window events are taken here: clicks and
    // keys are left to the step's own loop, as before. GTK runs due timers in
    // this pass as well. Their handlers wait for the step's loop too: a box
    // that one of them opened here would get no click or key from GTK, and
    // the program would hang in front of it.
    return Waiting([] {
               if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
                   TimerTicksHeld ticks;
                   loop->YieldFor(wxEVT_CATEGORY_UI);
               }
           }) &&
           Waiting(modalStep);
}

bool GiveWay()
{
    return Waiting([] { wxYield(); });
}

void ShowMessageBox(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog box(parent, message, caption, wxOK);
    WaitIn([&] { box.ShowModal(); });
}

bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog box(parent, message, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    int answer = wxID_NO;
    return WaitIn([&] { answer = box.ShowModal(); }) && answer == wxID_YES;
}

void DestroyWhenNoWaitRuns(wxWindow& window)
{
    if (WaitsRunning == 0) {
        window.Destroy();
        return;
    }
    Closing = true;
    ClosedDuringWait = &window;
    window.Hide();
}

void ResetWaits()
{
    Closing = false;
    ClosedDuringWait = nullptr;
}

#include "Waits.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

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

} // namespace

bool WindowClosing()
{
    return Closing;
}

bool WaitIn(const std::function<void()>& modalStep)
{
    if (Closing)
        return false;
    {
        Wait wait;
        modalStep();
    }
    return !Closing;
}

bool GiveWay()
{
    return WaitIn([] { wxYield(); });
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

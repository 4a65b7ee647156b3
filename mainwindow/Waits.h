// Events run while a handler waits in the middle of its work: in the yield
// before each request of a bulk transfer, and in every modal box and file
// dialog. A close that comes in such a wait must not destroy the window under
// the handler that waits (wx deletes a destroyed window in the next yield or
// idle time), and nothing may reach the pager after it.
//
// Every such wait goes through the functions below. A close during a wait
// marks the window as closing and hides it; from then on no wait lets events
// run, so the window stays alive until the waiting handlers have returned,
// and it is destroyed as the last wait ends. A handler that comes back from a
// wait returns at once when the window is closing.
//
// GTK drops the desktop's close of the window while a box or file dialog is
// open: the box stays in front, and the user closes it first. A close given
// while a request held the program up is still queued when the failure's box
// would open; it is taken first, and the box does not open.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

// True from a close that came during a wait until the program ends.
bool WindowClosing();

// Lets pending events run (wxYield). False when the window is closing, before
// or after: the caller stops at once.
bool GiveWay();

// Runs a modal step with an event loop of its own (a file choice) as one
// wait. False, without running it, when the window is closing or a close was
// already waiting, and false when it was closed during the step: the caller
// stops at once.
bool WaitIn(const std::function<void()>& modalStep);

// A modal message box with an OK button, as one wait; not shown at all when
// the window is closing.
void ShowMessageBox(wxWindow* parent, const wxString& message, const wxString& caption);

// A modal question with the buttons Yes and No, as one wait. True only for
// Yes; not shown at all, and false, when the window is closing.
bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption);

// The close of the window: destroys it now, or, while a wait runs, marks it
// closing, hides it and destroys it when the last wait has ended.
void DestroyWhenNoWaitRuns(wxWindow& window);

// No window closing, as at program start.
void ResetWaits();

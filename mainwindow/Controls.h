#pragma once

#include <initializer_list>
#include <wx/window.h>

// Enables or shows controls in the order given; the order is what a reader of
// the window's state changes expects to find.
inline void EnableEach(std::initializer_list<wxWindow*> controls, bool enable)
{
    for (wxWindow* control : controls)
        control->Enable(enable);
}

inline void ShowEach(std::initializer_list<wxWindow*> controls, bool show)
{
    for (wxWindow* control : controls)
        control->Show(show);
}

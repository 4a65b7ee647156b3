/*
 * Declares the wx application; DECLARE_APP provides wxGetApp to other files.
 */
#pragma once

#include <wx/app.h>

class RavenikFrmApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};

DECLARE_APP(RavenikFrmApp)

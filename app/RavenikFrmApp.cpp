/*
 * Starts the program: OnInit reads the command line for the bootloader option, then creates and
 * shows the main window.
 */
#include "RavenikFrmApp.h"

#include "../mainwindow/RavenikFrm.h"
#include "StartupOption.h"

#include <vector>

bool RavenikFrmApp::OnInit()
{
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    if (IsBootloaderOption(argc, args.data()))
        BootloaderOption = 1;

    // The style leaves out the resize border and the maximize box, so the user cannot resize the
    // window.
    RavenikFrm* frame = new RavenikFrm(nullptr, 1, "Pelikon Ravenik", wxDefaultPosition, wxDefaultSize,
                                       wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int RavenikFrmApp::OnExit()
{
    return 0;
}

#pragma once

#include <wx/string.h>

// Set when the program was started with "-b": the "Bootloader" button shows.
extern int BootloaderOption;

// Only an exact "-b" as the first argument counts; nothing else is looked at.
bool IsBootloaderOption(int argc, const wxString* argv);

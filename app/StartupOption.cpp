/*
 * Holds the bootloader flag and the test of the first command-line argument.
 */
#include "StartupOption.h"

int BootloaderOption = 0;

bool IsBootloaderOption(int argc, const wxString* argv)
{
    const wxString first = argc > 1 ? argv[1] : wxString();
    return first == "-b";
}

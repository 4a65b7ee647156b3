// Writes the program icon as a PNG, for the desktop's icon theme, which wants
// PNG where the window takes the XPM. Run at build time, where there may be no
// display: only wxWidgets' base is started, never GTK.
//   icon_png OUTPUT.png
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

#include "ravenik.xpm"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "%s: wxWidgets did not start\n", argv[0]);
        return 1;
    }
    wxInitAllImageHandlers();
    wxImage icon(ravenik_xpm);
    if (!icon.IsOk() || !icon.SaveFile(argv[1], wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

// Windows-1252 at the boundary to wxWidgets. Every byte maps to one character
// and back; the five bytes that Windows-1252 leaves undefined map to the code
// points of the same number, so nothing from a file or the pager is lost.
// A character Windows-1252 cannot hold becomes '?'.
#pragma once

#include <string>
#include <wx/string.h>

wxString FromCp1252(const std::string& bytes);
std::string ToCp1252(const wxString& text);

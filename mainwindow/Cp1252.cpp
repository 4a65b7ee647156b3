/*
 * Maps each Windows-1252 byte to a code point and back through one shared 32-entry table for the
 * bytes 0x80 to 0x9F.
 */
#include "Cp1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the range is Latin-1.
const wchar_t HighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t CodePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

char ByteOf(wxUniChar ch)
{
    const wxUniChar::value_type cp = ch.GetValue();
    // Below 0x80 and from 0xA0 to 0xFF the byte and the code point are the same number; any other
    // character has to be found in the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // A linear search over the table's 32 entries: U+20AC, at index 0, becomes byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (static_cast<wxUniChar::value_type>(HighControlRange[i]) == cp)
            return static_cast<char>(0x80 + i);
    // Reached for any code point above 0xFF that is not in the table, and for 0x80 to 0x9F where
    // the table holds another value.
    return '?';
}

} // namespace

wxString FromCp1252(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes)
        text += wxUniChar(static_cast<wxUniChar::value_type>(CodePointOf(byte)));
    return text;
}

std::string ToCp1252(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        bytes += ByteOf(*it);
    return bytes;
}

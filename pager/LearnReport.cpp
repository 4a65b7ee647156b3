#include "LearnMode.h"
#include "Replies.h"

#include <cstring>

bool IsLearnReport(const char* text)
{
    return std::strstr(text, "empfangen") != nullptr && std::strstr(text, "Adresse:") != nullptr;
}

void ParseLearnReport(const char* text, unsigned char (&address)[5])
{
    std::memset(address, 0, sizeof address);
    const int colon = FirstColon(text);
    if (colon < 0)
        return;
    // CharAt gives NUL past the end, so a short report reads as empty fields.
    int position = colon + 2;
    for (unsigned char& byte : address) {
        char field[4] = {};
        int taken = 0;
        while (taken < 3 && static_cast<signed char>(CharAt(text, position + taken)) > 32) {
            field[taken] = CharAt(text, position + taken);
            ++taken;
        }
        byte = static_cast<unsigned char>(LeadingNumber(field));
        // Past the character that ended the field, or past the fourth one.
        position += taken + 1;
    }
}

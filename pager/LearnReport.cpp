/*
 * Recognizes the pager's unsolicited learn report, keeps at most one report that a request read
 * during learn mode until the learn tick takes it once, and parses a report's text into five
 * address bytes.
 */
#include "LearnMode.h"
#include "Link.h"
#include "Replies.h"

#include <cstring>

namespace {

char KeptReport[96];
bool ReportKept = false;

} // namespace

bool IsLearnReport(const char* text)
{
    return std::strstr(text, "empfangen") != nullptr && std::strstr(text, "Adresse:") != nullptr;
}

bool TakeLearnReport(const unsigned char* report, int count, char (&text)[96])
{
    if (count <= 0)
        return false;
    TakeReportText(report, count, text);
    return IsLearnReport(text);
}

void KeepIfLearnReport(const unsigned char* report, int count)
{
    // A report that is not a learn report leaves ReportKept false, so a later read may still fill
    // the slot.
    if (!ReportKept)
        ReportKept = TakeLearnReport(report, count, KeptReport);
}

bool TakeKeptLearnReport(char (&text)[96])
{
    if (!ReportKept)
        return false;
    std::memcpy(text, KeptReport, sizeof text);
    ReportKept = false;
    return true;
}

void ForgetKeptLearnReport()
{
    ReportKept = false;
    std::memset(KeptReport, 0, sizeof KeptReport);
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
        // The signed cast makes bytes from 0x80 up negative, so they end a field just as blanks
        // and control characters do.
        while (taken < 3 && static_cast<signed char>(CharAt(text, position + taken)) > 32) {
            field[taken] = CharAt(text, position + taken);
            ++taken;
        }
        byte = static_cast<unsigned char>(LeadingNumber(field));
        // Past the character that ended the field, or past the fourth one.
        position += taken + 1;
    }
}

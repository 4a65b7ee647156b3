// The repeater check after a connection, and setting the repeater's clock.
#include "../mainwindow/Controls.h"
#include "../mainwindow/RavenikFrm.h"
#include "Link.h"
#include "RepeaterReply.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <wx/utils.h>

std::time_t (*RepeaterCalendarClock)(std::time_t*) = std::time;

namespace {

struct RepeaterClockReading {
    std::time_t calendar = 0;
    std::tm local = {};
};
// Filled by TakeLocalTime; its local field gives the system time shown beside the repeater's.
RepeaterClockReading RepeaterClock;

void TakeLocalTime()
{
    RepeaterClock.calendar = RepeaterCalendarClock(nullptr);
    localtime_r(&RepeaterClock.calendar, &RepeaterClock.local);
}

wxString HoursMinutes(unsigned hours, unsigned minutes)
{
    return wxString::Format("%02u:%02u", hours, minutes);
}

} // namespace

void RavenikFrm::CheckRepeater()
{
    RepeaterTime repeater;
    bool showClock = false;

    std::strcpy(CommandBuffer, ">Setze Repeatertest:1");
    if (SendCommand(CommandBuffer)) {
        // Without "uebernommen" the repeater test was not accepted: the check only pauses 500 ms
        // and shows no clock.
        if (!std::strstr(ReplyBuffer, "uebernommen")) {
            wxMilliSleep(500);
        } else {
            bool failed = false;
            // The status is polled three times, with 100 ms after each good reply; any failed poll
            // spoils the check, and only the last reply is parsed.
            for (int i = 0; i < 3; ++i) {
                std::strcpy(CommandBuffer, ">Lese Repeaterstatus");
                if (SendCommand(CommandBuffer) && std::strstr(ReplyBuffer, "aktuell"))
                    wxMilliSleep(100);
                else
                    failed = true;
            }
            if (!failed && RepeaterTimeFromReply(ReplyBuffer, repeater)) {
                TakeLocalTime();
                showClock = true;
            }
        }
    }

    // When the repeater's time was read, the repeater panel takes the place of the data-handling
    // controls.
    if (showClock) {
        ShowEach({WxPanelRepeater, WxStaticTextRepeater, WxStaticTextRep, WxStaticTextRepL, WxStaticTextSys,
                  WxStaticTextSysL, WxButtonSysRep},
                 true);
        ShowEach({WxPanelDatenhandling, WxStaticText4, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc,
                  WxButtonPcPager, WxGaugeDaten},
                 false);
        WxStaticTextRep->SetLabel(HoursMinutes(repeater.hours, repeater.minutes));
        WxStaticTextSys->SetLabel(HoursMinutes(static_cast<unsigned>(RepeaterClock.local.tm_hour),
                                               static_cast<unsigned>(RepeaterClock.local.tm_min)));
    }

    // This runs on every path, so the data buttons and gauge end up enabled even where the
    // repeater panel hid them.
    EnableEach({WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager, WxGaugeDaten}, true);
}

void RavenikFrm::OnSetRepeaterClockClick(wxCommandEvent&)
{
    // The repeater expects month/day/year as the "C" locale writes "%x",
    // whatever locale the desktop runs in. The date is read from the clock
    // first, the time after it: at midnight the two may belong to two days.
    const std::time_t now = RepeaterCalendarClock(nullptr);
    std::tm today;
    localtime_r(&now, &today);
    char date[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the two-digit year from % 100.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", today.tm_mon + 1, today.tm_mday, today.tm_year % 100);

    TakeLocalTime();
    // The time goes as hours.minutes;seconds, then a blank and the date, for example "09.05;07"
    // followed by the date text.
    std::snprintf(CommandBuffer, sizeof CommandBuffer, ">Setze Repeateruhrzeit:%02u.%02u;%02u %s",
                  static_cast<unsigned>(RepeaterClock.local.tm_hour), static_cast<unsigned>(RepeaterClock.local.tm_min),
                  static_cast<unsigned>(RepeaterClock.local.tm_sec), date);
    // No reply word is checked for this command.
    SendCommand(CommandBuffer);
}

// "Pager -> PC": the stations, the group calls and the settings read from the
// pager into the model, then shown.
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "Link.h"
#include "Replies.h"
#include "StationReplies.h"
#include "Transfers.h"

#include <cstdio>
#include <cstring>

namespace {

// One record: its request, the progress step once the pager has answered,
// and the reply into the record. False when the request or the reply fails;
// `taken` tells whether the record changed all the same (a reply without its
// text empties the text).
template <typename Record, typename TakeFields>
bool ReadRecord(RavenikFrm& frame, TransferProgress& progress, const char* command, unsigned index, Record& record,
                int fieldCount, bool& taken, TakeFields takeFields)
{
    taken = false;
    std::snprintf(CommandBuffer, sizeof CommandBuffer, "%s%u", command, index);
    if (!frame.SendCommand(CommandBuffer))
        return false;
    progress.Step();
    const RecordReply reply = ParseRecordReply(ReplyBuffer, fieldCount);
    taken = reply.complete;
    if (!TakeRecordText(record.text, reply, MaxTextLength))
        return false;
    takeFields(reply.fields);
    return true;
}

} // namespace

void RavenikFrm::OnPagerToPcClick(wxCommandEvent&)
{
    if (TransferRunning())
        return;
    ReadConfigurationFromPager();
    // A call button learned while the run went on is the user's latest word:
    // it goes to its station once the reading is in.
    if (!WindowClosing())
        StoreAddressLearnedDuringTransfer();
}

void RavenikFrm::ReadConfigurationFromPager()
{
    PagerReading reading;
    TransferRun run(&reading);
    TransferProgress progress(WxGaugeDaten);
    bool failed = false;

    // Before each request the run gives way to the event loop; when the
    // window was closed meanwhile it ends there.
    for (unsigned i = 0; i < StationCount && !failed; ++i) {
        if (!GiveWay())
            return;
        StationRecord& station = StationTable[i];
        bool taken = false;
        failed = !ReadRecord(*this, progress, ">Lese:", i, station, 5, taken, [&](const unsigned char* fields) {
            std::memcpy(station.address, fields, sizeof station.address);
        });
        if (taken)
            reading.stationsTaken = i + 1;
    }

    // Group calls are read on after one fails; only the settings wait for all of them.
    if (!failed) {
        for (unsigned k = 0; k < GroupCallTableSize; ++k) {
            if (!GiveWay())
                return;
            GroupCallRecord& group = GroupCallTable[k];
            reading.groupCallFieldsTaken[k] =
                ReadRecord(*this, progress, ">Le-Kueche:", k, group, 2, reading.groupCallTextTaken[k],
                           [&](const unsigned char* fields) {
                               group.station = fields[0];
                               group.key = fields[1];
                           });
            if (!reading.groupCallFieldsTaken[k])
                failed = true;
        }
    }

    if (!failed) {
        for (SettingQuery query : {SettingQuery::RemoteDeleteMode, SettingQuery::Config, SettingQuery::RemoteDeleteText,
                                   SettingQuery::PagerName, SettingQuery::BatteryDisplay, SettingQuery::Signal}) {
            if (!GiveWay())
                return;
            if (!ReadSetting(query, reading)) {
                failed = true;
                break;
            }
            // The character that the signal value was checked by.
            if (query == SettingQuery::Signal)
                WxRichTextRX->AppendText(wxString::Format("v:%c", CharAt(ReplyBuffer, FirstColon(ReplyBuffer) + 3)));
        }
    }
    if (failed)
        ShowTransferError();
    if (WindowClosing())
        return;

    ShowReading(reading);
    progress.Reset();
}

// Learning a call button's address into a station, and clearing it.
#include "../mainwindow/Layout.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "LearnMode.h"
#include "Link.h"
#include "Replies.h"
#include "Transfers.h"

#include <cstring>

std::uint8_t LearnIndex = 0;
int LearnSeconds = 10;
int LearnTicks = 10;

namespace {

// Switches the pager's learn mode; true when it confirmed with `word`.
bool SetPagerLearnMode(RavenikFrm& frame, const char* command, const char* word)
{
    std::strcpy(CommandBuffer, command);
    return frame.SendCommand(CommandBuffer) && ContainsAll(ReplyBuffer, {"uebernommen", word});
}

void ShowNote(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(parent, wxGetTranslation(message), wxGetTranslation("Hinweis"));
}

// Index of the first station among those in use that has this address, or -1.
int StationWithAddress(const unsigned char (&address)[5])
{
    for (std::uint32_t i = 0; i < StationCount && i < static_cast<std::uint32_t>(StationTableSize); ++i)
        if (std::memcmp(StationTable[i].address, address, sizeof address) == 0)
            return static_cast<int>(i);
    return -1;
}

// A call button learned while a transfer ran, held until it has ended.
struct HeldAddress {
    bool held = false;
    int station = 0;
    unsigned char address[5] = {};
};
HeldAddress LearnedDuringTransfer;

} // namespace

void ResetLearnMode()
{
    LearnIndex = 0;
    LearnSeconds = 10;
    LearnTicks = 10;
    ForgetKeptLearnReport();
    LearnedDuringTransfer = HeldAddress();
}

void RavenikFrm::OnLearnClick(wxCommandEvent& event)
{
    // It takes every edit into the model, over records that a running
    // "Pager -> PC" has read or that "PC -> Pager" is sending.
    if (TransferRunning())
        return;
    ControlsToTables();
    const int row = RowOfLearnButton(event.GetId());
    if (row == 0)
        return;
    LearnIndex = static_cast<std::uint8_t>(BankBase() + row - 1);

    if (DeviceHandle == nullptr) {
        ShowNote(this, "Es ist kein Pager angeschlossen");
        return;
    }
    if (!SetPagerLearnMode(*this, ">Setze Lernmodus:1", "Lernmodus")) {
        ShowTransferError();
        return;
    }
    LearnTicks = 10;
    WxStaticTextZeit->Show(true);
    WxGaugeLernen->Show(true);
    WxGaugeLernen->SetValue(10);
    LearnTimer->Start(100, wxTIMER_CONTINUOUS);
}

void RavenikFrm::OnLearnTimer(wxTimerEvent&)
{
    auto endLearnMode = [this] {
        LearnTicks = 10;
        LearnSeconds = 10;
        ForgetKeptLearnReport();
        WxGaugeLernen->Show(false);
        WxStaticTextZeit->Show(false);
    };

    if (LearnTicks != 0) {
        --LearnTicks;
    } else {
        --LearnSeconds;
        LearnTicks = 10;
    }
    if (LearnSeconds == 0) {
        LearnTimer->Stop();
        if (!SetPagerLearnMode(*this, ">Setze Lernmodus:0", "Lernmodus : 0"))
            ShowTransferError();
        if (WindowClosing())
            return;
        ShowNote(this, "Die Einlernzeit ist abgelaufen. Es wurde kein Teilnehmer eingelernt");
        if (WindowClosing())
            return;
        endLearnMode();
        return;
    }
    WxGaugeLernen->SetValue(LearnSeconds);
    if (LearnTicks == 0 || DeviceHandle == nullptr)
        return;

    // A report that a request read from the input before this tick comes first,
    // as it would have on the device.
    if (!TakeKeptLearnReport(ReplyBuffer)) {
        const int count = hid_read(DeviceHandle, RxReport, ReportLength);
        if (!TakeLearnReport(RxReport, count, ReplyBuffer))
            return;
    }

    LearnTimer->Stop();
    unsigned char address[5];
    ParseLearnReport(ReplyBuffer, address);
    if (!SetPagerLearnMode(*this, ">Setze Lernmodus:0", "Lernmodus : 0"))
        ShowTransferError();
    if (WindowClosing())
        return;

    // A "Pager -> PC" that runs now would write the pager's record over the
    // address, or the address over a record it has read; "PC -> Pager" would
    // send it or not by the moment it came. It waits for the transfer's end,
    // and the duplicate test then sees what the transfer left.
    if (TransferRunning()) {
        LearnedDuringTransfer.held = true;
        LearnedDuringTransfer.station = LearnIndex;
        std::memcpy(LearnedDuringTransfer.address, address, sizeof address);
        endLearnMode();
        return;
    }
    const bool stored = StoreLearnedAddress(LearnIndex, address);
    if (WindowClosing())
        return;
    endLearnMode();
    // The user went on typing during the countdown, and may have switched
    // banks: only the learned address is shown, and only where its row is.
    if (stored)
        ShowCallButtonId(LearnIndex);
}

bool RavenikFrm::StoreLearnedAddress(int station, const unsigned char (&address)[5])
{
    const int duplicate = StationWithAddress(address);
    if (duplicate >= 0) {
        ShowNote(this, wxString::Format("Der Teilnehmer ist bereits an der Position %u eingetragen",
                                        static_cast<unsigned>(duplicate + 1)));
        return false;
    }
    std::memcpy(StationTable[station].address, address, sizeof address);
    return true;
}

void RavenikFrm::StoreAddressLearnedDuringTransfer()
{
    if (!LearnedDuringTransfer.held)
        return;
    const HeldAddress learned = LearnedDuringTransfer;
    LearnedDuringTransfer = HeldAddress();
    if (StoreLearnedAddress(learned.station, learned.address))
        ShowCallButtonId(learned.station);
}

void RavenikFrm::OnDeleteClick(wxCommandEvent& event)
{
    // As "Lernen": it takes every edit into the model.
    if (TransferRunning())
        return;
    ControlsToTables();
    const int row = RowOfDeleteButton(event.GetId());
    if (row == 0)
        return;
    const int station = BankBase() + row - 1;
    std::memset(StationTable[station].address, 0, sizeof StationTable[0].address);
    ShowCallButtonId(station);
}

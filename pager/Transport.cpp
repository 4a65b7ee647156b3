// One request to the pager and its reply, and what the window shows when the
// link is lost.
#include "../mainwindow/Controls.h"
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Lamp.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "LearnMode.h"
#include "Link.h"
#include "Reopen.h"

#include <wx/utils.h>

#include <cstdio>
#include <cstring>

namespace {

// Set while the transfer-error box is open.
bool TransferErrorBoxOpen = false;

void AppendLogLine(wxRichTextCtrl* log, const char* text)
{
    log->AppendText(FromCp1252(text));
    log->AppendText("\n");
}

} // namespace

int RavenikFrm::SendCommand(const char* text)
{
    // The device is closed and the window is going: nothing more is sent,
    // and no search starts again.
    if (WindowClosing())
        return 0;
    // A command that does not fit one report is never cut: sending part of a
    // text would store a wrong one in the pager. The link is fine, so it stays up.
    if (std::strlen(text) > MaxCommandLength)
        return 0;

    const bool deviceWasOpen = DeviceHandle != nullptr;
    // A read that fails tells of a pager that was unplugged; a pager that is
    // there but stuck only gives nothing. A write that fails may mean either,
    // and is taken for a stuck pager: if it was unplugged, the search finds
    // it unlisted and drops the wait.
    bool readFailed = false;
    bool ok = deviceWasOpen;
    if (ok) {
        Busy = 1;
        PrepareReport("Poll!");
        if (hid_write(DeviceHandle, TxReport, ReportLength) < 0) {
            hid_close(DeviceHandle);
            DeviceHandle = nullptr;
            LastPollSucceeded = 0;
            ok = false;
        }
    }
    if (ok) {
        PrepareReport(text);
        // Reports still pending belong to nobody; a sixth one is taken as the reply.
        for (int i = 0; i < 5; ++i) {
            const int count = hid_read(DeviceHandle, RxReport, ReportLength);
            if (count == 0)
                break;
            readFailed = readFailed || count < 0;
            // Except a call button pressed in learn mode: the learn tick must
            // still see it, and the pager does not send it again.
            if (LearnTimer->IsRunning())
                KeepIfLearnReport(RxReport, count);
            if (i < 4)
                wxMilliSleep(1);
        }

        AppendLogLine(WxRichTextTX, text);
        Refresh(true);
        Update();
        WxRichTextTX->ShowPosition(WxRichTextTX->GetLastPosition());

        ok = hid_write(DeviceHandle, TxReport, ReportLength) >= 0;
    }
    if (ok) {
        int count = 0;
        for (int i = 0; i < 1500; ++i) {
            count = hid_read(DeviceHandle, RxReport, ReportLength);
            if (count > 0)
                break;
            readFailed = readFailed || count < 0;
            wxMilliSleep(2);
        }
        if (count > 0) {
            TakeReportText(RxReport, count, ReplyBuffer);
            AppendLogLine(WxRichTextRX, ReplyBuffer);
            Refresh(true);
            Update();
            WxRichTextRX->ShowPosition(WxRichTextRX->GetLastPosition());
            Busy = 0;
            PagerAnswered();
            return 1;
        }
    }

    Busy = 0;
    if (DeviceHandle) {
        hid_close(DeviceHandle);
        DeviceHandle = nullptr;
    }
    // Opening the same pager again at once would block the window for
    // another reply wait, again and again.
    if (deviceWasOpen && !readFailed)
        PagerReopenBackoff.NoAnswer(ReopenClock());
    DisableSettingsAfterFailure();
    SetConnectionStatus(0);
    DeviceSearchTimer->Start(100);
    Connected = 0;
    return 0;
}

void RavenikFrm::PagerAnswered()
{
    PagerReopenBackoff.Clear();
    if (OutageTold) {
        OutageTold = 0;
        SetConnectionStatus(1);
    }
}

void RavenikFrm::DisableSettingsAfterFailure()
{
    WxCheckBoxBatteriespannung->Enable(false);
    WxCheckBoxFernloeschung->Enable(false);
    WxCheckBoxFLEmpfangen->Show(false);
    WxCheckBoxFLSenden->Show(false);
    WxCheckBoxSummer->Enable(false);
    WxChoiceSummer->Show(false);
    EnableEach({WxEditFernloeschtext, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS, WxCheckBoxLadeEmpfang,
                WxCheckBoxAnbleiben, WxEditPagername, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc,
                WxButtonPcPager, WxCheckBoxGruppenmodus},
               false);
    WxGaugeDaten->Enable(true);
}

void RavenikFrm::ShowTransferError()
{
    ShowTransferErrorBox(false);
}

void RavenikFrm::ShowTransferErrorUnlessTold()
{
    ShowTransferErrorBox(true);
}

void RavenikFrm::ShowTransferErrorBox(bool unlessTold)
{
    const wxString message =
        LastPollSucceeded == 1
            ? wxGetTranslation(wxString::FromUTF8("Die Datenübertragung ist fehlgeschlagen"))
            : wxGetTranslation("Der zuletzt angeschlossene Pager antwortet nicht. Es wird versucht eine neue "
                               "Verbindung aufzubauen.");
    const wxString caption = wxGetTranslation("Fehler");
    const bool told = unlessTold && OutageTold;
    // A failed request has closed the device: this box tells of the outage.
    if (DeviceHandle == nullptr)
        OutageTold = 1;
    // The box's own event loop lets the device search reconnect, and with a
    // pager that never answers each reconnection fails again: a box for each
    // would open inside the last one, without end. While one is open, and
    // for the program's own requests once the user knows, the failures are
    // told on the error output, where no window opens for them.
    if (TransferErrorBoxOpen || told) {
        std::fputs((caption + ": " + message + "\n").utf8_str(), stderr);
    } else {
        TransferErrorBoxOpen = true;
        ShowMessageBox(this, message, caption);
        TransferErrorBoxOpen = false;
    }
    LastPollSucceeded = 1;
}

void RavenikFrm::SetConnectionStatus(int state)
{
    if (state == 1) {
        WxRadioButtonVerbindung->SetLabel("Verbindung hergestellt");
        SetLamp(WxRadioButtonVerbindung, true);
        WxRadioButtonVerbindung->Enable(true);
    } else if (state == 0) {
        WxRadioButtonVerbindung->SetLabel("nicht verbunden");
        SetLamp(WxRadioButtonVerbindung, false);
        WxRadioButtonVerbindung->Enable(false);
    }
}

// Finding, opening, watching and closing the pager, and adapting the window
// to the model that answered.
#include "../mainwindow/Controls.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "Identify.h"
#include "Link.h"
#include "Reopen.h"
#include "Transfers.h"

#include <cstring>

namespace {

void Apply(wxWindow* control, Show state)
{
    if (state == Show::Untouched)
        return;
    control->Enable(state == Show::Shown);
    control->Show(state == Show::Shown);
}

void ShowOnly(wxWindow* control, Show state)
{
    if (state != Show::Untouched)
        control->Show(state == Show::Shown);
}

} // namespace

void RavenikFrm::OpenPager()
{
    hid_free_enumeration(DeviceList);
    DeviceList = hid_enumerate(PagerVendorId, PagerProductId);
    // A pager that is not listed was unplugged: the next one is opened at once.
    if (!DeviceList) {
        PagerReopenBackoff.Clear();
        return;
    }
    if (!PagerReopenBackoff.MayOpen(ReopenClock()))
        return;
    DeviceHandle = hid_open(PagerVendorId, PagerProductId, nullptr);
    if (!DeviceHandle) {
        Connected = 0;
        return;
    }
    hid_set_nonblocking(DeviceHandle, 1);
    Connected = 1;
    // The pager that stopped answering is not called connected until it answers.
    if (!OutageTold)
        SetConnectionStatus(1);
}

void RavenikFrm::IdentifyModel()
{
    std::strcpy(CommandBuffer, ">@");
    const bool answered = SendCommand(CommandBuffer);
    // No answer says nothing about the model. Taken for the smallest one, the
    // pager identified before would lose its upper stations and its longer
    // texts in a file saved or loaded before it answers again.
    if (!answered && ModelIdentified)
        return;
    ModelCode = answered ? ModelCodeFromReply(ReplyBuffer) : 0;
    ModelIdentified = ModelIdentified || answered;

    StationCount = 32;
    WxGaugeDaten->SetRange(48);

    const Capabilities& caps = CapabilitiesOf(ModelCode);
    MaxTextLength = caps.maxTextLength;
    if (caps.stationCount == 64) {
        StationCount = 64;
        WxGaugeDaten->SetRange(80);
    }
    Apply(WxCheckBoxLEDS, caps.leds);
    Apply(WxCheckBoxLadeEmpfang, caps.chargeReception);
    Apply(WxCheckBoxVibrationsmotor, caps.vibration);
    Apply(WxCheckBoxAnbleiben, caps.stayOn);
    Apply(WxCheckBoxGruppenmodus, caps.groupMode);
    ShowOnly(WxCheckBoxSummer, caps.buzzerCheckBox);
    ShowOnly(WxChoiceSummer, caps.buzzerChoice);
    ShowOnly(WxRadioButton33B48, caps.upperBanks);
    ShowOnly(WxRadioButton49B64, caps.upperBanks);
}

void RavenikFrm::OnDeviceSearchTimer(wxTimerEvent&)
{
    OpenPager();
    if (Connected == 0)
        return;

    EnableEach({WxCheckBoxBatteriespannung, WxCheckBoxFernloeschung, WxEditPagername, WxCheckBoxSummer, WxEditFernloeschtext, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS, WxCheckBoxLadeEmpfang},
              true);
    DeviceSearchTimer->Stop();

    EnableEach({WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager, WxGaugeDaten},
              true);
    StartupPending = 1;
    if (TransferRunning()) {
        // A transfer runs on from the model and the window as they were. The
        // reading would put the pager's texts and settings in their place, and
        // "PC -> Pager" would send those rather than what the user gave it;
        // identification could change the number of stations under the run.
        ConnectReadingHeld = 1;
    } else {
        IdentifyModel();
        ApplyTextLimits();
        ReadDirectSettings();
        if (WindowClosing())
            return;
    }
    AfterConnectTimer->Start(100, wxTIMER_ONE_SHOT);
}

void RavenikFrm::OnAfterConnectTimer(wxTimerEvent&)
{
    if (StartupPending == 1) {
        // The first shot waits for a running transfer to end, for the same
        // reason; the repeater clock would also hide the run's gauge.
        if (TransferRunning()) {
            AfterConnectTimer->Start(100, wxTIMER_ONE_SHOT);
            return;
        }
        IdentifyModel();
        if (ConnectReadingHeld) {
            ApplyTextLimits();
            ConnectReadingHeld = 0;
        }
        ReadDirectSettings();
        if (WindowClosing())
            return;
        CheckRepeater();
        StartupPending = 0;
        AfterConnectTimer->Start(5000, wxTIMER_ONE_SHOT);
        return;
    }
    // Back from the repeater clock to the data-handling section, whether or
    // not the clock was shown.
    ShowEach({WxPanelRepeater, WxStaticTextRepeater, WxStaticTextRep, WxStaticTextRepL, WxStaticTextSys, WxStaticTextSysL, WxButtonSysRep},
              false);
    ShowEach({WxPanelDatenhandling, WxStaticText4, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager, WxGaugeDaten},
              true);
}

void RavenikFrm::OnConnectionWatchTimer(wxTimerEvent&)
{
    // In learn mode the learn tick reads the input itself; a probe would eat
    // the call button's report.
    if (DeviceHandle == nullptr || Busy == 1 || LearnTimer->IsRunning())
        return;
    hid_set_nonblocking(DeviceHandle, 1);
    if (hid_read(DeviceHandle, RxReport, ReportLength) >= 0)
        return;

    hid_close(DeviceHandle);
    DeviceHandle = nullptr;
    Connected = 0;
    SetConnectionStatus(0);
    DeviceSearchTimer->Start(100);
    DisableSettingsAfterFailure();
}

void RavenikFrm::OnClose(wxCloseEvent&)
{
    if (WindowClosing())
        return;
    if (DeviceHandle) {
        hid_close(DeviceHandle);
        DeviceHandle = nullptr;
    }
    for (wxTimer* timer : {DeviceSearchTimer, ConnectionWatchTimer, AfterConnectTimer, LearnTimer})
        timer->Stop();
    // Never refused; a handler waiting in the middle of its work keeps the
    // window alive until it has returned.
    DestroyWhenNoWaitRuns(*this);
}

void RavenikFrm::OnBootloaderClick(wxCommandEvent&)
{
    std::strcpy(CommandBuffer, ">Bootloader");
    if (!SendCommand(CommandBuffer)) {
        ShowTransferError();
        return;
    }
    hid_close(DeviceHandle);
    DeviceHandle = nullptr;
    EnableEach({WxCheckBoxBatteriespannung, WxCheckBoxFernloeschung, WxCheckBoxVibrationsmotor, WxCheckBoxLEDS, WxCheckBoxLadeEmpfang, WxCheckBoxAnbleiben, WxCheckBoxSummer, WxEditFernloeschtext, WxEditPagername, WxButtonOeffnen, WxButtonSpeichern, WxButtonPagerPc, WxButtonPcPager},
              false);
    WxGaugeDaten->Enable(true);
    SetConnectionStatus(0);
}

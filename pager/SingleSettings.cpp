// The settings of the "Direkteinstellungen" section that act on the pager at
// once: each change the user makes sends one command. The new state is kept
// in the model and the boxes before the command goes out, and stays when the
// pager cannot be reached; the next connection reads the pager's own values.
#include "../mainwindow/Controls.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "Link.h"
#include "SettingCommands.h"

#include <cstring>

namespace {

// A lost link and a reply without the word that confirms the setting get the
// same box; only the former drops the link.
void SendSetting(RavenikFrm& frame, const char* command, const char* word)
{
    if (!frame.SendCommand(command) || std::strstr(ReplyBuffer, word) == nullptr)
        frame.ShowTransferError();
}

// The whole byte goes out, so bits that no visible control shows reach the
// pager as they were read.
void SendSignalFlags(RavenikFrm& frame)
{
    FormatSignalCommand(CommandBuffer, sizeof CommandBuffer, SignalFlags);
    SendSetting(frame, CommandBuffer, "uebernommen");
}

// Rebuilt from all three boxes, hidden ones included: they hold what the
// pager last reported.
void SendConfigFlags(RavenikFrm& frame)
{
    ConfigFlags = ConfigValue(frame.WxCheckBoxLadeEmpfang->GetValue(), frame.WxCheckBoxAnbleiben->GetValue(),
                              frame.WxCheckBoxGruppenmodus->GetValue());
    FormatConfigCommand(CommandBuffer, sizeof CommandBuffer, ConfigFlags);
    SendSetting(frame, CommandBuffer, "Konfiguration");
}

void SendRemoteDeleteMode(RavenikFrm& frame, bool deletion, bool send, bool receive)
{
    FormatRemoteDeleteModeCommand(CommandBuffer, sizeof CommandBuffer,
                                  RemoteDeleteMode(deletion, send, receive, RemoteDeleteBit2));
    SendSetting(frame, CommandBuffer, "uebernommen");
}

// Remote deletion that neither sends nor receives is switched off as a whole.
void SendRemoteDeleteSubBoxes(RavenikFrm& frame)
{
    const bool send = frame.WxCheckBoxFLSenden->GetValue();
    const bool receive = frame.WxCheckBoxFLEmpfangen->GetValue();
    if (!send && !receive) {
        ShowEach({frame.WxCheckBoxFLSenden, frame.WxCheckBoxFLEmpfangen}, false);
        frame.WxCheckBoxFernloeschung->SetValue(false);
    }
    SendRemoteDeleteMode(frame, true, send, receive);
}

} // namespace

void RavenikFrm::OnBatteryDisplayClick(wxCommandEvent&)
{
    SendSetting(*this, BatteryDisplayCommand(WxCheckBoxBatteriespannung->GetValue()), "uebernommen");
}

void RavenikFrm::OnBuzzerClick(wxCommandEvent&)
{
    SignalFlags = WithSignalBit(SignalFlags, BuzzerLoudBit, WxCheckBoxSummer->GetValue());
    SendSignalFlags(*this);
}

void RavenikFrm::OnVibrationClick(wxCommandEvent&)
{
    SignalFlags = WithSignalBit(SignalFlags, VibrationBit, WxCheckBoxVibrationsmotor->GetValue());
    SendSignalFlags(*this);
}

void RavenikFrm::OnLedsClick(wxCommandEvent&)
{
    SignalFlags = WithSignalBit(SignalFlags, LedsBit, WxCheckBoxLEDS->GetValue());
    SendSignalFlags(*this);
}

void RavenikFrm::OnBuzzerChoice(wxCommandEvent&)
{
    SignalFlags = WithBuzzerChoice(SignalFlags, WxChoiceSummer->GetSelection());
    SendSignalFlags(*this);
}

void RavenikFrm::OnChargeReceptionClick(wxCommandEvent&)
{
    SendConfigFlags(*this);
}

void RavenikFrm::OnStayOnClick(wxCommandEvent&)
{
    SendConfigFlags(*this);
}

void RavenikFrm::OnGroupModeClick(wxCommandEvent&)
{
    SendConfigFlags(*this);
}

// Switching remote deletion on turns on both directions, whatever the
// sub-boxes held; switching it off keeps their check marks for later.
void RavenikFrm::OnRemoteDeleteClick(wxCommandEvent&)
{
    const bool on = WxCheckBoxFernloeschung->GetValue();
    if (on) {
        WxCheckBoxFLSenden->SetValue(true);
        WxCheckBoxFLEmpfangen->SetValue(true);
    }
    ShowEach({WxCheckBoxFLSenden, WxCheckBoxFLEmpfangen}, on);
    SendRemoteDeleteMode(*this, on, true, true);
}

void RavenikFrm::OnRemoteDeleteSendClick(wxCommandEvent&)
{
    SendRemoteDeleteSubBoxes(*this);
}

void RavenikFrm::OnRemoteDeleteReceiveClick(wxCommandEvent&)
{
    SendRemoteDeleteSubBoxes(*this);
}

void RavenikFrm::OnAutoUpdateClick(wxCommandEvent&)
{
    AutoUpdate = WxCheckBoxAutoUpdate->GetValue() ? 1 : 0;
}

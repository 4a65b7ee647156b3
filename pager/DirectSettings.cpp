// Reading the settings of the "Direkteinstellungen" section from the pager.
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "Link.h"
#include "Replies.h"
#include "SettingCommands.h"
#include "Transfers.h"

#include <cstring>

bool RavenikFrm::AskPager(const char* command, const char* word)
{
    std::strcpy(CommandBuffer, command);
    return SendCommand(CommandBuffer) && std::strstr(ReplyBuffer, word) != nullptr;
}

void RavenikFrm::ShowRemoteDeleteMode(int digit)
{
    RemoteDeleteBit2 = (digit & 4) ? 1 : 0;
    const int mode = RemoteDeleteBit2 ? digit - 4 : digit;
    if (mode == 0) {
        WxCheckBoxFernloeschung->SetValue(false);
        WxCheckBoxFLSenden->Show(false);
        WxCheckBoxFLEmpfangen->Show(false);
    } else if (mode >= 1 && mode <= 3) {
        WxCheckBoxFernloeschung->SetValue(true);
        WxCheckBoxFLSenden->SetValue((mode & 1) != 0);
        WxCheckBoxFLSenden->Show(true);
        WxCheckBoxFLEmpfangen->SetValue((mode & 2) != 0);
        WxCheckBoxFLEmpfangen->Show(true);
    }
}

void RavenikFrm::ShowSignalFlags(unsigned value)
{
    SignalFlags = static_cast<unsigned char>(value);
    if (ModelCode > 19)
        WxChoiceSummer->SetSelection((SignalFlags & BuzzerLoudBit) ? 0 : (SignalFlags & BuzzerQuietBit) ? 1 : 2);
    else
        WxCheckBoxSummer->SetValue((SignalFlags & BuzzerLoudBit) != 0);
    WxCheckBoxVibrationsmotor->SetValue((SignalFlags & VibrationBit) != 0);
    WxCheckBoxLEDS->SetValue((SignalFlags & LedsBit) != 0);
}

void RavenikFrm::ShowConfigBits(int digit)
{
    WxCheckBoxLadeEmpfang->SetValue((digit & 1) != 0);
    WxCheckBoxAnbleiben->SetValue((digit & 2) != 0);
    WxCheckBoxGruppenmodus->SetValue((digit & 4) != 0);
}

bool RavenikFrm::ReadSetting(SettingQuery query, PagerReading& reading)
{
    // A reply with its word but without a ':' has no value to read; it counts
    // as a failed query rather than reading beyond the reply.
    auto valueAt = [](int offset) { return CharAt(ReplyBuffer, FirstColon(ReplyBuffer) + offset); };
    auto hasColon = [] { return FirstColon(ReplyBuffer) >= 0; };
    std::string text;

    switch (query) {
    case SettingQuery::RemoteDeleteMode:
        if (!AskPager(">List Modus_Fernloeschung", "Fernloeschung") || !hasColon())
            return false;
        ShowRemoteDeleteMode(DigitValue(valueAt(1)));
        return true;
    case SettingQuery::RemoteDeleteText:
        if (!AskPager(">List Text_Fernloeschung", "Text_Fernloeschung") || !TextAfterColon(ReplyBuffer, text))
            return false;
        RemoteDeleteText = text;
        reading.remoteDeleteTextTaken = true;
        return true;
    case SettingQuery::PagerName:
        if (!AskPager(">List Adresstext", "Adresstext") || !TextAfterColon(ReplyBuffer, text))
            return false;
        PagerName = text;
        reading.pagerNameTaken = true;
        return true;
    case SettingQuery::BatteryDisplay:
        if (!AskPager(">List Debug", "Debug") || !hasColon())
            return false;
        WxCheckBoxBatteriespannung->SetValue((DigitValue(valueAt(1)) & 1) != 0);
        return true;
    case SettingQuery::Signal:
        if (!AskPager(">List E_Vibration", "E_Vibration") || !hasColon() ||
            static_cast<unsigned char>(valueAt(3)) < 33 || static_cast<unsigned char>(valueAt(3)) > 127)
            return false;
        ShowSignalFlags(LeadingNumber(ReplyBuffer + FirstColon(ReplyBuffer) + 1));
        return true;
    case SettingQuery::Config:
        if (!AskPager(">List Konfiguration", "Konfiguration") || !hasColon())
            return false;
        ShowConfigBits(DigitValue(valueAt(1)));
        return true;
    }
    return false;
}

void RavenikFrm::ReadDirectSettings()
{
    if (AutoUpdate == 0)
        return;
    WxRichTextRX->AppendText("Pager Parameter\r\n");

    // Every query is sent whatever became of those before it.
    bool failed = false;
    PagerReading reading;
    for (SettingQuery query : {SettingQuery::RemoteDeleteMode, SettingQuery::RemoteDeleteText, SettingQuery::PagerName,
                               SettingQuery::BatteryDisplay, SettingQuery::Signal, SettingQuery::Config})
        if (!ReadSetting(query, reading))
            failed = true;

    if (failed)
        ShowTransferErrorUnlessTold();
    if (WindowClosing())
        return;
    // Of the model only the two texts that this reading got from the pager
    // are shown. The rows, and a text whose query went unanswered, keep what
    // the user typed and has not stored yet: this reading runs after every
    // reconnect, and a reply that goes missing ends in one.
    ShowReading(reading);
}

// "PC -> Pager": the configuration shown in the window written to the pager,
// record by record, then the settings.
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/Waits.h"
#include "Link.h"
#include "Replies.h"
#include "SettingCommands.h"
#include "TransferCommands.h"
#include "Transfers.h"

#include <wx/utils.h>

#include <cstring>
#include <initializer_list>

namespace {

bool ReplyHas(std::initializer_list<const char*> words)
{
    return ContainsAll(ReplyBuffer, words);
}

} // namespace

void RavenikFrm::OnPcToPagerClick(wxCommandEvent&)
{
    if (TransferRunning())
        return;
    WriteConfigurationToPager();
    // A call button learned while the run went on was not part of it; it
    // goes to its station now, for the next "PC -> Pager".
    if (!WindowClosing())
        StoreAddressLearnedDuringTransfer();
}

void RavenikFrm::WriteConfigurationToPager()
{
    TransferRun run;
    ControlsToTables();
    TransferProgress progress(WxGaugeDaten);
    bool failed = false;

    // Before each command the run gives way to the event loop; when the
    // window was closed meanwhile it ends there.
    for (unsigned i = 0; i < StationCount && !failed; ++i) {
        if (!GiveWay())
            return;
        progress.Step();
        FormatStationCommand(CommandBuffer, sizeof CommandBuffer, i, StationTable[i]);
        failed = !(SendCommand(CommandBuffer) && ReplyHas({"uebern", "Pos"}));
    }

    // Every group call is sent; one that fails only keeps the settings back.
    if (!failed) {
        for (unsigned k = 0; k < GroupCallTableSize; ++k) {
            if (!GiveWay())
                return;
            progress.Step();
            FormatGroupCallCommand(CommandBuffer, sizeof CommandBuffer, k, GroupCallTable[k]);
            if (!(SendCommand(CommandBuffer) && ReplyHas({"uebern", "Pos"})))
                failed = true;
        }
    }

    // Each setting is read from the controls after the yield before it, so a
    // change made meanwhile is the one that is sent.
    if (!failed) {
        if (!GiveWay())
            return;
        std::strcpy(CommandBuffer, BatteryDisplayCommand(WxCheckBoxBatteriespannung->GetValue()));
        failed = !(SendCommand(CommandBuffer) && ReplyHas({"uebern", "Debug"}));
    }
    if (!failed) {
        if (!GiveWay())
            return;
        SignalFlags = SignalValue(SignalFlags, ModelCode,
                                  {WxCheckBoxSummer->GetValue(), WxChoiceSummer->GetSelection(),
                                   WxCheckBoxVibrationsmotor->GetValue(), WxCheckBoxLEDS->GetValue()});
        FormatSignalCommand(CommandBuffer, sizeof CommandBuffer, SignalFlags);
        failed = !(SendCommand(CommandBuffer) && ReplyHas({"uebern", "E_Vibration"}));
    }
    if (!failed) {
        if (!GiveWay())
            return;
        const int mode = RemoteDeleteMode(WxCheckBoxFernloeschung->GetValue(), WxCheckBoxFLSenden->GetValue(),
                                          WxCheckBoxFLEmpfangen->GetValue(), RemoteDeleteBit2);
        FormatRemoteDeleteModeCommand(CommandBuffer, sizeof CommandBuffer, mode);
        failed = !(SendCommand(CommandBuffer) && ReplyHas({"uebern", "Modus_Fernloeschung"}));
    }
    if (!failed) {
        if (!GiveWay())
            return;
        // Model class 0 has no configuration bits. A failure here is told at
        // once and the texts are still written.
        if (ModelCode != 0) {
            ConfigFlags = ConfigValue(WxCheckBoxLadeEmpfang->GetValue(), WxCheckBoxAnbleiben->GetValue(),
                                      WxCheckBoxGruppenmodus->GetValue());
            FormatConfigCommand(CommandBuffer, sizeof CommandBuffer, ConfigFlags);
            if (!(SendCommand(CommandBuffer) && ReplyHas({"Konfiguration"})))
                ShowTransferError();
        }
    }
    if (!failed) {
        if (!GiveWay())
            return;
        FormatRemoteDeleteTextCommand(CommandBuffer, sizeof CommandBuffer, RemoteDeleteText);
        failed = !SendCommand(CommandBuffer);
        if (!failed) {
            // The pager may send a second report after this one; it is not
            // meant for the next request.
            wxMilliSleep(50);
            if (DeviceHandle)
                hid_read(DeviceHandle, RxReport, ReportLength);
            failed = !ReplyHas({"uebern", "Setze Text_Fernloeschung"});
        }
    }
    if (!failed) {
        if (!GiveWay())
            return;
        FormatPagerNameCommand(CommandBuffer, sizeof CommandBuffer, PagerName);
        failed = !(SendCommand(CommandBuffer) && ReplyHas({"uebern", "Setze Adresstext"}));
    }

    if (failed)
        ShowTransferError();
    else
        ShowMessageBox(this, wxGetTranslation(wxString::FromUTF8("Die Daten wurden erfolgreich übertragen.")),
                       wxGetTranslation("Erfolg"));
    if (WindowClosing())
        return;
    progress.Reset();
}

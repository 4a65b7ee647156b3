/*
 * Under GTK, each entry's limit is stored on its widget and checked by one insert-text handler,
 * connected once per entry, while ShowText raises a flag that lets program text through whole.
 * Other toolkits use the native maximum length.
 */
#include "TextLimit.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

const char* const LimitKey = "ravenik-typing-limit";
bool ProgramIsSetting = false;

GtkEditable* EntryOf(wxTextCtrl* edit)
{
    GtkWidget* widget = edit->GetHandle();
    return GTK_IS_ENTRY(widget) ? GTK_EDITABLE(widget) : nullptr;
}

void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer)
{
    if (ProgramIsSetting)
        return;
    const glong limit = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(editable), LimitKey));
    const glong current = gtk_entry_get_text_length(GTK_ENTRY(editable));
    const glong adding = g_utf8_strlen(text, length);
    // A limit of zero, as on an entry never limited, lets everything in. With limit 14, 12
    // characters present and 5 pasted, the insertion is stopped and only the first 2 characters
    // are inserted below.
    if (limit == 0 || current + adding <= limit)
        return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    if (current >= limit)
        return;
    // Keep the part that still fits, as a native limit would.
    const gchar* end = g_utf8_offset_to_pointer(text, limit - current);
    // This nested insertion fits, so the handler lets it through.
    gtk_editable_insert_text(editable, text, static_cast<gint>(end - text), position);
}

} // namespace

void LimitTyping(wxTextCtrl* edit, unsigned maxChars)
{
    GtkEditable* entry = EntryOf(edit);
    if (!entry)
        return;
    // Calling LimitTyping again only updates the limit, without a second handler.
    if (!g_object_get_data(G_OBJECT(entry), "ravenik-limit-connected")) {
        g_signal_connect(entry, "insert-text", G_CALLBACK(OnInsertText), nullptr);
        g_object_set_data(G_OBJECT(entry), "ravenik-limit-connected", GUINT_TO_POINTER(1));
    }
    g_object_set_data(G_OBJECT(entry), LimitKey, GUINT_TO_POINTER(maxChars));
}

void ShowText(wxTextCtrl* edit, const wxString& text)
{
    ProgramIsSetting = true;
    edit->SetValue(text);
    ProgramIsSetting = false;
}

#else

void LimitTyping(wxTextCtrl* edit, unsigned maxChars) { edit->SetMaxLength(maxChars); }
void ShowText(wxTextCtrl* edit, const wxString& text) { edit->SetValue(text); }

#endif

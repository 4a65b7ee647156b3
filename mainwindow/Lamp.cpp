/*
 * Under GTK a lamp goes out by checking a hidden radio button made once in its group and kept on
 * its widget.
 */
#include "Lamp.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

void SetLamp(wxRadioButton* lamp, bool on)
{
    if (on) {
        lamp->SetValue(true);
        return;
    }
    GtkWidget* widget = lamp->GetHandle();
    if (!GTK_IS_RADIO_BUTTON(widget)) {
        lamp->SetValue(false);
        return;
    }
    GtkWidget* partner = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "ravenik-lamp-off"));
    if (!partner) {
        partner = gtk_radio_button_new(gtk_radio_button_get_group(GTK_RADIO_BUTTON(widget)));
        g_object_ref_sink(partner);
        // The widget's data owns the partner; when that data is dropped, the partner is destroyed
        // and unreferenced.
        g_object_set_data_full(G_OBJECT(widget), "ravenik-lamp-off", partner,
                               [](gpointer p) { gtk_widget_destroy(GTK_WIDGET(p)); g_object_unref(p); });
    }
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(partner), TRUE);
}

#else
void SetLamp(wxRadioButton* lamp, bool on) { lamp->SetValue(on); }
#endif

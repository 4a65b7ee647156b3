/*
 * Installs, once per process, a style sheet on the default GTK screen that shrinks fonts, padding
 * and minimum sizes of entries, buttons, checks, radios, combo boxes and progress bars; without
 * GTK it does nothing.
 */
#include "CompactLook.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

void ApplyCompactLook()
{
    // A later call returns at once, so the screen gets only one provider.
    static bool applied = false;
    if (applied)
        return;
    applied = true;

    static const char* const css =
        "* { font-family: \"Liberation Sans\", \"Nimbus Sans\", \"DejaVu Sans Condensed\", sans-serif; font-size: 8pt; }\n"
        "entry { min-height: 0; padding: 0 2px; }\n"
        "button { min-height: 0; min-width: 0; padding: 0 2px; }\n"
        "checkbutton, radiobutton { min-height: 0; padding: 0; }\n"
        "check, radio { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; padding: 0; }\n"
        "combobox button.combo { min-height: 0; min-width: 0; padding: 0 1px 0 3px; }\n"
        "combobox arrow { min-width: 8px; min-height: 8px; }\n"
        "combobox cellview { min-width: 0; }\n"
        "progressbar trough, progressbar progress { min-height: 0; }\n";

    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider, so dropping this one leaves the style in
    // force.
    g_object_unref(provider);
}

#else
void ApplyCompactLook() {}
#endif

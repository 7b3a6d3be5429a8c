// The print dialog module: GTK's print dialog over the print system's
// queues, which is what the desktop's own programs show. The toolkit is
// started on the first call and kept for the rest of the run.
#include "platform/sdl/print_dialog_module.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstring>

namespace {

bool g_started = false;
bool g_failed = false;
GtkWidget* g_standing = nullptr;   // the dialog being run; the toolkit's thread only

bool StartToolkit(bool onlyPrintSystem)
{
    if (g_started) return true;
    if (g_failed) return false;
    // The program's number formatting stays as it is.
    gtk_disable_setlocale();
    g_started = gtk_init_check(nullptr, nullptr);
    g_failed = !g_started;
    // Only the print system's queues: no printing to a file. The toolkit
    // reads this when it first looks for printers.
    if (g_started && onlyPrintSystem) g_object_set(gtk_settings_get_default(), "gtk-print-backends", "cups", nullptr);
    return g_started;
}

void Copy(char* out, size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

GtkPageSetup* PresetPageSetup(const PlumwikPrintChoice& c)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, c.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    if (c.paperWidth > 0 && c.paperHeight > 0) {
        const double pointsPerHmm = 72.0 / 2540.0;
        GtkPaperSize* paper =
            c.paperName[0] ? gtk_paper_size_new_from_ipp(c.paperName, c.paperWidth * pointsPerHmm, c.paperHeight * pointsPerHmm)
                           : gtk_paper_size_new_custom("plumwik-sheet", "Sheet", c.paperWidth / 100.0, c.paperHeight / 100.0,
                                                       GTK_UNIT_MM);
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_paper_size_free(paper);
    }
    return setup;
}

// Without a window manager nobody hands the keyboard to a new window: the
// dialog takes it itself once it is on screen.
gboolean TakeFocusWhenMapped(GtkWidget* dialog, GdkEvent*, gpointer)
{
    GdkWindow* window = gtk_widget_get_window(dialog);
    if (window) gdk_window_focus(window, GDK_CURRENT_TIME);
    return FALSE;
}

// Keeps the dialog over the program's full-screen window.
void StandOver(GtkWidget* dialog, unsigned long parent)
{
    g_signal_connect(dialog, "map-event", G_CALLBACK(TakeFocusWhenMapped), nullptr);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_widget_realize(dialog);
    GdkDisplay* display = gdk_display_get_default();
    if (parent && GDK_IS_X11_DISPLAY(display)) {
        GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, parent);
        if (foreign) {
            gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
            g_object_unref(foreign);
        }
    }
}

void ReadChoice(GtkPrintUnixDialog* dialog, PlumwikPrintChoice* c)
{
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog))
        Copy(c->printer, sizeof c->printer, gtk_printer_get_name(printer));
    if (GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog)) {
        const GtkPageOrientation o = gtk_page_setup_get_orientation(setup);
        c->landscape = o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
        if (GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup)) {
            c->paperWidth = static_cast<int>(gtk_paper_size_get_width(paper, GTK_UNIT_MM) * 100 + 0.5);
            c->paperHeight = static_cast<int>(gtk_paper_size_get_height(paper, GTK_UNIT_MM) * 100 + 0.5);
            c->paperName[0] = 0;   // the caller names the size it measures
        }
    }
    if (GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog)) {
        c->copies = gtk_print_settings_get_n_copies(settings);
        g_object_unref(settings);
    }
}

gboolean CancelStanding(gpointer)
{
    if (g_standing) gtk_dialog_response(GTK_DIALOG(g_standing), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

// Lets the closed dialog's window go before the program draws again.
void Settle()
{
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_flush(gdk_display_get_default());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int plumwik_print_dialog(PlumwikPrintChoice* c)
{
    if (!c || c->version != PLUMWIK_PRINT_DIALOG_VERSION) return -1;
    if (!StartToolkit(c->hidePrintToFile != 0)) return -1;

    GtkWidget* widget = gtk_print_unix_dialog_new(c->title, nullptr);
    auto* dialog = GTK_PRINT_UNIX_DIALOG(widget);
    GtkPrintSettings* settings = gtk_print_settings_new();
    if (c->printer[0]) gtk_print_settings_set_printer(settings, c->printer);
    gtk_print_settings_set_orientation(settings,
                                       c->landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_print_settings_set_n_copies(settings, c->copies > 0 ? c->copies : 1);
    gtk_print_unix_dialog_set_settings(dialog, settings);
    g_object_unref(settings);
    GtkPageSetup* setup = PresetPageSetup(*c);
    gtk_print_unix_dialog_set_page_setup(dialog, setup);
    g_object_unref(setup);
    // One page: no page ranges to speak of, no selection, no current page.
    gtk_print_unix_dialog_set_embed_page_setup(dialog, TRUE);
    gtk_print_unix_dialog_set_support_selection(dialog, FALSE);
    gtk_print_unix_dialog_set_has_selection(dialog, FALSE);
    gtk_print_unix_dialog_set_current_page(dialog, -1);
    gtk_print_unix_dialog_set_manual_capabilities(
        dialog, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_GENERATE_PDF));
    StandOver(widget, c->parentWindow);
    gtk_window_present(GTK_WINDOW(widget));

    g_standing = widget;
    const int response = gtk_dialog_run(GTK_DIALOG(widget));
    g_standing = nullptr;
    const bool chosen = response == GTK_RESPONSE_OK;
    if (chosen) ReadChoice(dialog, c);
    gtk_widget_destroy(widget);
    Settle();
    return chosen ? 1 : 0;
}

// The toolkit's own loop answers it: the dialog is only touched on its thread.
extern "C" __attribute__((visibility("default"))) void plumwik_print_dialog_cancel()
{
    g_idle_add(CancelStanding, nullptr);
}

// The print dialog program: GTK's print dialog over the print system's
// queues, which is what the desktop's own programs show, for one print of
// the program that starts it. The request comes as the arguments, the answer
// goes to standard output (platform/sdl/print_dialog_protocol.h). SIGTERM
// counts as Cancel.
#include "platform/sdl/print_dialog_protocol.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using plat::sdl::print_dialog::Answer;
using plat::sdl::print_dialog::Choice;

GtkWidget* g_standing = nullptr;   // the dialog being run

bool StartToolkit(bool onlyPrintSystem)
{
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // Only the print system's queues: no printing to a file. The toolkit
    // reads this when it first looks for printers.
    if (onlyPrintSystem) g_object_set(gtk_settings_get_default(), "gtk-print-backends", "cups", nullptr);
    return true;
}

GtkPageSetup* PresetPageSetup(const Choice& c)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, c.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    if (c.paperWidth > 0 && c.paperHeight > 0) {
        const double pointsPerHmm = 72.0 / 2540.0;
        GtkPaperSize* paper =
            !c.paperName.empty() ? gtk_paper_size_new_from_ipp(c.paperName.c_str(), c.paperWidth * pointsPerHmm,
                                                              c.paperHeight * pointsPerHmm)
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

void ReadChoice(GtkPrintUnixDialog* dialog, Choice* c)
{
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog)) {
        const char* name = gtk_printer_get_name(printer);
        c->printer = name ? name : "";
    }
    if (GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog)) {
        const GtkPageOrientation o = gtk_page_setup_get_orientation(setup);
        c->landscape = o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
        if (GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup)) {
            c->paperWidth = static_cast<int>(gtk_paper_size_get_width(paper, GTK_UNIT_MM) * 100 + 0.5);
            c->paperHeight = static_cast<int>(gtk_paper_size_get_height(paper, GTK_UNIT_MM) * 100 + 0.5);
            c->paperName.clear();   // the caller names the size it measures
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
    return G_SOURCE_CONTINUE;
}

// Lets the closed dialog's window go before the program draws again.
void Settle()
{
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_flush(gdk_display_get_default());
}

Answer ShowDialog(Choice* c)
{
    if (!StartToolkit(c->hidePrintToFile)) return Answer::Unavailable;
    // The end of the program that asked (it ends us with SIGTERM) or of the
    // session: the dialog is cancelled, and the answer still given.
    g_unix_signal_add(SIGTERM, CancelStanding, nullptr);
    g_unix_signal_add(SIGINT, CancelStanding, nullptr);
    g_unix_signal_add(SIGHUP, CancelStanding, nullptr);

    GtkWidget* widget = gtk_print_unix_dialog_new(c->title.c_str(), nullptr);
    auto* dialog = GTK_PRINT_UNIX_DIALOG(widget);
    GtkPrintSettings* settings = gtk_print_settings_new();
    if (!c->printer.empty()) gtk_print_settings_set_printer(settings, c->printer.c_str());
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
    return chosen ? Answer::Chosen : Answer::Cancelled;
}

}  // namespace

int main(int argc, char** argv)
{
    Choice choice;
    const std::vector<std::string> request(argv + 1, argv + argc);
    if (!plat::sdl::print_dialog::ReadRequest(request, &choice)) {
        std::fprintf(stderr, "%s: not a print request\n", plat::sdl::print_dialog::kProgramName);
        return 2;
    }
    const Answer answer = ShowDialog(&choice);
    const std::string text = plat::sdl::print_dialog::AnswerText(answer, choice);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) return 1;
    return 0;
}

// The picture dialogs (hints, the full-page notice, the about picture), the
// OK button, the six cursors and the program's icon.
#include "art.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace art {

namespace {
// Side of the square dialog in pixels. The pictures, words and border are laid out in these
// coordinates, and many positions below are plain numbers that do not follow a change here.
constexpr int kDialog = 360;
// Where the OK button sits in the dialog. OkButton takes its bitmap size from it, and Dialog ends
// the words 8 pixels above it, at y = 288. Its bottom, 346, stays inside the paper, which ends at
// 352.
constexpr Box kOkFrame{114, 296, 128, 50};
// Shared by the card and the button's bitmap, so the corners around the rounded button match the
// dialog they are laid on.
constexpr uint32_t kPaper = 0xFFF8E8;
constexpr uint32_t kBorder = 0x4A8BD6;

// The picture's middle lands on (cx, cy) and the turn is about that point, because the origin is
// moved there first and the source is then offset by half its size.
void PaintEmoji(cairo_t* cr, const std::string& emoji, int size, double cx, double cy, double angle = 0)
{
    Image e = RenderEmoji(emoji, size);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_set_source_surface(cr, e.surface(), -e.width() / 2.0, -e.height() / 2.0);
    // The filter belongs to the pattern that cairo_set_source_surface has just made, so it must be
    // set after that call and again for each picture.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Places a sticker by its middle, as PaintEmoji does an emoji. The context is restored afterwards,
// so callers can go on in their own coordinates.
void PaintSticker(cairo_t* cr, const std::string& emoji, int size, double cx, double cy, double angle = 0,
                  bool mirrored = false)
{
    Image s = MakeSticker(emoji, size);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Coming after the rotation, this mirrors the image before it is turned, so a given angle
    // tilts a mirrored sticker the same way as a plain one.
    if (mirrored) cairo_scale(cr, -1, 1);
    cairo_set_source_surface(cr, s.surface(), -s.width() / 2.0, -s.height() / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A computer mouse seen from above; lit is 0 (none), 1 (left) or 2 (right):
// the button to press glows with little click marks beside it.
void DrawMouse(cairo_t* cr, double cx, double cy, double h, int lit)
{
    // The body is 100 units tall around the origin, so h is the body's height alone. The cable
    // rises 30 units more: with h = 96 and cy = 92 it ends near y = 15, just inside the paper.
    const double s = h / 100.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Cable.
    cairo_move_to(cr, 0, -50);
    cairo_curve_to(cr, 0, -64, 14, -66, 12, -80);
    SetRgb(cr, 0x6A7A8C);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, -32, -50, 64, 100, 30);
    SetRgb(cr, 0xF4F6FA);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x4B5563);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int side = 0; side < 2; ++side) {
        const bool on = lit == side + 1;
        cairo_save(cr);
        RoundedRect(cr, -32, -50, 64, 100, 30);
        // Clipping to the body gives the plain rectangle below the body's rounded corners. The
        // restore after the fill lifts the clip again; otherwise the click marks, which lie
        // outside the body, would not show.
        cairo_clip(cr);
        // The left button spans -32 to -1.5 and the right one 1.5 to 32, leaving a gap of 3 units
        // for the dividing line.
        cairo_rectangle(cr, side == 0 ? -32 : 1.5, -50, 30.5, 44);
        SetRgb(cr, on ? 0xFF8A1F : 0xDDE3EC);
        cairo_fill(cr);
        cairo_restore(cr);
        if (on) {
            // The marks start 8 units outside the body's edge at 32 and fan out: their starts are
            // 12 units apart (-46, -34, -22) and their ends 16 (-54, -38, -22).
            const double bx = side == 0 ? -40 : 40;
            const int dir = side == 0 ? -1 : 1;
            SetRgb(cr, 0xFF8A1F);
            cairo_set_line_width(cr, 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, bx, -34 + k * 12);
                cairo_line_to(cr, bx + dir * 12, -38 + k * 16);
                cairo_stroke(cr);
            }
        }
    }
    // The dividing lines come last so that neither button's fill covers them.
    cairo_move_to(cr, 0, -50);
    cairo_line_to(cr, 0, -6);
    cairo_move_to(cr, -32, -6);
    cairo_line_to(cr, 32, -6);
    SetRgb(cr, 0x4B5563);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Both control points of the curve are the same point, bend pixels above the middle of the
// straight line, so a positive bend arches upwards. The curve rises three quarters of that: from
// (138, 80) to (212, 90) with bend 30, the control point is (175, 55) and the arc's middle is at y
// = 62.5. Colour, line width and round caps stay set on cr afterwards.
void CurvedArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend, uint32_t rgb)
{
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 - bend;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    SetRgb(cr, rgb);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // A curve ends in the direction from its last control point to its end point, so this angle
    // lines the head up with the stroke. The tip goes 3 pixels past the end to cover the round
    // cap, and the two barbs lie 11 pixels back, half a radian to either side.
    const double a = std::atan2(y1 - my, x1 - mx);
    cairo_move_to(cr, x1 + 3 * std::cos(a), y1 + 3 * std::sin(a));
    cairo_line_to(cr, x1 - 11 * std::cos(a - 0.5), y1 - 11 * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - 11 * std::cos(a + 0.5), y1 - 11 * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The accent fills the whole square and the paper is laid over it 8 pixels in, so the border is
// whatever accent remains, including the pieces outside the rounded corners.
Image DialogCard(uint32_t accent)
{
    Image img(kDialog, kDialog);
    cairo_t* cr = img.cr();
    SetRgb(cr, accent);
    cairo_paint(cr);
    RoundedRect(cr, 8, 8, kDialog - 16, kDialog - 16, 22);
    SetRgb(cr, kPaper);
    cairo_fill(cr);
    // A row of little dots along the coloured border, like a stitched edge.
    for (int i = 0; i < 18; ++i) {
        // Runs evenly from 14 to 346 in 17 steps. Each t gives four dots, one per side, at 4 or
        // 356, the middle of the 8-pixel border.
        double t = 14 + i * (kDialog - 28) / 17.0;
        for (double edge : {4.0, kDialog - 4.0}) {
            cairo_arc(cr, t, edge, 1.6, 0, 2 * M_PI);
            // Without a new sub-path cairo_arc would join each dot to the one before with a
            // straight line, and the single fill below would colour the shapes between them.
            cairo_new_sub_path(cr);
            cairo_arc(cr, edge, t, 1.6, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
        }
    }
    SetRgb(cr, 0xFFFFFF, 0.8);
    cairo_fill(cr);
    return img;
}

// Centres the text vertically between top and bottom. The column is 316 wide from x = 22, which
// leaves 22 pixels on the right as well.
void Words(cairo_t* cr, const std::string& text, double top, double bottom, double px = 25)
{
    TextStyle st;
    st.font = "Andika Bold";
    st.px = px;
    st.rgb = 0x2B3A55;
    // Shrink the type until the text fits its band.
    while (MeasureText(text, 316, st) > bottom - top && st.px > 16) st.px -= 1;
    // Measured with the final size, as the loop may have changed it; the height decides where the
    // first line starts.
    const int h = MeasureText(text, 316, st);
    DrawText(cr, text, 22, top + (bottom - top - h) / 2, 316, st);
}

// The card and picture of each dialog, when the picture holds no words:
// drawn by the first pass (English) and reused by every language, which then
// draws only its words.
std::mutex g_picturesLock;
// Keyed by resource name and guarded by g_picturesLock, because languages are drawn on several
// threads at once. Entries are never replaced or removed, and the images are const.
std::map<std::string, std::shared_ptr<const Image>> g_pictures;

// Callers draw words on the image they get, so pictures go into and out of g_pictures as separate
// copies; drawing on the stored one would leave one language's words under the next.
Image CopyOf(const Image& image)
{
    Image copy(image.width(), image.height());
    copy.Paste(image, 0, 0);
    return copy;
}

// Returns the card with its picture but without the words that Dialog adds. Only the name is
// looked up, so a name must go with the same accent and picture function in every call; a second
// pair under that name would get the first one's picture.
Image DialogPicture(const char* name, uint32_t accent, void (*picture)(cairo_t*))
{
    {
        // The lock has its own block so that it is released before the drawing starts. Threads
        // then draw different dialogs side by side and wait only for the look-up and the copy.
        std::lock_guard<std::mutex> lock(g_picturesLock);
        auto it = g_pictures.find(name);
        if (it != g_pictures.end()) return CopyOf(*it->second);
    }
    Image img = DialogCard(accent);
    // Comparing the count before and after shows whether the picture function drew text. If it
    // did, the result depends on the language and is not kept, so each call draws it again.
    const int textsBefore = TextsDrawn();
    picture(img.cr());
    if (TextsDrawn() == textsBefore) {
        std::lock_guard<std::mutex> lock(g_picturesLock);
        // Two threads may both miss and draw the same picture. emplace keeps the entry that came
        // first, and the other thread simply uses the image it drew.
        g_pictures.emplace(name, std::make_shared<const Image>(CopyOf(img)));
    }
    return img;
}

// The words go over the finished picture, in the band from textTop to y = 288; a textTop of 150
// gives them 138 pixels. The picture function should therefore keep its drawing above textTop.
void Dialog(ArtSet& out, const char* name, uint32_t accent, const std::string& text, double textTop,
            void (*picture)(cairo_t*))
{
    Image img = DialogPicture(name, accent, picture);
    Words(img.cr(), text, textTop, kOkFrame.y - 8);
    AddBitmapResource(out, name, img, "dialogs");
}

// A little page with two stickers on it, as the picture of the page saved.
void DrawMiniPage(cairo_t* cr, double x, double y, double angle)
{
    // The dark page is drawn first and the sky 3 pixels inside it, so the frame is what remains of
    // the dark shape.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -46, -34, 92, 68, 6);
    SetRgb(cr, 0x2B3A55);
    cairo_fill(cr);
    RoundedRect(cr, -43, -31, 86, 62, 4);
    SetRgb(cr, 0xBFE6FF);
    cairo_fill(cr);
    cairo_rectangle(cr, -43, 12, 86, 19);
    SetRgb(cr, 0x8ED36B);
    cairo_fill(cr);
    cairo_restore(cr);
    // Drawn after the restore, so these positions are in the dialog's coordinates: the stickers
    // tilt with the page, but their centres do not swing round with it. At the small angles used
    // here that is a shift of about 2 pixels.
    PaintSticker(cr, "🌻", 30, x - 18, y + 2, angle);
    PaintSticker(cr, "🐶", 30, x + 18, y + 4, angle);
}

// A folder seen from the front, open at the top.
void DrawFolder(cairo_t* cr, double x, double y)
{
    // Painted from back to front: the tab and the back panel, then the lighter front panel, which
    // starts 16 pixels lower and leaves a strip of the back in view.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    RoundedRect(cr, -58, -46, 46, 20, 6);
    SetRgb(cr, 0xE0A030);
    cairo_fill(cr);
    RoundedRect(cr, -58, -38, 116, 84, 8);
    SetRgb(cr, 0xE0A030);
    cairo_fill(cr);
    RoundedRect(cr, -62, -22, 124, 70, 8);
    SetRgb(cr, 0xFFC94D);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0xC9851A);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void OkButton(ArtSet& out, const char* name, bool pressed)
{
    Image img(kOkFrame.w, kOkFrame.h);
    cairo_t* cr = img.cr();
    SetRgb(cr, kPaper);
    cairo_paint(cr);
    const double y = pressed ? 4.5 : 2;
    if (!pressed) {
        // The shadow reaches down to 47 and the raised button to 43, so 4 pixels show beneath it.
        // It must be painted before the button.
        RoundedRect(cr, 3, 6, 122, 41, 20);
        SetRgb(cr, 0x1B5E2C, 0.35);
        cairo_fill(cr);
    }
    RoundedRect(cr, 3, y, 122, 41, 20);
    // The gradient follows the button's own top and bottom. Raised, it runs from light to dark;
    // pressed, the darker green is at the top, which makes the button look sunk.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 41);
    if (pressed) {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.18, 0.62, 0.27);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.24, 0.72, 0.33);
    } else {
        cairo_pattern_add_color_stop_rgb(g, 0, 0.52, 0.90, 0.56);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.18, 0.70, 0.29);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be dropped while the
    // pattern is still the source.
    cairo_pattern_destroy(g);
    SetRgb(cr, 0x1B7A31);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!pressed) {
        RoundedRect(cr, 12, y + 3, 104, 15, 8);
        SetRgb(cr, 0xFFFFFF, 0.3);
        cairo_fill(cr);
    }
    TextStyle st;
    st.font = "Andika Bold";
    st.px = 28;
    st.rgb = 0xFFFFFF;
    st.outlineRgb = 0x1B7A31;
    st.outlineWidth = 2;
    // Placed relative to y, so the label moves down with the pressed button.
    DrawText(cr, "OK", 0, y + 3, 128, st);
    AddBitmapResource(out, name, img, "dialogs");
}
}  // namespace

// Runs once for the English set and again for each language. The English run must be finished
// first: it fills g_pictures, and DrawInLanguage compares later bitmaps with the English ones by
// name and bytes, so the names and the drawing must not vary between runs.
void MakeDialogs(ArtSet& out)
{
    OkButton(out, "OKButtonUp", false);
    OkButton(out, "OKButtonDown", true);

    // The picture functions are lambdas without captures, because Dialog takes a plain function
    // pointer.
    Dialog(out, "NewStkrDialogBkg", 0xFF9F43,
           "Click the left button to stick your sticker on the page. "
           "Changed your mind? Click the right button to put it back.",
           150, [](cairo_t* cr) {
               DrawMouse(cr, 88, 92, 96, 1);
               CurvedArrow(cr, 138, 80, 212, 90, 30, 0xFF8A1F);
               PaintSticker(cr, "🐶", 84, 272, 88, -0.12);
           });
    Dialog(out, "MoveStkrDialogBkg", 0x5CC957,
           "To move a sticker, click on it and keep the left button down while you drag it.",
           150, [](cairo_t* cr) {
               DrawMouse(cr, 66, 92, 96, 1);
               PaintSticker(cr, "🚗", 70, 150, 104, 0);
               CurvedArrow(cr, 190, 80, 262, 76, 26, 0x2FB24B);
               PaintSticker(cr, "🚗", 70, 298, 92, 0);
               // The fist is painted after the second car so that it lies on top and seems to hold
               // it.
               PaintEmoji(cr, "✊", 36, 306, 104, 0);
           });
    Dialog(out, "FlipStkrDialogBkg", 0x2EB8E6,
           "Click a sticker with the right button to flip it. "
           "Click again and again to make it flip back and forth!",
           150, [](cairo_t* cr) {
               DrawMouse(cr, 70, 92, 96, 2);
               PaintSticker(cr, "🐠", 72, 172, 96, 0, false);
               // Between the two fish only the mirror line and the arrow: the
               // fish themselves show what a flip does.
               DrawFlipIcon(cr, 234, 94, 44, 0x2F6DD0, false);
               PaintSticker(cr, "🐠", 72, 296, 96, 0, true);
           });
    Dialog(out, "RemoveStkrDialogBkg", 0xF25C54,
           "With the remove tool, a left click takes one sticker away. "
           "Right clicks take stickers away one after another.",
           150, [](cairo_t* cr) {
               DrawMouse(cr, 70, 92, 96, 1);
               PaintSticker(cr, "🍎", 62, 172, 82, -0.15);
               CurvedArrow(cr, 196, 104, 256, 112, 20, 0xF25C54);
               PaintEmoji(cr, "🗑️", 72, 296, 100);
           });
    Dialog(out, "NoMoreDialogBkg", 0xA56EE8,
           "This page is full! Only 100 stickers fit on a page. "
           "Take some away before you add more.",
           150, [](cairo_t* cr) {
               RoundedRect(cr, 108, 24, 144, 112, 10);
               SetRgb(cr, 0xFFFFFF);
               cairo_fill_preserve(cr);
               SetRgb(cr, 0x9AA8BA);
               cairo_set_line_width(cr, 2);
               cairo_stroke(cr);
               static const char* const crowd[] = {"🐶", "🌻", "🚀", "🍓", "🐠", "⭐", "🎈", "🧸", "🚗", "🍩", "🦄", "🌈"};
               // Four columns and three rows. The tilt repeats every three stickers, so it does
               // not line up with the columns: i = 5 is in column 1, row 1, at (163, 80), tilted
               // by 0.2. The count must match the length of crowd.
               for (int i = 0; i < 12; ++i)
                   PaintSticker(cr, crowd[i], 34, 128 + (i % 4) * 35, 44 + (i / 4) * 36, (i % 3 - 1) * 0.2);
               PaintEmoji(cr, "✋", 56, 296, 96, 0.1);
           });
    // For the parent: the disk refuses the pages. A page of stickers that
    // cannot go into its folder, which is locked.
    Dialog(out, "SaveFailedDialogBkg", 0xE8A33D,
           "The pages cannot be kept: the disk is full or read-only.", 170, [](cairo_t* cr) {
               // The folder, locked.
               RoundedRect(cr, 196, 70, 130, 86, 10);
               SetRgb(cr, 0xF2C14E);
               cairo_fill_preserve(cr);
               SetRgb(cr, 0xB7862A);
               cairo_set_line_width(cr, 3);
               cairo_stroke(cr);
               RoundedRect(cr, 196, 58, 54, 24, 8);
               SetRgb(cr, 0xF2C14E);
               cairo_fill_preserve(cr);
               SetRgb(cr, 0xB7862A);
               // Still uses the line width of 3 set for the folder's body.
               cairo_stroke(cr);
               PaintEmoji(cr, "🔒", 54, 261, 116);
               // The page, with its stickers, left outside.
               cairo_save(cr);
               cairo_translate(cr, 92, 104);
               cairo_rotate(cr, -0.12);
               cairo_rectangle(cr, -56, -46, 112, 92);
               SetRgb(cr, 0xFFFFFF);
               cairo_fill_preserve(cr);
               SetRgb(cr, 0x9AA8BA);
               cairo_set_line_width(cr, 2);
               cairo_stroke(cr);
               cairo_restore(cr);
               // The page's turn has been undone, so these are dialog coordinates, chosen to fall
               // on the tilted page.
               PaintSticker(cr, "🐶", 40, 72, 92, -0.2);
               PaintSticker(cr, "⭐", 34, 112, 120, 0.2);
               CurvedArrow(cr, 144, 80, 188, 96, 18, 0xD9534F);
               // A cross over the arrow: it does not go in.
               SetRgb(cr, 0xD9534F);
               // The cross is centred on (165, 77), close to the arrow's middle at (166, 74.5).
               // The two are placed separately, so moving the arrow means moving the cross.
               cairo_set_line_width(cr, 6);
               cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
               cairo_move_to(cr, 154, 66);
               cairo_line_to(cr, 176, 88);
               cairo_move_to(cr, 176, 66);
               cairo_line_to(cr, 154, 88);
               cairo_stroke(cr);
           });
    // The print button without a printer: the page went into a folder.
    Dialog(out, "PictureSavedDialogBkg", 0x2FB24B,
           "No printer here, so your page is saved as a picture in the Plumwik folder of your Pictures.",
           160, [](cairo_t* cr) {
               DrawMiniPage(cr, 92, 82, -0.12);
               CurvedArrow(cr, 142, 70, 214, 78, 26, 0x2FB24B);
               DrawFolder(cr, 272, 96);
               PaintEmoji(cr, "⭐", 30, 292, 112);
           });
    Dialog(out, "PictureNotSavedDialogBkg", 0xF2994A,
           "The picture could not be saved. Your page is still here, safe and sound.",
           160, [](cairo_t* cr) {
               DrawMiniPage(cr, 92, 82, 0.06);
               // Same path as in the dialog before, but grey instead of green, as nothing was
               // saved.
               CurvedArrow(cr, 142, 70, 214, 78, 26, 0x9AA8BA);
               DrawFolder(cr, 272, 96);
               // A red cross on the folder: nothing went in.
               SetRgb(cr, 0xE0433A);
               cairo_set_line_width(cr, 9);
               cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
               // Centred on (272, 108), about the middle of the folder's front panel, which spans
               // y = 74 to 144.
               cairo_move_to(cr, 250, 86);
               cairo_line_to(cr, 294, 130);
               cairo_move_to(cr, 294, 86);
               cairo_line_to(cr, 250, 130);
               cairo_stroke(cr);
           });
    // Here the words are part of the picture and go through DrawText, so DialogPicture does not
    // keep the result and every language draws this dialog whole.
    Dialog(out, "AboutDialogBkg", 0x3D5AC7, "", 300, [](cairo_t* cr) {
        DrawPlum(cr, 180, 100, 120);
        PaintSticker(cr, "⭐", 44, 66, 62, -0.3);
        PaintSticker(cr, "🎈", 48, 294, 64, 0.2);
        PaintSticker(cr, "🐶", 48, 60, 160, 0.15);
        PaintSticker(cr, "🚀", 48, 300, 162, -0.1);
        TextStyle st;
        st.font = "Comic Neue Bold";
        st.px = 46;
        st.rgb = 0xA56EE8;
        st.outlineRgb = 0xFFFFFF;
        st.outlineWidth = 3;
        DrawText(cr, "Plumwik", 20, 168, 320, st);
        TextStyle small;
        small.font = "Andika Bold";
        small.px = 20;
        small.rgb = 0x2B3A55;
        small.lineSpacing = 0.8;
        DrawText(cr, "A sticker book for you\nVersion 3", 20, 218, 320, small);
        // The small print: one line between the words and the OK button.
        TextStyle print;
        print.font = "Andika";
        print.px = 12;
        print.rgb = 0x5A6780;
        DrawText(cr, "Free software under the GNU GPL, version 3 or later", 20, 274, 320, print);
    });
}

namespace {
// The classic pointer, white with a dark edge, tip at (1, 1).
void ArrowPointer(cairo_t* cr, double scale)
{
    cairo_save(cr);
    // The tip lies on the middle of pixel (1, 1). The shift comes before the scaling, so a smaller
    // pointer keeps its tip there and the hot spot (1, 1) fits every size.
    cairo_translate(cr, 1.5, 1.5);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 20);
    cairo_line_to(cr, 4.6, 15.6);
    cairo_line_to(cr, 8, 23);
    cairo_line_to(cr, 11.2, 21.6);
    cairo_line_to(cr, 7.9, 14.5);
    cairo_line_to(cr, 14, 14.2);
    cairo_close_path(cr);
    // Restoring does not discard the path, so the shape stays scaled while the outline below is
    // stroked at the caller's scale. The 0.8 pointer thus gets the same edge width as the full
    // one.
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x1A1A1A);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// A cursor drawn at scale k of its 32-pixel grid: "Name" at 32 pixels, the
// larger ones "Name@48", "Name@64", ... Only the first goes on the contact
// sheet.
void Cursor(ArtSet& out, const char* name, const Image& img, int hx, int hy, double k)
{
    const int side = img.width();
    // The hot pixel is the one under the grid's hot pixel's middle.
    const int hotX = static_cast<int>((hx + 0.5) * k), hotY = static_cast<int>((hy + 0.5) * k);
    // Comparing with 1.0 is exact here, since the scales are whole halves. For a hot spot of 15 at
    // k = 1.5 the label ends in "@48" and the hot pixel is 15.5 * 1.5 = 23.25, cut to 23.
    const std::string label = k == 1.0 ? std::string(name) : std::string(name) + "@" + std::to_string(side);
    out.resources.push_back({"CURSOR", label, 0, label + ".cur", EncodeArgbResource(img, true, hotX, hotY)});
    if (k != 1.0) return;
    // The sample needs an image of its own, because img belongs to the caller and is gone once its
    // block ends.
    auto copy = std::make_shared<Image>(32, 32);
    copy->Paste(img, 0, 0);
    out.samples.push_back({"cursors", name, copy});
}

// An emoji with a thin white halo, so it reads on dark and light pages alike;
// size and centre on the 32-pixel grid, drawn at scale k.
void HaloEmoji(Image& img, const std::string& emoji, int size, double cx, double cy, double k)
{
    // Rendered at its final size instead of being enlarged, so it stays sharp: size 28 at k = 1.5
    // is drawn at 42. Everything here is in real pixels, so img must not have a scale set on it
    // yet.
    Image e = RenderEmoji(emoji, static_cast<int>(std::lround(size * k)));
    Image halo(img.width(), img.height());
    // Whole-pixel positions keep the emoji from being resampled and blurred.
    const double x = std::round(cx * k - e.width() / 2.0), y = std::round(cy * k - e.height() / 2.0);
    // The halo's thickness grows with the scale, rounding halves up: 1 at k = 1, 2 at 1.5 and 2, 3
    // at 2.5.
    const int reach = std::max(1, static_cast<int>(std::lround(k)));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            cairo_set_source_surface(halo.cr(), e.surface(), x + dx, y + dy);
            cairo_paint(halo.cr());
        }
    // The stamped copies form a widened silhouette in the emoji's colours. IN keeps its coverage
    // and replaces the colour, so the paint below turns it white and leaves the surroundings
    // clear.
    cairo_set_operator(halo.cr(), CAIRO_OPERATOR_IN);
    SetRgb(halo.cr(), 0xFFFFFF);
    cairo_paint(halo.cr());
    // Halo first, emoji over it, so only the rim stays white.
    img.Paste(halo, 0, 0);
    cairo_set_source_surface(img.cr(), e.surface(), x, y);
    cairo_paint(img.cr());
}

// The pointer of the tools, at scale k: the tip says where the click lands.
void ToolPointer(cairo_t* cr, double k)
{
    // k scales the whole pointer with its outline and tip offset, while 0.8 shrinks the shape
    // alone, leaving room for the badge at the lower right.
    cairo_save(cr);
    cairo_scale(cr, k, k);
    ArrowPointer(cr, 0.8);
    cairo_restore(cr);
}
}  // namespace

// The program's icon, drawn on a 64-pixel grid scaled to size, so the menu's
// larger icons are the same picture drawn sharp rather than blown up.
void DrawAppIcon(cairo_t* cr, int size)
{
    cairo_save(cr);
    cairo_scale(cr, size / 64.0, size / 64.0);
    // The 3-unit border is centred on this edge, so it reaches from 0.5 to 63.5 and is not cut off
    // by the 64-unit grid.
    RoundedRect(cr, 2, 2, 60, 60, 14);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, 62);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.53, 0.78, 0.97);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.29, 0.55, 0.84);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetRgb(cr, 0xFFD84D);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    DrawPlum(cr, 32, 35, 46);
    cairo_restore(cr);
}

// Each size is drawn afresh into its own file, such as plumwik-48.png. A failed write throws,
// which ends the run with an error; files already written stay.
void WriteIconFiles(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    for (int size : {48, 64, 128, 256}) {
        Image icon(size, size);
        DrawAppIcon(icon.cr(), size);
        cairo_surface_flush(icon.surface());
        const std::string path = dir + "/plumwik-" + std::to_string(size) + ".png";
        if (cairo_surface_write_to_png(icon.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + path);
    }
}

// Every size a cursor is drawn at, as twice its scale: 32 pixels and, for
// larger screens, half steps up to four times that (128 pixels, enough for a
// screen of 4096 by 3072).
constexpr int kCursorScalesTimesTwo[] = {2, 3, 4, 5, 6, 7, 8};

void MakeCursorsAndIcon(ArtSet& out)
{
    // Six cursors at each of seven scales make 42 resources. The six at scale 1 and the icon also
    // become samples.
    for (int twice : kCursorScalesTimesTwo) {
        const double k = twice / 2.0;
        // The same as 32 * k, but in whole numbers: 3 gives 48.
        const int side = 16 * twice;
        {
            Image c(side, side);
            cairo_scale(c.cr(), k, k);
            ArrowPointer(c.cr(), 1.0);
            Cursor(out, "ArrowCursor", c, 1, 1, k);
        }
        {
            Image c(side, side);
            HaloEmoji(c, "🖐️", 28, 16, 16, k);
            Cursor(out, "HandCursor", c, 15, 14, k);
        }
        {
            Image c(side, side);
            HaloEmoji(c, "✊", 24, 16, 17, k);
            Cursor(out, "HandCursor2", c, 15, 15, k);
        }
        {
            Image c(side, side);
            HaloEmoji(c, "⏳", 28, 16, 16, k);
            Cursor(out, "HourCursor", c, 16, 16, k);
        }
        {
            // The pointer's tip says where the click lands; the badge says what it does.
            Image c(side, side);
            // The badge goes in before the pointer, so the pointer stays whole where they meet,
            // and because HaloEmoji needs the context unscaled.
            HaloEmoji(c, "🗑️", 19, 22, 21, k);
            ToolPointer(c.cr(), k);
            Cursor(out, "RemoveCursor", c, 1, 1, k);
        }
        {
            Image c(side, side);
            cairo_save(c.cr());
            cairo_scale(c.cr(), k, k);
            // A nearly opaque white disc from 12 to 32 on the grid, touching its right and bottom
            // edges, keeps the blue flip icon readable on dark pages.
            cairo_arc(c.cr(), 22, 22, 10, 0, 2 * M_PI);
            SetRgb(c.cr(), 0xFFFFFF, 0.92);
            cairo_fill(c.cr());
            DrawFlipIcon(c.cr(), 22, 22, 17, 0x2F6DD0);
            // ToolPointer applies k itself, so the scale must be undone first; at k = 2 the
            // pointer would otherwise come out four times as large.
            cairo_restore(c.cr());
            ToolPointer(c.cr(), k);
            Cursor(out, "FlipCursor", c, 1, 1, k);
        }
    }
    {
        Image icon(64, 64);
        DrawAppIcon(icon.cr(), 64);
        // Cursors pass true and a hot pixel to the encoder; an icon has no hot spot, hence false
        // and zeros.
        out.resources.push_back({"ICON", "", 100, "icon100.ico", EncodeArgbResource(icon, false, 0, 0)});
        auto copy = std::make_shared<Image>(64, 64);
        copy->Paste(icon, 0, 0);
        out.samples.push_back({"cursors", "icon 100", copy});
    }
}

}  // namespace art

// The main screen's frame (bars, columns, page corners, page labels) and the
// faces of its buttons; the title screen's picture, tile and start face.
#include "art.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace art {

// Boxes are x, y, width and height on the 1024 by 768 screen. The index must be 0 to 7, as it is
// used unchecked. Its order is shared with the file table and the icon switch in MakeFaces, so the
// three must be reordered together.
Box ToolBox(int index)
{
    static const Box boxes[8] = {
        {13, 20, 128, 50}, {885, 15, 64, 60}, {416, 15, 64, 60}, {481, 15, 64, 60},
        {546, 15, 64, 60}, {951, 15, 64, 60}, {350, 694, 64, 60}, {609, 694, 64, 60},
    };
    return boxes[index];
}

// Categories count from 1 to 8. They step by 65 pixels, except for the jump from 345 to 619, which
// leaves room for tool boxes 2, 3 and 4.
Box CategoryBox(int category)
{
    static const int xs[8] = {150, 215, 280, 345, 619, 684, 749, 814};
    return {xs[category - 1], 9, 60, 65};
}

// Items count from 1 and run round the page: 1 to 9 down the left, 10 to 14 and 15 to 19 along the
// bottom, then from 20 up the right. A step is a box of 60 plus a gap of 5. Item 9 lands at y 109
// + 65 * 8 = 629, item 20 starts level with it, and item 28 would be level with item 1 at 109.
Box StickerBox(int item)
{
    if (item <= 9) return {15, 109 + 65 * (item - 1), 60, 60};
    if (item <= 14) return {15 + 65 * (item - 10), 694, 60, 60};
    if (item <= 19) return {689 + 65 * (item - 15), 694, 60, 60};
    return {949, 629 - 65 * (item - 20), 60, 60};
}

namespace {
constexpr uint32_t kFrameTop = 0x72BDF0;
constexpr uint32_t kFrameBottom = 0x4A8BD6;
constexpr uint32_t kRim = 0xFFD84D;
constexpr uint32_t kRimDark = 0xD9981C;

// Sets the source but draws nothing, so the caller must fill or paint next. The context keeps its
// own reference, so ours can go at once.
void Gradient(cairo_t* cr, double y0, double y1, uint32_t a, uint32_t b)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, ((a >> 16) & 255) / 255.0, ((a >> 8) & 255) / 255.0, (a & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((b >> 16) & 255) / 255.0, ((b >> 8) & 255) / 255.0, (b & 255) / 255.0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// (cx, cy) is the middle of the emoji. The corner is rounded because a half-pixel offset would
// make cairo blend neighbouring pixels: a width of 41 at cx 32 gives 11.5, drawn at 12.
void PaintEmoji(cairo_t* cr, const std::string& emoji, int size, double cx, double cy)
{
    Image e = RenderEmoji(emoji, size);
    cairo_set_source_surface(cr, e.surface(), std::round(cx - e.width() / 2.0), std::round(cy - e.height() / 2.0));
    cairo_paint(cr);
}

// A chunky arrow pointing right (dir 1) or left (dir -1).
void ArrowPath(cairo_t* cr, double cx, double cy, double len, double thick, int dir)
{
    const double head = thick * 1.9, headLen = len * 0.5;
    // Offsets are measured from the middle towards the tip, so dir -1 mirrors the whole shape.
    // With length 40 and thickness 13 the head is 20 long and 24.7 high.
    auto X = [&](double dx) { return cx + dir * dx; };
    cairo_move_to(cr, X(-len / 2), cy - thick / 2);
    cairo_line_to(cr, X(len / 2 - headLen), cy - thick / 2);
    cairo_line_to(cr, X(len / 2 - headLen), cy - head / 2);
    cairo_line_to(cr, X(len / 2), cy);
    cairo_line_to(cr, X(len / 2 - headLen), cy + head / 2);
    cairo_line_to(cr, X(len / 2 - headLen), cy + thick / 2);
    cairo_line_to(cr, X(-len / 2), cy + thick / 2);
    cairo_close_path(cr);
}

// The edge is stroked 5 wide first and the fill then covers its inner half, so the arrow reaches
// 2.5 pixels beyond the path on each side.
void PaintArrow(cairo_t* cr, double cx, double cy, double len, double thick, int dir, uint32_t fill, uint32_t edge)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    ArrowPath(cr, cx, cy, len, thick, dir);
    SetRgb(cr, edge);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    SetRgb(cr, fill);
    cairo_fill(cr);
}

// Styles are written as plain brace lists, so reordering the colour fields would silently recolour
// the buttons below.
struct FaceStyle {
    uint32_t top, bottom, edge;          // normal body
    uint32_t pressedTop, pressedBottom;  // pressed body
    double radius = 14;
    bool glowWhenPressed = false;
};

// One state of a two-cell face: a raised rounded body, or the same body
// pushed down with an inner shadow. The icon moves with the body.
template <class Icon>
void PaintFaceCell(cairo_t* cr, int w, int h, const FaceStyle& st, bool pressed, Icon icon)
{
    // The body is 9 pixels shorter than the cell, to leave room for the shadow and for sinking.
    // With h 60 it is 51 high, from 3 to 54 raised and from 5.5 to 56.5 pressed, so both states
    // stay inside the cell.
    const double inset = 3, bodyH = h - 2 * inset - 3;
    const double y = inset + (pressed ? 2.5 : 0);
    if (!pressed) {
        RoundedRect(cr, inset, inset + 3, w - 2 * inset, bodyH, st.radius);
        SetRgb(cr, 0x123366, 0.38);
        cairo_fill(cr);
    } else {
        RoundedRect(cr, inset, y + 1, w - 2 * inset, bodyH, st.radius);
        SetRgb(cr, 0x123366, 0.25);
        cairo_fill(cr);
    }
    RoundedRect(cr, inset, y, w - 2 * inset, bodyH, st.radius);
    Gradient(cr, y, y + bodyH, pressed ? st.pressedTop : st.top, pressed ? st.pressedBottom : st.bottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, st.edge);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    cairo_save(cr);
    // The stroke used up the path, so it is laid again, now as a clip that holds the gloss or
    // inner shadow within the body.
    RoundedRect(cr, inset, y, w - 2 * inset, bodyH, st.radius);
    cairo_clip(cr);
    if (!pressed) {
        // Gloss on the upper half.
        RoundedRect(cr, inset + 4, y + 2, w - 2 * inset - 8, bodyH * 0.42, st.radius - 4);
        SetRgb(cr, 0xFFFFFF, 0.35);
        cairo_fill(cr);
    } else {
        // Under the even-odd rule the area inside both this shifted shape and the cell counts
        // twice and is left alone, and the rest is darkened. The shape starts 3.5 lower and
        // reaches 3 further out at the sides, so a thin shadow remains along the body's top.
        RoundedRect(cr, inset - 3, y + 3.5, w - 2 * inset + 6, bodyH + 6, st.radius);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetRgb(cr, 0x000000, 0.22);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        if (st.glowWhenPressed) {
            RoundedRect(cr, inset + 2.5, y + 2.5, w - 2 * inset - 5, bodyH - 5, st.radius - 2);
            SetRgb(cr, 0xFFFFFF, 0.9);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    icon(cr, w / 2.0, y + bodyH / 2.0);
}

// Returns one image 2 * h high, the raised cell above the pressed one. Each cell first gets the
// piece of background at (bx, by), where the button will sit, so its rounded corners show what
// lies behind them. icon is called once per cell with the context and the body's centre.
template <class Icon>
Image MakeTwoCellFace(const Image& background, int bx, int by, int w, int h, const FaceStyle& st, Icon icon)
{
    Image out(w, 2 * h);
    for (int cell = 0; cell < 2; ++cell) {
        out.PastePart(background, bx, by, w, h, 0, cell * h);
        cairo_t* cr = out.cr();
        cairo_save(cr);
        // The clip is set before the shift, in image coordinates, so nothing that runs past one
        // cell can mark the other. After the shift PaintFaceCell draws as if its cell began at (0,
        // 0).
        cairo_rectangle(cr, 0, cell * h, w, h);
        cairo_clip(cr);
        cairo_translate(cr, 0, cell * h);
        PaintFaceCell(cr, w, h, st, cell == 1, icon);
        cairo_restore(cr);
    }
    return out;
}

const FaceStyle kToolStyle{0xFFFFFF, 0xDDE7F4, 0x3F6FAE, 0xC9D6E8, 0xB5C6DE, 14, false};

// The print button when a parent has turned printing off: a flat grey body,
// the printer faded into it and a soft red "not now" ring across it, one
// cell for every state (it never looks pressed).
void MakePrintOffFace(ArtSet& out, const Image& frame)
{
    const Box b = ToolBox(1);
    const FaceStyle grey{0xEEEEEE, 0xD2D2D2, 0x9A9A9A, 0xEEEEEE, 0xD2D2D2, 14, false};
    Image face(b.w, b.h);
    face.PastePart(frame, b.x, b.y, b.w, b.h, 0, 0);
    PaintFaceCell(face.cr(), b.w, b.h, grey, false, [](cairo_t* cr, double cx, double cy) {
        // PaintEmoji takes no alpha, so the emoji is gathered in a group and painted back at 0.35.
        // The ring and bar follow at their own strength.
        cairo_push_group(cr);
        PaintEmoji(cr, "🖨️", 38, cx, cy);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.35);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetRgb(cr, 0xD9483C, 0.8);
        cairo_arc(cr, cx, cy, 17, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 12, cy + 12);
        cairo_line_to(cr, cx + 12, cy - 12);
        cairo_stroke(cr);
    });
    AddBitmapResource(out, "PrintOffFace", face, "faces");
}
}  // namespace

// Lays everything out in units of size / 40 around (cx, cy), so line widths and dashes grow with
// the icon. The restore at the end gives the caller its matrix and pen back.
void DrawFlipIcon(cairo_t* cr, double cx, double cy, double size, uint32_t colour, bool withFish)
{
    // A fish and its mirror image on either side of a dashed mirror line,
    // under a double arrow; small sizes keep only the arrow and the line.
    const double s = size / 40.0;
    // Below 28 pixels the fish are dropped even when withFish is set; the arrow then moves to the
    // middle and the line runs from -17 to 17.
    const bool pictures = withFish && size >= 28;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double arrowY = pictures ? -10 : 0;
    const double dash[] = {3.5, 3.5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 0, pictures ? -2 : -17);
    cairo_line_to(cr, 0, pictures ? 20 : 17);
    SetRgb(cr, 0x55606E);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The dashes would otherwise carry over into the arrow's strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
    if (pictures) {
        // The fish is rendered at its final pixel size, and the scale by 1 / s below cancels the
        // icon's own, so the picture is not stretched. At size 60, s is 1.5 and 32 pixels are
        // asked for. A side of -1 flips the left fish.
        Image fish = RenderEmoji("🐟", int(std::lround(21 * s)));
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            cairo_translate(cr, side * 11.5, 9);
            cairo_scale(cr, side / s, 1 / s);
            cairo_set_source_surface(cr, fish.surface(), -fish.width() / 2.0, -fish.height() / 2.0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_move_to(cr, -12, arrowY);
    cairo_line_to(cr, 12, arrowY);
    SetRgb(cr, colour);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 19, arrowY);
        cairo_line_to(cr, side * 10, arrowY - 7);
        cairo_line_to(cr, side * 10, arrowY + 7);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Paints the whole screen, page area included, and clears the page hole last, so new drawing
// belongs before the clear. The hole leaves a margin of 90 on all sides, and the cuts in
// MakeFrameArt rely on those numbers.
Image MakeFrame()
{
    Image f(1024, 768);
    cairo_t* cr = f.cr();
    Gradient(cr, 0, 768, kFrameTop, kFrameBottom);
    cairo_paint(cr);

    // Soft polka dots: a little life without competing with the buttons.
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 32; ++col) {
            double x = col * 34 + (row % 2) * 17 + 8, y = row * 34 + 8;
            cairo_arc(cr, x, y, 5.5, 0, 2 * M_PI);
            SetRgb(cr, 0xFFFFFF, 0.11);
            cairo_fill(cr);
        }
    }
    // A lighter shelf behind the top bar's buttons and the bottom bar's.
    RoundedRect(cr, 4, 4, 1016, 76, 18);
    SetRgb(cr, 0xFFFFFF, 0.10);
    cairo_fill(cr);
    RoundedRect(cr, 4, 690, 1016, 74, 18);
    SetRgb(cr, 0xFFFFFF, 0.08);
    cairo_fill(cr);

    // Shadow around the page, then a golden rim.
    for (int i = 8; i >= 1; --i) {
        // Eight faint shapes, largest first, pile up towards the page: the outermost ring gets
        // 0.045 alone, while under all eight the dark reaches 1 - 0.692, about 0.31.
        RoundedRect(cr, 90 - 5 - i * 0.6, 90 - 5 + 2, 844 + 10 + i * 1.2, 588 + 10 + i * 1.0, 14 + i);
        SetRgb(cr, 0x0E2A57, 0.045);
        cairo_fill(cr);
    }
    RoundedRect(cr, 84.5, 84.5, 855, 599, 14);
    SetRgb(cr, kRim);
    cairo_fill_preserve(cr);
    SetRgb(cr, kRimDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, 86.5, 86.5, 851, 595, 12);
    SetRgb(cr, 0xFFF2B3, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // The page hole, its edge outlined; only the outer half of the line
    // survives along the straight sides, the corners keep the rounded look.
    RoundedRect(cr, 90, 90, 844, 588, 8);
    SetRgb(cr, kRimDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 90, 90, 844, 588, 8);
    // Clearing makes the hole transparent; with the normal operator a transparent fill would
    // change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return f;
}

// Packs the frame without its page area: the two bars stacked, the two columns side by side, and
// the corners in a row as top left, top right, bottom left, bottom right. The positions follow
// from MakeFrame's layout: 678 is 90 + 588, 934 is 90 + 844, and the far corners start 8 before
// those.
void MakeFrameArt(ArtSet& out, const Image& frame)
{
    Image bars(1024, 180);
    bars.PastePart(frame, 0, 0, 1024, 90, 0, 0);
    bars.PastePart(frame, 0, 678, 1024, 90, 0, 90);
    AddDataFile(out, "m0006.dat", bars, false, "frame");

    Image cols(180, 588);
    cols.PastePart(frame, 0, 90, 90, 588, 0, 0);
    cols.PastePart(frame, 934, 90, 90, 588, 90, 0);
    AddDataFile(out, "m0003.dat", cols, false, "frame");

    // Corner pieces: what the frame paints inside the page's 8x8 corners; the
    // rest (the page itself) is the key.
    Image corners(32, 8);
    const int at[4][2] = {{90, 90}, {926, 90}, {90, 670}, {926, 670}};
    for (int k = 0; k < 4; ++k) {
        cairo_set_operator(corners.cr(), CAIRO_OPERATOR_SOURCE);
        corners.PastePart(frame, at[k][0], at[k][1], 8, 8, 8 * k, 0);
    }
    cairo_set_operator(corners.cr(), CAIRO_OPERATOR_OVER);
    AddDataFile(out, "m0002.dat", corners, true, "frame");

    // Page labels.
    Image labels(196, 1040);
    static const char* const scene[3] = {"🐠", "🌻", "🌙"};
    // 26 cells of 40 fill the sheet's height of 1040. The first three get a picture, dots and a
    // number; the other 23 stay empty plates.
    for (int n = 0; n < 26; ++n) {
        const double y = 40.0 * n;
        labels.PastePart(frame, kLabelBox.x, kLabelBox.y, 196, 40, 0, int(y));
        cairo_t* cr = labels.cr();
        cairo_save(cr);
        cairo_rectangle(cr, 0, y, 196, 40);
        cairo_clip(cr);
        RoundedRect(cr, 3, y + 4, 190, 34, 17);
        SetRgb(cr, 0x123366, 0.35);
        cairo_fill(cr);
        RoundedRect(cr, 3, y + 2, 190, 34, 17);
        Gradient(cr, y + 2, y + 36, 0xFFFDF4, 0xF1E6CC);
        cairo_fill_preserve(cr);
        SetRgb(cr, kRimDark);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        if (n < 3) {
            PaintEmoji(cr, scene[n], 26, 24, y + 19);
            for (int d = 0; d < 3; ++d) {
                double cx = 66 + d * 26, cy = y + 19;
                cairo_arc(cr, cx, cy, d == n ? 8 : 6, 0, 2 * M_PI);
                if (d == n) {
                    SetRgb(cr, 0xFF8A1F);
                    cairo_fill_preserve(cr);
                    SetRgb(cr, 0xC85A00);
                } else {
                    SetRgb(cr, 0xFFFFFF);
                    cairo_fill_preserve(cr);
                    SetRgb(cr, 0x9AA8BA);
                }
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            cairo_arc(cr, 166, y + 19, 14, 0, 2 * M_PI);
            SetRgb(cr, 0x4A8BD6);
            cairo_fill(cr);
            TextStyle st;
            st.font = "Comic Neue Bold";
            st.px = 24;
            st.rgb = 0xFFFFFF;
            char digit[4];
            std::snprintf(digit, sizeof digit, "%d", n + 1);
            DrawText(cr, digit, 146, y + 4, 40, st);
        }
        cairo_restore(cr);
    }
    AddDataFile(out, "b0017.dat", labels, false, "frame");
}

void MakeFaces(ArtSet& out, const Image& frame)
{
    static const char* const files[8] = {"b0015.dat", "b0014.dat", "b0001.dat", "b0003.dat",
                                         "b0016.dat", "b0012.dat", "b0018.dat", "b0002.dat"};
    for (int t = 0; t < 8; ++t) {
        Box b = ToolBox(t);
        FaceStyle st = kToolStyle;
        if (t == 0) st = {0xFF8A7A, 0xE8463A, 0x9E2118, 0xD9483C, 0xC0342A, 16, false};
        if (t == 3 || t == 4) st.glowWhenPressed = true;  // latching tools show that they are on
        if (t == 3 || t == 4) { st.pressedTop = 0xFFE7A0; st.pressedBottom = 0xFFC94D; }
        auto icon = [t](cairo_t* cr, double cx, double cy) {
            switch (t) {
            case 0:
                // The box is 128 wide, so its centre is at 64: the arrow covers 25 to 67 before
                // its edge, and the door is centred on 88.
                PaintEmoji(cr, "🚪", 36, cx + 24, cy);
                PaintArrow(cr, cx - 18, cy, 42, 11, -1, 0xFFFFFF, 0x9E2118);
                break;
            case 1: PaintEmoji(cr, "🖨️", 38, cx, cy); break;
            case 2: PaintEmoji(cr, "🧹", 38, cx, cy); break;
            case 3: DrawFlipIcon(cr, cx, cy - 2, 40, 0x2F6DD0); break;
            case 4: PaintEmoji(cr, "🗑️", 36, cx, cy); break;
            case 5: PaintEmoji(cr, "ℹ️", 34, cx, cy); break;
            case 6: PaintArrow(cr, cx, cy, 40, 13, -1, 0xFF8A1F, 0xB2560A); break;
            case 7: PaintArrow(cr, cx, cy, 40, 13, 1, 0xFF8A1F, 0xB2560A); break;
            }
        };
        AddDataFile(out, files[t], MakeTwoCellFace(frame, b.x, b.y, b.w, b.h, st, icon),
                    false, "faces");
    }
    MakePrintOffFace(out, frame);

    for (int c = 1; c <= 8; ++c) {
        Box b = CategoryBox(c);
        uint32_t col = CategoryColour(c);
        FaceStyle st{Mix(col, 0xFFFFFF, 0.72), Mix(col, 0xFFFFFF, 0.45), Mix(col, 0x000000, 0.35),
                     Mix(col, 0xFFFFFF, 0.15), Mix(col, 0x000000, 0.08), 14, true};
        auto icon = [c](cairo_t* cr, double cx, double cy) { PaintEmoji(cr, CategoryEmoji(c), 38, cx, cy); };
        char name[16];
        // Category 1 becomes b0004.dat and category 8 b0011.dat, a range the tool names in files
        // leave free.
        std::snprintf(name, sizeof name, "b%04d.dat", c + 3);
        AddDataFile(out, name, MakeTwoCellFace(frame, b.x, b.y, b.w, b.h, st, icon), false, "faces");
    }
}

// The dot reaches from 2.4 to 5.6 and stays off the edges, so tiles laid side by side show no cut
// dots.
Image MakeTitleTile()
{
    Image t(8, 8);
    cairo_t* cr = t.cr();
    SetRgb(cr, 0xEADCF8);
    cairo_paint(cr);
    cairo_arc(cr, 4, 4, 1.6, 0, 2 * M_PI);
    SetRgb(cr, 0xF8F2FE);
    cairo_fill(cr);
    return t;
}

void MakeTitleArt(ArtSet& out)
{
    Image tile = MakeTitleTile();
    AddDataFile(out, "m0001.dat", tile, false, "title");

    // The box's place on the screen matters as well as its size, because its remainder by 8 sets
    // where the first tile goes. An x of 13 would start the tiles at -5, which is screen x 8.
    const Box& B = kTitlePictureBox;
    Image pic(B.w, B.h);
    cairo_t* cr = pic.cr();
    // The tiled screen shows around the rounded card, in the same phase as
    // the tiles laid every 8 pixels from the screen's corner.
    for (int y = -(B.y % 8); y < B.h; y += 8)
        for (int x = -(B.x % 8); x < B.w; x += 8) pic.Paste(tile, x, y);

    RoundedRect(cr, 6, 10, B.w - 12, B.h - 14, 34);
    SetRgb(cr, 0x5B3A8C, 0.25);
    cairo_fill(cr);
    RoundedRect(cr, 6, 4, B.w - 12, B.h - 14, 34);
    Gradient(cr, 4, B.h - 10, 0xFFFFFF, 0xFFF3D9);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0xA56EE8);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);

    // A meadow strip at the foot of the card for the mascot to stand on.
    cairo_save(cr);
    RoundedRect(cr, 6, 4, B.w - 12, B.h - 14, 34);
    cairo_clip(cr);
    cairo_move_to(cr, 0, 360);
    cairo_curve_to(cr, 120, 330, 300, 350, 460, 325);
    cairo_line_to(cr, 460, 468);
    cairo_line_to(cr, 0, 468);
    cairo_close_path(cr);
    Gradient(cr, 325, 468, 0x9BE07A, 0x5DBB4C);
    cairo_fill(cr);
    cairo_restore(cr);

    // The name, each letter its own colour, bouncing a little, with a white
    // edge and a dark under-edge like a sticker.
    {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* fd = pango_font_description_from_string("Comic Neue Bold");
        pango_font_description_set_absolute_size(fd, 100 * PANGO_SCALE);
        pango_layout_set_font_description(layout, fd);
        pango_font_description_free(fd);
        static const char* const colours[7] = {"#F25C54", "#FF9F43", "#F5B400", "#4CB944", "#2EB8E6", "#3D5AC7", "#A56EE8"};
        const char* name = "Plumwik";
        std::string markup;
        // The count of 7 must match both the name and the colour table. rise is in Pango units,
        // 1024 to the pixel: the second letter gets 7168 and goes up 7 pixels, the first gets
        // -3072 and drops 3.
        for (int i = 0; i < 7; ++i)
            markup += std::string("<span foreground=\"") + colours[i] + "\" rise=\"" +
                      std::to_string((i % 2 ? 7 : -3) * PANGO_SCALE) + "\">" + name[i] + "</span>";
        pango_layout_set_markup(layout, markup.c_str(), -1);
        int lw, lh;
        pango_layout_get_pixel_size(layout, &lw, &lh);
        const double x = (B.w - lw) / 2.0, y = 8;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Works from back to front: a dark outline shifted 3 right and 6 down, a white one in
        // place, then the letters. Each stroke is 13 wide, so 6.5 pixels show around a letter.
        // Stroking uses up the path, so it is laid twice.
        cairo_move_to(cr, x + 3, y + 6);
        pango_cairo_layout_path(cr, layout);
        SetRgb(cr, 0x4B2A7A);
        cairo_set_line_width(cr, 13);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        SetRgb(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 13);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        // Showing the layout, rather than filling its path, keeps the colour of each letter's
        // span.
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    // Stickers scattered around the mascot.
    struct Scatter { const char* emoji; int size; double x, y, angle; };
    static const Scatter scatter[] = {
        {"⭐", 58, 70, 175, -0.25}, {"🐶", 70, 385, 190, 0.2}, {"🚀", 74, 60, 290, 0.15},
        {"🌈", 70, 392, 292, -0.15}, {"🎈", 52, 130, 385, -0.1}, {"🍓", 48, 330, 392, 0.2},
    };
    for (const Scatter& s : scatter) {
        Image stk = MakeSticker(s.emoji, s.size);
        cairo_save(cr);
        cairo_translate(cr, s.x, s.y);
        cairo_rotate(cr, s.angle);
        // Half the size is taken off so that the sticker turns about its middle and not its
        // corner.
        cairo_set_source_surface(cr, stk.surface(), -stk.width() / 2.0, -stk.height() / 2.0);
        // The filter belongs to the source pattern, so it must be set after the surface. Turning
        // resamples the picture.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Drawn last to stand in front of the stickers. Size 190 means a scale of 1.9, so the body's
    // foot is at 250 + 48 * 1.9 = 341, about where the grass begins mid-card.
    DrawPlum(cr, 230, 250, 190);
    AddDataFile(out, "m0005.dat", pic, false, "title");

    // The start face sits on the title picture: its corners come from it.
    FaceStyle start{0x7BE38A, 0x2FB24B, 0x1B7A31, 0x35B650, 0x22963C, 22, false};
    auto icon = [](cairo_t* cr, double cx, double cy) {
        cairo_move_to(cr, cx - 9, cy - 14);
        cairo_line_to(cr, cx + 15, cy);
        cairo_line_to(cr, cx - 9, cy + 14);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetRgb(cr, 0x1B7A31);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        SetRgb(cr, 0xFFFFFF);
        cairo_fill(cr);
    };
    // pic must be finished by now, since the face copies its background from it. kStartBox is in
    // screen coordinates, so the picture's own corner is taken off first.
    Image face = MakeTwoCellFace(pic, kStartBox.x - B.x, kStartBox.y - B.y, kStartBox.w, kStartBox.h, start, icon);
    AddDataFile(out, "b0013.dat", face, false, "faces");
}

// Drawn in units of size / 100 with the origin inside the body, whose foot is at y 48. The
// caller's matrix and pen are restored at the end.
void DrawPlum(cairo_t* cr, double cx, double cy, double size)
{
    const double s = size / 100.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Shadow on the ground.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.22);
    // The matrix squashes y by 0.22, so the centre is given as 48 / 0.22 to land at 48, level with
    // the foot.
    cairo_arc(cr, 0, 48 / 0.22, 34, 0, 2 * M_PI);
    cairo_restore(cr);
    SetRgb(cr, 0x2D5A1E, 0.25);
    cairo_fill(cr);
    // Body.
    cairo_move_to(cr, 0, -36);
    // The two left-hand curves mirror these with x negated, so a change to one side needs the same
    // on the other.
    cairo_curve_to(cr, 30, -46, 48, -20, 44, 6);
    cairo_curve_to(cr, 40, 34, 20, 48, 0, 48);
    cairo_curve_to(cr, -20, 48, -40, 34, -44, 6);
    cairo_curve_to(cr, -48, -20, -30, -46, 0, -36);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(-14, -14, 4, 0, 0, 56);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.78, 0.55, 0.98);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.52, 0.27, 0.80);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.33, 0.14, 0.55);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetRgb(cr, 0x3A1A66);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The crease down the middle.
    cairo_move_to(cr, 2, -34);
    cairo_curve_to(cr, 10, -12, 8, 20, 2, 44);
    SetRgb(cr, 0x3A1A66, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Shine.
    cairo_save(cr);
    cairo_translate(cr, -22, -20);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
    cairo_restore(cr);
    SetRgb(cr, 0xFFFFFF, 0.6);
    cairo_fill(cr);
    // Stem and leaf.
    cairo_move_to(cr, 0, -36);
    cairo_curve_to(cr, -1, -44, 2, -52, 6, -56);
    SetRgb(cr, 0x6B4226);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, 4, -50);
    cairo_curve_to(cr, 14, -66, 34, -64, 40, -56);
    cairo_curve_to(cr, 30, -44, 12, -42, 4, -50);
    cairo_close_path(cr);
    SetRgb(cr, 0x5CC957);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x2E7D32);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // No colour is set here: the vein keeps the dark green of the leaf's edge.
    cairo_move_to(cr, 6, -50);
    cairo_curve_to(cr, 18, -54, 28, -56, 38, -56);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Face: eyes with a sparkle, rosy cheeks, a smile.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 14, -4);
        cairo_scale(cr, 1, 1.25);
        cairo_arc(cr, 0, 0, 6.5, 0, 2 * M_PI);
        cairo_restore(cr);
        SetRgb(cr, 0x1E1030);
        cairo_fill(cr);
        // Shifted by +2 in both eyes rather than mirrored, so the light seems to come from one
        // side.
        cairo_arc(cr, side * 14 + 2, -7, 2.3, 0, 2 * M_PI);
        SetRgb(cr, 0xFFFFFF);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, side * 26, 10);
        cairo_scale(cr, 1, 0.6);
        cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
        cairo_restore(cr);
        SetRgb(cr, 0xFF7FA8, 0.55);
        cairo_fill(cr);
    }
    cairo_move_to(cr, -12, 12);
    // Two curves share the corners of the mouth. The lower sags to y 21 in the middle and the
    // upper to 15.75, leaving a crescent about 5 thick.
    cairo_curve_to(cr, -6, 24, 6, 24, 12, 12);
    cairo_curve_to(cr, 6, 17, -6, 17, -12, 12);
    cairo_close_path(cr);
    SetRgb(cr, 0x1E1030);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace art

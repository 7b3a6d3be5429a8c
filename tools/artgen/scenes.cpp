// The three page backgrounds: calm scenes with plenty of open room for
// stickers. Page 0 under the sea, page 1 (the first one shown) a sunny
// meadow, page 2 a night sky over a little town.
#include "art.h"

#include <array>
#include <cmath>

namespace art {

namespace {
// The page size matches the 844 by 588 hole that MakeFrame clears at (90, 90), so the two must
// change together.
constexpr int W = 844, H = 588;

// Each 0xRRGGBB colour is split into bytes over 255. One alpha serves the whole list, so a fade to
// nothing, as in Meadow's glow, must add its last stop by hand.
void Stops(cairo_pattern_t* g, std::initializer_list<std::pair<double, uint32_t>> stops, double alpha = 1)
{
    for (auto [at, rgb] : stops)
        cairo_pattern_add_color_stop_rgba(g, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                                          (rgb & 255) / 255.0, alpha);
}

// Fills and uses up the path the caller has laid. Beyond y0 and y1 cairo repeats the end colours.
void FillLinear(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, uint32_t>> stops)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Stops(g, stops);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// (x, y) is the centre of the first puff; the cloud spans x - 35 * s to x + 88 * s. The circles
// share one path and one fill, since separate fills at a see-through alpha would show denser
// patches where they overlap.
void Cloud(cairo_t* cr, double x, double y, double s, double alpha)
{
    const double puffs[][3] = {{0, 0, 22}, {24, -12, 26}, {52, -4, 22}, {72, 4, 16}, {-20, 6, 15}, {36, 8, 20}};
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    for (auto& p : puffs) {
        // Without a new subpath cairo_arc would draw a line from the end of the last circle to the
        // start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0], p[1], p[2], 0, 2 * M_PI);
    }
    // The points are already fixed in page space, so the scale can go before the gradient, which
    // is given in page units.
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 40 * s, 0, y + 30 * s);
    Stops(g, {{0, 0xFFFFFF}, {1, 0xE4EEF8}}, alpha);
    cairo_set_source(cr, g);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The crest is a sine plus a second one with 0.4 of its height and 2.3 times its frequency, closed
// along the bottom of the page. The sum can't rise more than 1.4 * amp above baseY, which is where
// the gradient starts: 360 - 22 * 1.4 = 329.2 for the far hill.
void Hill(cairo_t* cr, double baseY, double amp, double phase, double freq, uint32_t top, uint32_t bottom)
{
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= W; x += 4) {
        double y = baseY - amp * std::sin(x * freq + phase) - amp * 0.4 * std::sin(x * freq * 2.3 + phase * 1.7);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    FillLinear(cr, baseY - amp * 1.4, H, {{0, top}, {1, bottom}});
}

Image Meadow()
{
    Image img(W, H);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 0, W, H);
    FillLinear(cr, 0, 420, {{0, 0x6EC6F5}, {0.7, 0xB5E3FA}, {1, 0xE2F5FD}});
    // Sun with a soft glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(720, 95, 30, 720, 95, 150);
    Stops(glow, {{0, 0xFFF4B0}}, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.96, 0.7, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, 720, 95, 46, 0, 2 * M_PI);
    cairo_pattern_t* sun = cairo_pattern_create_radial(708, 82, 5, 720, 95, 46);
    Stops(sun, {{0, 0xFFF7A8}, {1, 0xFFC93C}});
    cairo_set_source(cr, sun);
    cairo_fill(cr);
    cairo_pattern_destroy(sun);
    Cloud(cr, 120, 95, 1.1, 0.95);
    Cloud(cr, 400, 60, 0.8, 0.85);
    Cloud(cr, 560, 175, 0.65, 0.7);
    // Rolling hills, far to near.
    Hill(cr, 360, 22, 0.6, 0.009, 0xA6DE8C, 0x8CCB72);
    Hill(cr, 410, 26, 2.1, 0.007, 0x8ED46E, 0x6DBE52);
    Hill(cr, 480, 18, 4.0, 0.006, 0x74C95A, 0x52A83E);
    // A few flowers along the front hill, sparse so the grass stays open.
    Rng rng(11);
    for (int i = 0; i < 26; ++i) {
        // The largest flower reaches 4 * 1.75 = 7 pixels from its centre, so the margins of 10 and
        // 12 keep it whole. One draw more or less in this loop shifts the flowers after it.
        double x = rng.Uniform(10, W - 10), y = rng.Uniform(500, H - 12);
        static const uint32_t petals[] = {0xFFFFFF, 0xFFE14D, 0xFF9EC4, 0xC9A6FF};
        uint32_t c = petals[rng.Next() % 4];
        double r = rng.Uniform(2.5, 4.0);
        for (int p = 0; p < 5; ++p) {
            double a = p * 2 * M_PI / 5;
            cairo_arc(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.75, 0, 2 * M_PI);
            SetRgb(cr, c, 0.95);
            cairo_fill(cr);
        }
        cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
        SetRgb(cr, 0xFFB000);
        cairo_fill(cr);
    }
    return img;
}

Image UnderSea()
{
    Image img(W, H);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 0, W, H);
    FillLinear(cr, 0, H, {{0, 0x7FDBF2}, {0.45, 0x33A7D8}, {1, 0x1667A8}});
    // Light falling through the water.
    for (int i = 0; i < 6; ++i) {
        double x = 90 + i * 140;
        cairo_move_to(cr, x - 20, 0);
        cairo_line_to(cr, x + 30, 0);
        cairo_line_to(cr, x + 130, H * 0.8);
        cairo_line_to(cr, x + 40, H * 0.8);
        cairo_close_path(cr);
        // Ends at the same height as the beams, so their feet fade out with no hard edge.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H * 0.8);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Seaweed at the sides, swaying. Drawn before the sand, which then
    // covers its roots, and opaque, so crossing fronds show no seam.
    auto weed = [&](double x, double h, uint32_t c, double sway) {
        // Goes up the left edge to the tip, then back down the right. The width shrinks from 19
        // pixels at the root to 1, and the factor t holds the root still while the tip swings: for
        // x 40 and sway 14 the tip's left side lands at 40 + 14 * sin(5) = 26.6.
        cairo_move_to(cr, x - 9, 532);
        for (int k = 0; k <= 20; ++k) {
            double t = k / 20.0;
            cairo_line_to(cr, x - 9 * (1 - t) + sway * std::sin(t * 5) * t, 532 - h * t);
        }
        for (int k = 20; k >= 0; --k) {
            double t = k / 20.0;
            cairo_line_to(cr, x + 9 * (1 - t) + 1 + sway * std::sin(t * 5) * t, 532 - h * t);
        }
        cairo_close_path(cr);
        SetRgb(cr, c);
        cairo_fill(cr);
    };
    weed(40, 195, 0x3DAA5C, 14);
    weed(62, 145, 0x2E8F4C, -10);
    weed(84, 225, 0x48B866, 12);
    weed(770, 215, 0x3DAA5C, -12);
    weed(796, 165, 0x2E8F4C, 10);
    weed(816, 135, 0x48B866, -8);
    // Sandy floor with gentle dunes.
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= W; x += 4)
        cairo_line_to(cr, x, 515 - 14 * std::sin(x * 0.008 + 1.0) - 6 * std::sin(x * 0.021));
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    // Starts just above the highest a dune can reach, 515 - 14 - 6 = 495.
    FillLinear(cr, 490, H, {{0, 0xF6E2A8}, {1, 0xE2C47E}});
    Rng rng(23);
    for (int i = 0; i < 60; ++i) {
        cairo_arc(cr, rng.Uniform(0, W), rng.Uniform(525, H), rng.Uniform(0.8, 1.8), 0, 2 * M_PI);
        SetRgb(cr, 0xC9A762, 0.6);
        cairo_fill(cr);
    }
    // Two smooth pebbles on the sand.
    for (auto [x, y, rx, ry] : {std::array<double, 4>{170, 540, 34, 16}, std::array<double, 4>{650, 548, 26, 12}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        // The scale must be undone before FillLinear, whose y values are page coordinates.
        cairo_restore(cr);
        FillLinear(cr, y - ry, y, {{0, 0xA9B4C2}, {1, 0x7F8C9E}});
    }
    // Bubbles rising.
    Rng bub(5);
    for (int i = 0; i < 22; ++i) {
        // Odd bubbles rise near x 130 and even ones near 690, which leaves the middle open.
        double x = (i % 2 ? 130 : 690) + bub.Uniform(-40, 40), y = bub.Uniform(60, 470), r = bub.Uniform(3, 9);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        SetRgb(cr, 0xFFFFFF, 0.16);
        cairo_fill_preserve(cr);
        SetRgb(cr, 0xFFFFFF, 0.55);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
        SetRgb(cr, 0xFFFFFF, 0.7);
        cairo_fill(cr);
    }
    return img;
}

Image NightTown()
{
    Image img(W, H);
    cairo_t* cr = img.cr();
    cairo_rectangle(cr, 0, 0, W, H);
    FillLinear(cr, 0, H, {{0, 0x1B2260}, {0.6, 0x3B3F8F}, {1, 0x6A5BAE}});
    // The same generator feeds the big stars after the small ones, so changing the count of 110
    // moves those nine as well.
    Rng rng(7);
    for (int i = 0; i < 110; ++i) {
        double x = rng.Uniform(0, W), y = rng.Uniform(0, 400), r = rng.Uniform(0.6, 1.8);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        SetRgb(cr, 0xFFFBE0, rng.Uniform(0.5, 1.0));
        cairo_fill(cr);
    }
    // A few twinkling four-point stars.
    for (int i = 0; i < 9; ++i) {
        double x = rng.Uniform(30, W - 30), y = rng.Uniform(30, 330), s = rng.Uniform(4, 8);
        cairo_move_to(cr, x, y - s * 1.6);
        // Both control points coincide near the centre, which pulls the side inwards and leaves
        // sharp tips.
        cairo_curve_to(cr, x + s * 0.2, y - s * 0.2, x + s * 0.2, y - s * 0.2, x + s * 1.6, y);
        cairo_curve_to(cr, x + s * 0.2, y + s * 0.2, x + s * 0.2, y + s * 0.2, x, y + s * 1.6);
        cairo_curve_to(cr, x - s * 0.2, y + s * 0.2, x - s * 0.2, y + s * 0.2, x - s * 1.6, y);
        cairo_curve_to(cr, x - s * 0.2, y - s * 0.2, x - s * 0.2, y - s * 0.2, x, y - s * 1.6);
        SetRgb(cr, 0xFFF3B0, 0.9);
        cairo_fill(cr);
    }
    // A friendly crescent moon with a glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(150, 110, 20, 150, 110, 130);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.97, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.97, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The crescent: a disc with a second, offset disc taken out of it.
    cairo_push_group(cr);
    cairo_arc(cr, 150, 110, 50, 0, 2 * M_PI);
    SetRgb(cr, 0xFFF2B0);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 176, 92, 44, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // The little town, its houses sunk a little into the hill.
    struct House { double x, w, h, roof; };
    static const House houses[] = {
        {170, 46, 50, 22}, {222, 36, 74, 18}, {262, 52, 42, 26}, {318, 30, 96, 14},
        {520, 44, 58, 22}, {568, 34, 82, 16}, {606, 54, 46, 26}, {664, 40, 66, 20},
    };
    Rng lit(3);
    for (const House& h : houses) {
        // The hill line at the house's left edge, by the same formula as the hill drawn below,
        // plus 12 so the walls end under the grass. For x 170 that is 500 - 17.8 + 12 = 494.2.
        // Change both formulas together.
        double ground = 500 - 18 * std::sin(h.x * 0.006 + 0.4) + 12;
        double top = ground - h.h;
        cairo_rectangle(cr, h.x, top, h.w, h.h + 12);
        cairo_move_to(cr, h.x - 4, top);
        cairo_line_to(cr, h.x + h.w / 2, top - h.roof);
        cairo_line_to(cr, h.x + h.w + 4, top);
        cairo_close_path(cr);
        SetRgb(cr, 0x25375A);
        cairo_fill(cr);
        // Rows stop 18 above ground, which is 6 above the hill line at h.x, to keep windows clear
        // of the grass. A wall of 50 gets one row (19 is under 32, 37 is not) and one of 96 gets
        // four.
        for (double wy = top + 10; wy + 9 < ground - 18; wy += 18)
            for (double wx = h.x + 7; wx < h.x + h.w - 12; wx += 15) {
                if (lit.Next() % 3 == 0) continue;
                cairo_rectangle(cr, wx, wy, 8, 9);
                SetRgb(cr, 0xFFD966, 0.95);
                cairo_fill(cr);
            }
    }
    // The hill in front of the houses hides their feet, so they stand in it
    // wherever its slope runs.
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= W; x += 4) cairo_line_to(cr, x, 500 - 18 * std::sin(x * 0.006 + 0.4));
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    FillLinear(cr, 470, H, {{0, 0x2F4A6E}, {1, 0x1D3150}});
    return img;
}
}  // namespace

void MakeBackgrounds(ArtSet& out)
{
    AddDataFile(out, "p0000.dat", UnderSea(), false, "backgrounds");
    AddDataFile(out, "p0001.dat", Meadow(), false, "backgrounds");
    AddDataFile(out, "p0002.dat", NightTown(), false, "backgrounds");
}

}  // namespace art

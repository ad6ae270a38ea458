// Draws the UI's embedded pictures (128 x 128 keycaps, controller buttons,
// d-pads, sticks, shoulders, triggers and mouse outlines, labelled in DejaVu
// Sans Bold) and the 8 x 8 fallback font (from DejaVu Sans Mono), and writes
// them as one C++ source: the pictures as a {name, PNG, size} table sorted by
// name in byte order, and the font's rows.
//
//   picture_gen --out FILE --bold DejaVuSans-Bold.ttf --mono DejaVuSansMono.ttf
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

constexpr int edge = 128;

struct Rgba {
    float r, g, b, a;
};
constexpr Rgba dark{0.16f, 0.16f, 0.18f, 1}, mid{0.38f, 0.38f, 0.42f, 1}, light{0.92f, 0.92f, 0.92f, 1},
    white{1, 1, 1, 1}, lit{1.0f, 0.78f, 0.20f, 1}, black{0.08f, 0.08f, 0.08f, 1};

struct Canvas {
    std::vector<Rgba> px = std::vector<Rgba>(edge * edge, Rgba{0, 0, 0, 0});

    void blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= edge || y >= edge || coverage <= 0) return;
        Rgba& d = px[y * edge + x];
        const float a = c.a * coverage;
        const float out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }

    // Fills what `inside` holds, 4 x 4 samples a pixel.
    void fill(const std::function<bool(float, float)>& inside, Rgba c) {
        for (int y = 0; y < edge; y++)
            for (int x = 0; x < edge; x++) {
                int n = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                blend(x, y, c, n / 16.0f);
            }
    }
};

std::function<bool(float, float)> circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

std::function<bool(float, float)> rounded(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

struct Pt {
    float x, y;
};
// A convex polygon in either winding.
std::function<bool(float, float)> polygon(std::vector<Pt> p) {
    return [p](float x, float y) {
        int sign = 0;
        for (size_t i = 0; i < p.size(); i++) {
            const Pt a = p[i], b = p[(i + 1) % p.size()];
            const float c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    };
}

std::function<bool(float, float)> minus(std::function<bool(float, float)> a, std::function<bool(float, float)> b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// A bar of the given thickness from (x0, y0) to (x1, y1).
std::function<bool(float, float)> bar(float x0, float y0, float x1, float y1, float t) {
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / len * t / 2, ny = dx / len * t / 2;
    return polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

// A triangle pointing in direction (dx, dy) centred on (cx, cy).
std::function<bool(float, float)> arrow(float cx, float cy, float dx, float dy, float s) {
    const float px = -dy, py = dx;
    return polygon({{cx + dx * s, cy + dy * s},
                    {cx - dx * s * 0.6f + px * s, cy - dy * s * 0.6f + py * s},
                    {cx - dx * s * 0.6f - px * s, cy - dy * s * 0.6f - py * s}});
}

struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};
Font bold, mono;

bool load_font(Font& f, const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    f.bytes.resize(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const bool read = std::fread(f.bytes.data(), 1, f.bytes.size(), file) == f.bytes.size();
    std::fclose(file);
    return read && stbtt_InitFont(&f.info, f.bytes.data(), stbtt_GetFontOffsetForIndex(f.bytes.data(), 0));
}

// Text centred on (cx, cy), at most `height` pixels tall and `width` wide.
void text(Canvas& c, const std::string& s, float cx, float cy, float height, float width, Rgba colour) {
    float scale = stbtt_ScaleForPixelHeight(&bold.info, height);
    auto measure = [&](float sc) {
        float w = 0;
        for (char ch : s) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&bold.info, ch, &adv, &lsb);
            w += adv * sc;
        }
        return w;
    };
    float w = measure(scale);
    if (w > width) scale *= width / w, w = width;
    int x0, y0, x1, y1;
    stbtt_GetFontBoundingBox(&bold.info, &x0, &y0, &x1, &y1);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&bold.info, &ascent, &descent, &gap);
    // Centre on the capital height.
    int cap_x0, cap_y0, cap_x1, cap_y1;
    stbtt_GetCodepointBox(&bold.info, 'H', &cap_x0, &cap_y0, &cap_x1, &cap_y1);
    const float baseline = cy + cap_y1 * scale / 2;
    float pen = cx - w / 2;
    for (char ch : s) {
        int gw, gh, xo, yo;
        unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&bold.info, scale, scale, pen - std::floor(pen), 0, ch,
                                                              &gw, &gh, &xo, &yo);
        for (int y = 0; y < gh; y++)
            for (int x = 0; x < gw; x++)
                c.blend(int(std::floor(pen)) + xo + x, int(std::lround(baseline)) + yo + y, colour,
                        bmp[y * gw + x] / 255.0f);
        stbtt_FreeBitmap(bmp, nullptr);
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&bold.info, ch, &adv, &lsb);
        pen += adv * scale;
    }
}

// Pictures by family.

void keycap(Canvas& c) {
    c.fill(rounded(6, 8, 122, 122, 16), dark);
    c.fill(rounded(14, 12, 114, 108, 11), light);
}

void keycap_label(Canvas& c, const std::string& label) {
    keycap(c);
    const float h = label.size() == 1 ? 54 : label.size() <= 3 ? 40 : 30;
    text(c, label, 64, 60, h, 88, black);
}

void keyboard_arrows(Canvas& c, bool up, bool down, bool left, bool right) {
    keycap(c);
    const bool one = up + down + left + right == 1;
    const float s = one ? 26 : 13;
    if (one) {
        c.fill(arrow(64, 60, right - left, down - up, s), black);
        return;
    }
    if (up) c.fill(arrow(64, 34, 0, -1, s), black);
    if (down) c.fill(arrow(64, 86, 0, 1, s), black);
    if (left) c.fill(arrow(38, 60, -1, 0, s), black);
    if (right) c.fill(arrow(90, 60, 1, 0, s), black);
}

void mouse(Canvas& c, const std::string& part) {
    const auto body = rounded(30, 8, 98, 120, 32);
    c.fill(body, dark);
    c.fill(rounded(36, 14, 92, 114, 27), light);
    auto button = [&](bool left) {
        return minus(left ? [](float x, float y) { return x < 62 && y < 54; }
                          : std::function<bool(float, float)>([](float x, float y) { return x > 66 && y < 54; }),
                     minus([](float, float) { return true; }, rounded(36, 14, 92, 114, 27)));
    };
    c.fill(bar(64, 12, 64, 56, 4), dark);
    c.fill(bar(34, 56, 94, 56, 4), dark);
    if (part == "left") c.fill(button(true), lit);
    if (part == "right") c.fill(button(false), lit);
    const bool wheel = part == "scroll" || part == "scroll_vertical";
    c.fill(rounded(57, 22, 71, 46, 6), wheel ? lit : mid);
    if (part == "scroll_vertical") {
        c.fill(arrow(64, 74, 0, -1, 10), black);
        c.fill(arrow(64, 100, 0, 1, 10), black);
    }
    if (part == "side_back") c.fill(rounded(24, 78, 34, 98, 4), lit);
    if (part == "side_forward") c.fill(rounded(24, 60, 34, 76, 4), lit);
}

void face_button(Canvas& c) { c.fill(circle(64, 64, 58), dark); }

void playstation_symbol(Canvas& c, const std::string& which) {
    face_button(c);
    if (which == "cross") {
        const Rgba blue{0.50f, 0.66f, 0.92f, 1};
        c.fill(bar(40, 40, 88, 88, 10), blue);
        c.fill(bar(88, 40, 40, 88, 10), blue);
    } else if (which == "circle") {
        c.fill(minus(circle(64, 64, 28), circle(64, 64, 19)), Rgba{0.92f, 0.38f, 0.44f, 1});
    } else if (which == "square") {
        c.fill(minus(rounded(38, 38, 90, 90, 2), rounded(47, 47, 81, 81, 1)), Rgba{0.85f, 0.52f, 0.78f, 1});
    } else {
        const Rgba green{0.25f, 0.78f, 0.64f, 1};
        c.fill(minus(polygon({{64, 32}, {96, 86}, {32, 86}}), polygon({{64, 49}, {81, 78}, {47, 78}})), green);
    }
}

void lettered_button(Canvas& c, const std::string& letter, Rgba colour) {
    face_button(c);
    text(c, letter, 64, 64, 66, 80, colour);
}

void pill(Canvas& c, const std::string& label) {
    c.fill(rounded(4, 38, 124, 90, 26), dark);
    text(c, label, 64, 64, 26, 100, white);
}

void dpad(Canvas& c, bool up, bool down, bool left, bool right) {
    c.fill(rounded(42, 6, 86, 122, 8), mid);
    c.fill(rounded(6, 42, 122, 86, 8), mid);
    if (up) c.fill(rounded(46, 10, 82, 46, 5), lit);
    if (down) c.fill(rounded(46, 82, 82, 118, 5), lit);
    if (left) c.fill(rounded(10, 46, 46, 82, 5), lit);
    if (right) c.fill(rounded(82, 46, 118, 82, 5), lit);
    c.fill(circle(64, 64, 10), dark);
    if (up) c.fill(arrow(64, 30, 0, -1, 11), black);
    if (down) c.fill(arrow(64, 98, 0, 1, 11), black);
    if (left) c.fill(arrow(30, 64, -1, 0, 11), black);
    if (right) c.fill(arrow(98, 64, 1, 0, 11), black);
}

// A stick seen from above with its label; an arrow shows a direction, rings a press.
void stick(Canvas& c, const std::string& label, float dx, float dy, bool press) {
    c.fill(circle(64, 64, 60), dark);
    c.fill(circle(64, 64, 44), mid);
    if (press) c.fill(minus(circle(64, 64, 36), circle(64, 64, 31)), lit);
    text(c, label, 64, 64, 32, 56, white);
    if (dx != 0 || dy != 0) c.fill(arrow(64 + dx * 50, 64 + dy * 50, dx, dy, 12), lit);
}

void shoulder(Canvas& c, const std::string& label) {
    c.fill(rounded(4, 34, 124, 94, 20), dark);
    text(c, label, 64, 64, 40, 96, white);
}

void trigger(Canvas& c, const std::string& label) {
    c.fill(rounded(22, 6, 106, 122, 30), dark);
    text(c, label, 64, 68, 40, 70, white);
}

void paddle(Canvas& c, const std::string& label) {
    c.fill(rounded(28, 10, 100, 118, 16), dark);
    text(c, label, 64, 64, 40, 60, white);
}

void menu_lines(Canvas& c) {
    face_button(c);
    for (float y : {46.0f, 64.0f, 82.0f}) c.fill(rounded(40, y - 4, 88, y + 4, 3), white);
}

void view_squares(Canvas& c) {
    face_button(c);
    c.fill(minus(rounded(36, 38, 76, 72, 4), rounded(42, 44, 70, 66, 2)), white);
    c.fill(rounded(52, 56, 92, 90, 4), white);
}

std::string upper(std::string s) {
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The direction a name ends with, as a unit step.
bool direction(const std::string& s, float& dx, float& dy) {
    dx = dy = 0;
    if (ends_with(s, "_up")) dy = -1;
    else if (ends_with(s, "_down")) dy = 1;
    else if (ends_with(s, "_left")) dx = -1;
    else if (ends_with(s, "_right")) dx = 1;
    else return false;
    return true;
}

void dpad_by_name(Canvas& c, const std::string& rest) {
    dpad(c, rest == "up" || rest == "vertical", rest == "down" || rest == "vertical",
         rest == "left" || rest == "horizontal", rest == "right" || rest == "horizontal");
}

void keyboard(Canvas& c, const std::string& k) {
    static const std::vector<std::pair<std::string, std::string>> labels = {
        {"alt", "Alt"},       {"apostrophe", "'"},   {"asterisk", "*"},    {"backspace", "Bksp"},
        {"bracket_close", "]"}, {"bracket_open", "["}, {"capslock", "Caps"}, {"comma", ","},
        {"ctrl", "Ctrl"},     {"delete", "Del"},     {"end", "End"},       {"equals", "="},
        {"escape", "Esc"},    {"home", "Home"},      {"insert", "Ins"},    {"minus", "-"},
        {"numpad_enter", "Ent"}, {"numpad_plus", "+"}, {"page_down", "PgDn"}, {"page_up", "PgUp"},
        {"period", "."},      {"return", "Enter"},   {"semicolon", ";"},   {"shift", "Shift"},
        {"slash_back", "\\"}, {"slash_forward", "/"}, {"space", "Space"},  {"tab", "Tab"},
        {"tilde", "~"},       {"win", "Win"}};
    if (k.rfind("arrow", 0) == 0) {
        keyboard_arrows(c, k == "arrow_up" || k == "arrows_all" || k == "arrows_vertical",
                        k == "arrow_down" || k == "arrows_all" || k == "arrows_vertical",
                        k == "arrow_left" || k == "arrows_all" || k == "arrows_horizontal",
                        k == "arrow_right" || k == "arrows_all" || k == "arrows_horizontal");
        return;
    }
    for (const auto& [name, label] : labels)
        if (k == name) return keycap_label(c, label);
    keycap_label(c, upper(k));  // letters, digits, F-keys
}

bool draw(Canvas& c, const std::string& name) {
    float dx, dy;
    auto after = [&](const char* prefix) { return name.substr(std::strlen(prefix)); };
    if (name.rfind("keyboard_", 0) == 0) return keyboard(c, after("keyboard_")), true;
    if (name.rfind("mouse_", 0) == 0) return mouse(c, after("mouse_")), true;
    for (const char* family : {"playstation_dpad", "xbox_dpad", "steamdeck_dpad"})
        if (name.rfind(family, 0) == 0) {
            const std::string rest = after(family);
            dpad_by_name(c, rest.empty() ? rest : rest.substr(1));
            return true;
        }
    for (const char* family : {"playstation_stick_", "xbox_stick_", "steamdeck_stick_"})
        if (name.rfind(family, 0) == 0) {
            const std::string side = upper(after(family).substr(0, 1));
            direction(name, dx, dy);
            stick(c, side, dx, dy, ends_with(name, "_press"));
            return true;
        }
    if (name.rfind("playstation_button_color_", 0) == 0) return playstation_symbol(c, after("playstation_button_color_")), true;
    if (name == "playstation_button_l3" || name == "playstation_button_r3") return stick(c, upper(after("playstation_button_")), 0, 0, true), true;
    if (name == "playstation4_button_options") return pill(c, "OPTIONS"), true;
    if (name == "playstation4_button_share") return pill(c, "SHARE"), true;
    if (name == "playstation5_touchpad") {
        c.fill(rounded(4, 24, 124, 104, 14), dark);
        c.fill(rounded(12, 32, 116, 96, 10), mid);
        return true;
    }
    if (name.rfind("playstation_trigger_", 0) == 0) {
        const std::string b = upper(after("playstation_trigger_"));
        return (b.back() == '1' ? shoulder(c, b) : trigger(c, b)), true;
    }
    const Rgba xbox_colour[4] = {{0.40f, 0.75f, 0.25f, 1}, {0.90f, 0.25f, 0.22f, 1}, {0.20f, 0.50f, 0.95f, 1},
                                 {0.98f, 0.78f, 0.15f, 1}};
    if (name.rfind("xbox_button_color_", 0) == 0) {
        const char letter = name.back();
        return lettered_button(c, upper(std::string(1, letter)), xbox_colour[std::string("abxy").find(letter)]), true;
    }
    if (name == "xbox_button_menu" || name == "steamdeck_button_options") return menu_lines(c), true;
    if (name == "xbox_button_view" || name == "steamdeck_button_view") return view_squares(c), true;
    if (name == "xbox_lb" || name == "xbox_rb") return shoulder(c, upper(after("xbox_"))), true;
    if (name == "xbox_lt" || name == "xbox_rt") return trigger(c, upper(after("xbox_"))), true;
    if (name == "xbox_ls" || name == "xbox_rs") return stick(c, upper(after("xbox_")), 0, 0, true), true;
    if (name.rfind("steamdeck_button_", 0) == 0) {
        const std::string b = upper(after("steamdeck_button_"));
        if (b.size() == 1) return lettered_button(c, b, white), true;
        if (b[1] == '1') return shoulder(c, b), true;
        if (b[1] == '2') return trigger(c, b), true;
        return paddle(c, b), true;
    }
    return false;
}

const char* const picture_names[] = {
    "keyboard_0", "keyboard_1", "keyboard_2", "keyboard_3", "keyboard_4", "keyboard_5", "keyboard_6",
    "keyboard_7", "keyboard_8", "keyboard_9", "keyboard_a", "keyboard_alt", "keyboard_apostrophe",
    "keyboard_arrow_down", "keyboard_arrow_left", "keyboard_arrow_right", "keyboard_arrow_up",
    "keyboard_arrows_all", "keyboard_arrows_horizontal", "keyboard_arrows_vertical", "keyboard_asterisk",
    "keyboard_b", "keyboard_backspace", "keyboard_bracket_close", "keyboard_bracket_open", "keyboard_c",
    "keyboard_capslock", "keyboard_comma", "keyboard_ctrl", "keyboard_d", "keyboard_delete", "keyboard_e",
    "keyboard_end", "keyboard_equals", "keyboard_escape", "keyboard_f", "keyboard_f1", "keyboard_f10",
    "keyboard_f11", "keyboard_f12", "keyboard_f2", "keyboard_f3", "keyboard_f4", "keyboard_f5", "keyboard_f6",
    "keyboard_f7", "keyboard_f8", "keyboard_f9", "keyboard_g", "keyboard_h", "keyboard_home", "keyboard_i",
    "keyboard_insert", "keyboard_j", "keyboard_k", "keyboard_l", "keyboard_m", "keyboard_minus", "keyboard_n",
    "keyboard_numpad_enter", "keyboard_numpad_plus", "keyboard_o", "keyboard_p", "keyboard_page_down",
    "keyboard_page_up", "keyboard_period", "keyboard_q", "keyboard_r", "keyboard_return", "keyboard_s",
    "keyboard_semicolon", "keyboard_shift", "keyboard_slash_back", "keyboard_slash_forward", "keyboard_space",
    "keyboard_t", "keyboard_tab", "keyboard_tilde", "keyboard_u", "keyboard_v", "keyboard_w", "keyboard_win",
    "keyboard_x", "keyboard_y", "keyboard_z",
    "mouse_left", "mouse_right", "mouse_scroll", "mouse_scroll_vertical", "mouse_side_back",
    "mouse_side_forward",
    "playstation4_button_options", "playstation4_button_share", "playstation5_touchpad",
    "playstation_button_color_circle", "playstation_button_color_cross", "playstation_button_color_square",
    "playstation_button_color_triangle", "playstation_button_l3", "playstation_button_r3", "playstation_dpad",
    "playstation_dpad_down", "playstation_dpad_horizontal", "playstation_dpad_left", "playstation_dpad_right",
    "playstation_dpad_up", "playstation_dpad_vertical", "playstation_stick_l", "playstation_stick_l_down",
    "playstation_stick_l_left", "playstation_stick_l_right", "playstation_stick_l_up", "playstation_stick_r",
    "playstation_stick_r_down", "playstation_stick_r_left", "playstation_stick_r_right", "playstation_stick_r_up",
    "playstation_trigger_l1", "playstation_trigger_l2", "playstation_trigger_r1", "playstation_trigger_r2",
    "steamdeck_button_a", "steamdeck_button_b", "steamdeck_button_l1", "steamdeck_button_l2",
    "steamdeck_button_l4", "steamdeck_button_l5", "steamdeck_button_options", "steamdeck_button_r1",
    "steamdeck_button_r2", "steamdeck_button_r4", "steamdeck_button_r5", "steamdeck_button_view",
    "steamdeck_button_x", "steamdeck_button_y", "steamdeck_dpad", "steamdeck_dpad_down",
    "steamdeck_dpad_horizontal", "steamdeck_dpad_left", "steamdeck_dpad_right", "steamdeck_dpad_up",
    "steamdeck_dpad_vertical", "steamdeck_stick_l", "steamdeck_stick_l_down", "steamdeck_stick_l_left",
    "steamdeck_stick_l_press", "steamdeck_stick_l_right", "steamdeck_stick_l_up", "steamdeck_stick_r",
    "steamdeck_stick_r_down", "steamdeck_stick_r_left", "steamdeck_stick_r_press", "steamdeck_stick_r_right",
    "steamdeck_stick_r_up",
    "xbox_button_color_a", "xbox_button_color_b", "xbox_button_color_x", "xbox_button_color_y",
    "xbox_button_menu", "xbox_button_view", "xbox_dpad", "xbox_dpad_down", "xbox_dpad_horizontal",
    "xbox_dpad_left", "xbox_dpad_right", "xbox_dpad_up", "xbox_dpad_vertical", "xbox_lb", "xbox_ls", "xbox_lt",
    "xbox_rb", "xbox_rs", "xbox_rt", "xbox_stick_l", "xbox_stick_l_down", "xbox_stick_l_left",
    "xbox_stick_l_right", "xbox_stick_l_up", "xbox_stick_r", "xbox_stick_r_down", "xbox_stick_r_left",
    "xbox_stick_r_right", "xbox_stick_r_up",
};

void append_png(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

std::vector<unsigned char> png_of(const Canvas& c) {
    std::vector<unsigned char> rgba(edge * edge * 4);
    for (int i = 0; i < edge * edge; i++) {
        const Rgba p = c.px[i];
        auto byte = [](float v) { return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255); };
        rgba[i * 4 + 0] = byte(p.r), rgba[i * 4 + 1] = byte(p.g), rgba[i * 4 + 2] = byte(p.b), rgba[i * 4 + 3] = byte(p.a);
    }
    std::vector<unsigned char> png;
    stbi_write_png_to_func(append_png, &png, edge, edge, 4, rgba.data(), edge * 4);
    return png;
}

// One row of bits a line (bit 7 leftmost) for the characters 32 to 126, from
// the monospaced font: capitals 6 rows tall standing on row 6, the advance
// stretched to 7 columns, descenders on row 7.
void small_font(FILE* out) {
    int cap_x0, cap_y0, cap_x1, cap_y1, advance, lsb;
    stbtt_GetCodepointBox(&mono.info, 'H', &cap_x0, &cap_y0, &cap_x1, &cap_y1);
    stbtt_GetCodepointHMetrics(&mono.info, 'H', &advance, &lsb);
    const float sy = 6.0f / float(cap_y1), sx = 7.0f / float(advance);
    std::fprintf(out, "const u8 small_font_rows[95][8] = {\n");
    for (int ch = 32; ch <= 126; ch++) {
        unsigned char cell[8 * 8] = {};
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&mono.info, ch, sx, sy, &x0, &y0, &x1, &y1);
        const int baseline = 7;
        if (x1 > x0 && y1 > y0) {
            std::vector<unsigned char> bmp(size_t((x1 - x0) * (y1 - y0)));
            stbtt_MakeCodepointBitmap(&mono.info, bmp.data(), x1 - x0, y1 - y0, x1 - x0, sx, sy, ch);
            for (int y = 0; y < y1 - y0; y++)
                for (int x = 0; x < x1 - x0; x++) {
                    const int cx = x0 + x, cy = baseline + y0 + y;
                    if (cx >= 0 && cx < 8 && cy >= 0 && cy < 8 && bmp[size_t(y * (x1 - x0) + x)] >= 110)
                        cell[cy * 8 + cx] = 1;
                }
        }
        std::fprintf(out, "    {");
        for (int y = 0; y < 8; y++) {
            int row = 0;
            for (int x = 0; x < 8; x++) row |= cell[y * 8 + x] << (7 - x);
            std::fprintf(out, "0x%02x%s", row, y < 7 ? ", " : "");
        }
        std::fprintf(out, "},  // '%s%c'\n", ch == '\\' || ch == '\'' ? "\\" : "", ch);
    }
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char *out_path = nullptr, *bold_path = nullptr, *mono_path = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--out")) out_path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--bold")) bold_path = argv[i + 1];
        else if (!std::strcmp(argv[i], "--mono")) mono_path = argv[i + 1];
    }
    if (!out_path || !bold_path || !mono_path) {
        std::fprintf(stderr, "usage: picture_gen --out FILE --bold TTF --mono TTF\n");
        return 2;
    }
    if (!load_font(bold, bold_path) || !load_font(mono, mono_path)) {
        std::fprintf(stderr, "picture_gen: cannot load %s or %s\n", bold_path, mono_path);
        return 1;
    }
    std::vector<std::string> names(std::begin(picture_names), std::end(picture_names));
    std::sort(names.begin(), names.end());
    std::string temp = std::string(out_path) + ".part";
    FILE* out = std::fopen(temp.c_str(), "w");
    if (!out) return 1;
    std::fprintf(out, "// Made by tools/picture_gen at build time.\n#include \"frontend/ui/ui_picture_table.h\"\n"
                      "#include \"frontend/ui/small_font.h\"\n\nnamespace {\n");
    for (size_t i = 0; i < names.size(); i++) {
        Canvas c;
        if (!draw(c, names[i])) {
            std::fprintf(stderr, "picture_gen: no drawing for %s\n", names[i].c_str());
            std::fclose(out);
            return 1;
        }
        const std::vector<unsigned char> png = png_of(c);
        std::fprintf(out, "const u8 png%zu[] = {", i);
        for (size_t b = 0; b < png.size(); b++) std::fprintf(out, "%s%u,", b % 32 ? "" : "\n", png[b]);
        std::fprintf(out, "};\n");
    }
    std::fprintf(out, "}  // namespace\n\nconst UiPictureRow ui_picture_table[%zu] = {\n", names.size());
    for (size_t i = 0; i < names.size(); i++)
        std::fprintf(out, "    {\"%s\", png%zu, int(sizeof png%zu)},\n", names[i].c_str(), i, i);
    std::fprintf(out, "};\nconst int ui_picture_count = %zu;\n\n", names.size());
    small_font(out);
    std::fclose(out);
    return std::rename(temp.c_str(), out_path) == 0 ? 0 : 1;
}

// Button prompts: which picture (or framed text) shows the key, mouse control,
// controller button or stick bound to an action, and drawing glyphs, an
// action's two glyphs and captioned rows of them.
#pragma once
#include <string>
#include <vector>

#include "frontend/input/bindings.h"

struct SDL_Renderer;

// A picture name or a label drawn in a frame; both empty means no prompt.
struct PromptGlyph {
    std::string picture;
    std::string label;
    bool empty() const { return picture.empty() && label.empty(); }
    bool operator==(const PromptGlyph&) const = default;
};

struct ActionPrompts {
    PromptGlyph pad;  // from the controller bindings
    PromptGlyph kbm;  // from the keyboard and mouse bindings
    bool operator==(const ActionPrompts&) const = default;
};

struct PromptItem {
    ActionPrompts prompts;
    std::string caption;
};

PromptGlyph binding_glyph(const Binding& binding);
// Empty without a connected controller, whatever the binding.
PromptGlyph pad_binding_glyph(const Binding& binding);
// The picture when `name` is given and exists, else the binding's display text.
PromptGlyph glyph_from_picture(const char* name, const Binding& binding);
// The style's prefix, "_" and the suffix ("dpad_vertical"), when a controller
// is connected; else empty. The picture is not checked.
PromptGlyph prompt_style_picture(const std::string& suffix);
// The glyphs of action row 0..15; empty for any other row.
ActionPrompts action_prompts(int action);
// The glyphs of the first action whose console bits are exactly `buttons`.
ActionPrompts action_prompts_for_buttons(u16 buttons);

// Each returns the width it takes (logical units) and draws only when `draw`;
// y is the top of the glyph line and size its height.
float glyph_draw(SDL_Renderer* renderer, const PromptGlyph& glyph, float x, float y, float size, bool draw);
// The controller glyph, "/" and the keyboard glyph.
float action_prompts_draw(SDL_Renderer* renderer, const ActionPrompts& prompts, float x, float y, float size,
                          bool draw);
// Items side by side, each its glyphs and then its caption.
float prompt_row_draw(SDL_Renderer* renderer, float x, float y, float size, const std::vector<PromptItem>& items,
                      bool draw);

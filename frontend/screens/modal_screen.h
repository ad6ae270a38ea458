// What the front end's modal screens share: the modal protocol as one guard,
// the menu keys from the keyboard and the emulated controller, the menu box,
// the text of a value row and the prompt-row builders.
#pragma once
#include <string>
#include <vector>

#include "frontend/ui/prompts.h"
#include "runtime/types.h"

// Held for the whole run of a modal screen: on entry it sets
// modal_screen_open, pauses the audio device and takes the held pad buttons;
// on every way out (exceptions included) it sets quit_flag when a quit came,
// resumes the audio, restarts the frame pacing and clears modal_screen_open.
struct ModalScreen {
    u16 pad_buttons = 0xFFFF;  // the pad word's buttons at the last translation, active low
    bool quit = false;         // a quit event came
    ModalScreen();
    ~ModalScreen();
    ModalScreen(const ModalScreen&) = delete;
    ModalScreen& operator=(const ModalScreen&) = delete;
    // After each drawn iteration: the test seam's turn, then the wait.
    void drawn(int wait_ms);
};

// Called after each drawn iteration of a modal loop when set (tests push the
// next events and read the window here).
extern void (*modal_iteration_seam)();

// Drains SDL's events: key presses (repeats included) into `keys`, controllers
// on and off; false at a quit event (later events stay queued).
bool menu_poll_keys(std::vector<int>& keys);
// Adds Up, Down, Left, Right, Return and Escape for the pad word's buttons
// pressed since the last call, each unless `keys` holds it already.
void menu_pad_keys(u16& previous, std::vector<int>& keys, bool shoulders_as_arrows);
// Draws and presents one frame of a menu over the last picture: line 0 the
// title, rows "label\tvalue" or plain text, `selected` highlighted, and the
// prompt row at the bottom.
void menu_draw_box(const std::vector<std::string>& lines, int selected, const std::vector<PromptItem>& prompts);
// "label\t< value >".
std::string menu_row_text(const std::string& label, const std::string& value);
// The d-pad in the prompt style and the keyboard's arrows: "vertical",
// "horizontal" or "" for all four.
PromptItem prompt_item_directions(const std::string& word, const std::string& caption);
PromptItem prompt_item_button(u16 buttons, int scancode, const std::string& caption);

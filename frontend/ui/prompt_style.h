// Which console's button names and pictures prompts use.
#pragma once

// 1 PlayStation, 2 Xbox, 3 Steam Deck: the prompts setting, or on Auto the
// first connected controller's kind (Xbox without one).
int prompt_style();

// Which console's button names prompts and binding names use.
#pragma once

// 1 PlayStation, 2 Xbox, 3 Steam Deck.
int prompt_style();

// Deaths, lives and the reload after a game over: when the last life is lost
// the game runs on with one life and, a moment later, goes back to the start
// of the current level (on hard, of the game) through a prepared progress
// record; a death in a boss fight after its checkpoint loads that checkpoint.
#pragma once
#include <string>

#include "runtime/cpu_context.h"
#include "services/progress_record.h"

// The level of the last checkpoint taken; empty at start, after a reload,
// when the game builds its main menu and after a load of another level.
extern std::string last_checkpoint_level;
// The progress record at the first checkpoint of the current level, and the
// record the reload writes into the game.
extern ProgressRecord gameover_source;
extern ProgressRecord gameover_record;
// The emulated frame from which the reload after a game over may happen;
// 0 when none is armed. Every state load drops an armed reload.
extern u64 gameover_reload_frame;

// The hook in game_main right after a death cost a life: v1 holds the lives
// left. At a game over it arms the reload and leaves 1 in v1 and the lives.
void death_tracker(CpuContext* ctx);
// Each game frame: writes the game-over record into the game once the armed
// frame has come, a level is drawn and the player lives.
void game_over_reload(CpuContext* ctx);
// The game builds its main menu: the next game over starts from the live record.
void forget_checkpoint_level();
// An item of the reset after a load: drops an armed reload, and forgets the
// last checkpoint's level when the loaded game is in another level.
void deaths_after_load();

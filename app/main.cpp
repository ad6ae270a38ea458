// The program's entry: start-up with the game's function table.
#include "app/startup.h"

int main(int argc, char** argv) { return program_main(argc, argv, game_functions); }

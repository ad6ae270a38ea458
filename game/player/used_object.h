// What a used object (a wheel or a switch the player works) does at the
// moment of use: its level entries fire and its sound plays; a pushed one
// also moves 16 units along its facing and shows another model item.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80061d8c, used_object_trigger)
MIPS_FN(0x80062044, used_object_push)

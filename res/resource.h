/* Resource numbers of the game. Plain #defines: the resource script includes this too. */
#pragma once

#define IDD_GAME 102
#define IDI_GAME 128
#define IDB_SHIP 129
#define IDB_BULLET 130
#define IDB_HOMING 133

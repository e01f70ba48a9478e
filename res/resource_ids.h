// SPDX-License-Identifier: MIT
/* Resource ids of every picture, sound and the icon; read by the game and by the resource script. */
#ifndef LODESTACK_RESOURCE_IDS_H
#define LODESTACK_RESOURCE_IDS_H

#define IDB_PLAYFIELD        102
#define IDB_BLOCK_SHEET      104
#define IDB_DIGIT_STRIP      105
#define IDI_MAIN_ICON        117
#define IDB_GAME_OVER        118
#define IDB_PAUSE            121
#define IDB_MENU_BACKGROUND  122
#define IDB_MENU_SHEET       123
#define IDR_SOUND_SELECT     124
#define IDB_VIEWER_BAR       125
#define IDR_SOUND_SPARE      126
#define IDB_SOUND_NOTICES    127
#define IDB_BEST_SCORES      128
#define IDR_SOUND_CLICK      129
#define IDB_FOOTER_LINES     130

#endif

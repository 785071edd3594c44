/* Identifiers of the plug-in's resources, shared by quorvantile.rc and the
   code. Plain defines: the resource compiler reads this file too. */
#ifndef QUORVANTILE_RESOURCE_IDS_H
#define QUORVANTILE_RESOURCE_IDS_H

#define IDI_EDITOR 101

#define IDC_ROTATE_ARROW 106
#define IDC_OPEN_HAND 135

/* Stage transport buttons: normal (white), pressed (grey), playing (green/red). */
#define IDB_STOP 102
#define IDB_PLAY_PRESSED 103
#define IDB_PLAY_ON 104
#define IDB_REVERSE 105
#define IDB_REVERSE_PRESSED 106
#define IDB_REVERSE_ON 107
#define IDB_PLAY 108
#define IDB_STOP_PRESSED 109
#define IDB_STOP_ON 110
#define IDB_KEY 111

#define IDB_BACKGROUND 113

/* Timeline key marks: on a cyan track and on a yellow (selected) track. */
#define IDB_KEY_CYAN 120
#define IDB_KEY_YELLOW 129
#define IDB_KEY_LOCKED_CYAN 150
#define IDB_KEY_LOCKED_YELLOW 148
#define IDB_KEY_RED_CYAN 143
#define IDB_KEY_RED_YELLOW 128
/* A plain key mark on the light grey of the panels. */
#define IDB_KEY_GREY 131

#define IDB_OK_PRESSED 121
#define IDB_OK 122

#define IDB_PLACEHOLDER 133

#define IDB_UP_PRESSED 139
#define IDB_UP 140
#define IDB_DOWN 141
#define IDB_DOWN_PRESSED 142

#define IDB_ROWS_ONE 145
#define IDB_ROWS_PRESSED 146
#define IDB_ROWS_ALL 147

/* The text prompt and its items. */
#define IDD_PROMPT 101
#define IDC_PROMPT_FIRST_LINE 1000
#define IDC_PROMPT_SECOND_LINE 1001
#define IDC_PROMPT_ENTRY 1003

#endif

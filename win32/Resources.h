#pragma once

// Identifiers of the main window's controls, menus and resources, shared by
// the window code, Renumbra.rc and the tests that find the controls by them.

// Controls of TForm1, in tab order where they take the focus.
#define IDC_BUTTON1 101
#define IDC_EDIT1 102
#define IDC_EDIT2 103
#define IDC_EDIT3 104
#define IDC_BUTTON2 105
#define IDC_BITBTN1 106
#define IDC_UPDOWN1 107
#define IDC_SG1 108
#define IDC_PANEL1 109
#define IDC_LABEL1 110
#define IDC_LABEL2 111
#define IDC_LABEL3 112
#define IDC_SB1 113

// Controls of the About box TForm2; its OK button is IDOK.
#define IDC_FORM2_LABEL1 120
#define IDC_FORM2_LABEL3 121

// The DarkSide window TForm4: its destination table and the cell editor.
#define IDC_SG2 130
#define IDC_SG2EDIT 131

// The program's icon.
#define IDI_RENUMBRA 1

// The main menu MainMenu1 and the popup menu PM1.
#define IDR_MAINMENU1 200
#define IDR_PM1 201
// The keys of the menu items (accelerators): always, and outside the edit fields.
#define IDR_KEYS 202
#define IDR_GRIDKEYS 203

#define IDM_KS1 300
#define IDM_KX1 301
#define IDM_KU1 302
#define IDM_K2 303
#define IDM_KS2 304
#define IDM_K6 305
#define IDM_K4 306
#define IDM_DARKSIDE1 307
#define IDM_KM1 308
#define IDM_SUSIEPLUGIN1 309
#define IDM_KA1 310
#define IDM_KD1 311
#define IDM_K3 312
#define IDM_K5 313
#define IDM_KO1 314
#define IDM_SHOOTINGSORT1 315 // Edit menu "撮影日ソート(&P)"
#define IDM_SHOOTINGSORT2 316 // popup menu "撮影日ソート"
#define IDM_SAMENUMBER1 317 // Edit menu "拡張子違いは同番号(&R)", a check mark, off at first
#define IDM_PLANVIEW1 320 // View menu "変換予定表示(&P)", a check mark, off at first

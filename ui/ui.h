// The widget layer of every menu and battle panel: the UI sprite set, framed boxes, one-line
// label boxes, the blocking menu reader and sprite-drawn numbers, all drawn onto gpScreen.
#pragma once

#include "data/qelcommon.h"

// Frames of the UI sprite set the toolkit draws itself.
constexpr INT QEL_SPRITENUM_SLASH = 39;
constexpr INT QEL_SPRITENUM_SINGLELINE_LEFT = 44;
constexpr INT QEL_SPRITENUM_SINGLELINE_MID = 45;
constexpr INT QEL_SPRITENUM_SINGLELINE_RIGHT = 46;

// Menu label colours.
constexpr BYTE QEL_MENUITEM_COLOR = 79;
constexpr BYTE QEL_MENUITEM_COLOR_INACTIVE = 28;
constexpr BYTE QEL_MENUITEM_COLOR_SELECTED_INACTIVE = 31;
constexpr BYTE QEL_MENUITEM_COLOR_CONFIRMED = 44;
constexpr BYTE QEL_MENUITEM_COLOR_SELECTED_FIRST = 249;
constexpr INT QEL_MENUITEM_COLOR_SELECTED_TOTALNUM = 6;

constexpr WORD QEL_MENU_CANCELLED = 0xFFFF;

typedef struct tagBOX
{
    QEL_POS pos;
    WORD wWidth;
    WORD wHeight;
    SDL_Surface* lpSavedArea;
} BOX, *LPBOX;

typedef struct tagMENUITEM
{
    WORD wValue;
    WORD wNumWord;
    BOOL fEnabled;
    QEL_POS pos;
} MENUITEM, *LPMENUITEM;
static_assert(sizeof(MENUITEM) == 12, "MENUITEM layout");

typedef void (*LPITEMCHANGED_CALLBACK)(WORD);

typedef enum tagNUMCOLOR
{
    kNumColorYellow = 0,
    kNumColorBlue,
    kNumColorCyan
} NUMCOLOR;

typedef enum tagNUMALIGN
{
    kNumAlignLeft = 0,
    kNumAlignMid,
    kNumAlignRight
} NUMALIGN;

// Chunk 9 of "data.mkf"; null until QEL_InitUI and after QEL_FreeUI.
extern LPSPRITE gpSpriteUI;
// Bytes of gpSpriteUI that were read (the buffer holds QEL_SPRITE_PADDING more).
extern DWORD g_dwSpriteUISize;

// Loads the UI sprite set from gpGlobals' "data.mkf": 0, or -1 when the chunk is missing, does
// not read whole, is not a valid sprite set, has a piece larger than the 320x200 screen or memory
// runs out (nothing stays allocated).
INT QEL_InitUI();
// The same from an open "data.mkf".
INT QEL_LoadUI(FILE* fpDATA);
// Frees the set; safe when nothing was loaded.
void QEL_FreeUI();

// A frame of the UI sprite set, null when there is no such frame.
LPCBITMAPRLE QEL_UIFrame(INT iFrame);

// Draws a box of nRows x nColumns middle pieces in style iStyle. With fSaveScreen the pixels it
// covers are saved and the box returned (null, and nothing drawn, when that fails); else null.
LPBOX QEL_CreateBox(QEL_POS pos, INT nRows, INT nColumns, INT iStyle, BOOL fSaveScreen);
// A one-line label box with nLen middle pieces; the same return rule.
LPBOX QEL_CreateSingleLineBox(QEL_POS pos, INT nLen, BOOL fSaveScreen);
// Puts the saved pixels back and frees the box; null does nothing. The window is not updated.
void QEL_DeleteBox(LPBOX lpBox);

// Runs a menu until an item is chosen (its wValue) or the menu key cancels it (0xFFFF).
WORD QEL_ReadMenu(LPITEMCHANGED_CALLBACK lpfnMenuItemChanged, LPMENUITEM rgMenuItem, INT nMenuItem,
                  WORD wDefaultItem, BYTE bLabelColor);

// Draws iNum with digit sprites in a field of nLength 6-pixel cells (only the lowest nLength
// digits when it is longer); cells left of the number are not touched.
void QEL_DrawNumber(UINT iNum, UINT nLength, QEL_POS pos, NUMCOLOR color, NUMALIGN align);

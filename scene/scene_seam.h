// Test and toolkit access to the private state of the scene composition; not used by the game.
#pragma once

#include "scene/scene.h"

// The list the last QEL_MakeScene drew, in drawing order.
const SPRITE_TO_DRAW* QEL_GetSpritesDrawnForTest(int* lpnSprites);
// The walking phase (0-3) and the wave's row phase (0-31).
void QEL_SetStepFrameForTest(int iStepFrame);
int QEL_GetStepFrameForTest();
void QEL_SetWaveIndexForTest(int iIndex);

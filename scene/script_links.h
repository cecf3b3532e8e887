// Calls the instructions make into modules that are built alongside the scripts: the scene and
// the exploration frame, and the menus. Until a module defines one of them, script_links.cpp
// holds a stand-in for it.
#pragma once

#include "core/play.h"
#include "scene/scene.h"

void QEL_SceneFade(INT iPaletteNum, BOOL fNight, INT iStep);

BOOL QEL_ConfirmMenu();
void QEL_DrawOpeningMenuBackground();

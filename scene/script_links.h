// Calls the instructions make into modules that are built alongside the scripts: the scene and
// the exploration frame, and the menus. Until a module defines one of them, script_links.cpp
// holds a stand-in for it.
#pragma once

#include "core/play.h"
#include "scene/scene.h"

BOOL QEL_ConfirmMenu();
void QEL_DrawOpeningMenuBackground();

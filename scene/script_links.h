// Calls the instructions make into modules that are built alongside the scripts: the scene and
// the exploration frame, and the menus.
#pragma once

#include "core/play.h"
#include "scene/scene.h"
#include "ui/uigame.h"

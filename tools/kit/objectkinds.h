// What each object of "sss.mkf" 2 is: the table has no type field, so the kind is taken from
// where the object is used (party roles, equipment, stores, teams, level-up magic, script
// operands). The disassembler names scripts by it and the project's table sources show each
// object in its view.
#pragma once

#include "data/global.h"

enum KITOBJECTKIND
{
    kObjectNone,
    kObjectItem,
    kObjectMagic,
    kObjectEnemy,
    kObjectPoison,
    kObjectPlayer,
};

struct KITOBJECTVIEW
{
    KITOBJECTKIND kind;
    const char* prefix;      // "item", "magic", ...
    const char* rgszWord[7]; // what words 2 to 6 of the view run as scripts, null for no script
};

// The five views, in KITOBJECTKIND order from kObjectItem.
extern const KITOBJECTVIEW g_rgKitObjectViews[5];
const KITOBJECTVIEW* KIT_ObjectView(KITOBJECTKIND kind);

// The kind of every object (the first use found wins); rgKind has MAX_OBJECTS entries.
void KIT_ObjectKinds(const GAMEDATA& g, KITOBJECTKIND* rgKind);

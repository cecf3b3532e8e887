// Stand-ins for what scripts call in modules that are still being built: the menus that would
// have to answer end the program naming themselves, so nothing answers silently in their place.
// A module that defines one of these functions deletes its stand-in here (the link reports both).
#include "scene/script_links.h"

#include "core/util.h"

BOOL QEL_ConfirmMenu()
{
    TerminateOnError("SCRIPT: the confirm menu is not built yet");
}

void QEL_DrawOpeningMenuBackground()
{
    TerminateOnError("SCRIPT: the opening menu background is not built yet");
}

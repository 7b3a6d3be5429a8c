// The page document and the page view: one each for the whole run, defined
// with the program's entry and reached from the main window's commands, the
// page window and the picker.
#pragma once

#include "document/anim_doc.h"
#include "view/anim_view.h"

extern CAnimDoc g_animDoc;
extern CAnimView g_animView;

// The page document and the page view: one each for the whole run, the
// document defined with the program's entry, the view with the view, both
// reached from the main window's commands.
#pragma once

#include "document/anim_doc.h"
#include "view/anim_view.h"

extern CAnimDoc g_animDoc;

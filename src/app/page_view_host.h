// The screen around the page as the program's page view sees it: the main
// screen's buttons, the hints and the page window.
#pragma once

#include "view/page_view_host.h"

CPageViewHost* ProgramPageViewHost();

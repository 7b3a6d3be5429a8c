// The current page: the catalogue's only mutable state, kept apart from the
// constant tables.
#include "document/catalogue.h"

CPageIndex g_PageIndex;

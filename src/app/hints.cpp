/*
 * The caller's flag gates the picture and is zeroed before the options are written.
 */
#include "app/hints.h"

#include "app/bitmap_dialog.h"
#include "settings/options.h"

void ShowHintOnce(HWND owner, int32_t* flag, const char* picture)
{
    if (!flag || !*flag) return;
    ShowBitmapDialog(owner, 0, OkDialogProc, picture);
    *flag = 0;
    CInitialization options;
    options.WriteOptions();
}

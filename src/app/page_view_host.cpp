/*
 * Forwards each call made through the CPageViewHost interface to the main screen, the hint code or
 * the page window, and keeps no state of its own.
 */
#include "app/page_view_host.h"

#include "app/hints.h"
#include "app/main_loop.h"
#include "app/page_window.h"
#include "picker/screen.h"
#include "picker/screens.h"
#include "settings/options.h"

namespace {

class CProgramPageViewHost final : public CPageViewHost {
public:
    void ClearSelectedSticker() override { g_mainScreen.ClearSelectedSticker(); }
    void EndActiveTool() override { g_mainScreen.SetActiveTool(kNoId); }
    void OfferMoveHint(HWND owner) override { ShowHintOnce(owner, &bShowMoveStkr, "MoveStkrDialogBkg"); }
    // Null while there is no page window, as after the close has deleted it.
    HWND PageWindow() const override { return g_pPageWindow ? g_pPageWindow->getHWnd() : nullptr; }
};

}  // namespace

CPageViewHost* ProgramPageViewHost()
{
    static CProgramPageViewHost host;
    return &host;
}

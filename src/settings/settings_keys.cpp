// The table of every setting: adding a key is adding its line here, then
// asking settings::Current() for it where it acts.
#include "settings/settings.h"

namespace settings {

// Built on the first call and kept until the program ends, so the reference and pointers to its
// entries stay valid between calls. The vector is const, so no entry moves or changes.
const std::vector<KeySpec>& Keys()
{
    // Fields are filled by position: a Choice leaves its range at 0, 0, and a Number or Folder has
    // null choices, so look at the kind before using either. Each default obeys its own entry:
    // print-delay starts at 0, within 0 to 86400 seconds (one day).
    static const std::vector<KeySpec> kKeys = {
        {"quit", ValueKind::Choice, "yes|hold|no", 0, 0, "yes",
         "the door and Q quit (yes), only when held for 2 seconds (hold), or never (no; Ctrl+Alt+Shift+Q still does)"},
        {"keyboard-grab", ValueKind::Choice, "yes|no", 0, 0, "no",
         "in full screen, take the whole keyboard so that the desktop's shortcuts do nothing"},
        {"print", ValueKind::Choice, "yes|no", 0, 0, "yes", "the print button and P print (yes) or do nothing (no)"},
        {"print-delay", ValueKind::Number, nullptr, 0, 86400, "0",
         "seconds after a print during which printing again only beeps"},
        {"music", ValueKind::Choice, "on|off", 0, 0, "on", "the music plays from the start (on) or not (off); M turns it on and off"},
        {"music-volume", ValueKind::Number, nullptr, 0, 100, "100", "the music's loudness in percent"},
        {"effects-volume", ValueKind::Number, nullptr, 0, 100, "100", "the sound effects' loudness in percent"},
        {"start-pages", ValueKind::Folder, nullptr, 0, 0, "",
         "a folder of page files copied in for a user who has no pages yet"},
        {"speak", ValueKind::Choice, "on|off", 0, 0, "off",
         "say each sticker's name, in the program's language, when it is taken from its button (with espeak-ng)"},
    };
    return kKeys;
}

}  // namespace settings

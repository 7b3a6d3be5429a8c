// The table of every setting: adding a key is adding its line here, then
// asking settings::Current() for it where it acts.
#include "settings/settings.h"

namespace settings {

const std::vector<KeySpec>& Keys()
{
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
        {"scan", ValueKind::Choice, "off|one|two", 0, 0, "off",
         "switch scanning: none (off), one switch with the highlight stepping by itself (one), or a step and a select switch (two)"},
        {"scan-interval", ValueKind::Number, nullptr, 300, 10000, "1500",
         "milliseconds the highlight of one-switch scanning rests on each step"},
        {"scan-keys", ValueKind::Choice, "space-return|return-space", 0, 0, "space-return",
         "the switches' keys: the first selects, the second steps (two switches)"},
        {"drag", ValueKind::Choice, "hold|click", 0, 0, "hold",
         "a placed sticker moves while the button is held (hold), or a click picks it up and the next puts it down (click)"},
        {"pointer", ValueKind::Choice, "normal|big", 0, 0, "normal", "every pointer at its usual size (normal) or twice as big (big)"},
        {"speak", ValueKind::Choice, "on|off", 0, 0, "off",
         "say each sticker's name, in the program's language, when it is taken from its button (with espeak-ng)"},
    };
    return kKeys;
}

}  // namespace settings

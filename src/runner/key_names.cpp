// The key names of the script's `key` line and the modifiers that may come
// before them. A new key is one more row of kKeys.
#include "runner/script.h"

#include "platform/user.h"

namespace runner {

namespace {

struct NamedKey {
    const char* name;
    int vk;
};

// Names are compared exactly, so "return" is not found. No row may have the code 0, which KeyCode
// returns for an unknown name.
const NamedKey kKeys[] = {
    {"Return", VK_RETURN}, {"Space", VK_SPACE}, {"Escape", VK_ESCAPE}, {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"Up", VK_UP},       {"Down", VK_DOWN},    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},   {"Tab", VK_TAB},     {"Menu", VK_APPS},
};

// The bit is what a parsed command stores; vk is the code ModifierKeyCodes turns it back into.
struct NamedModifier {
    const char* name;
    int bit;
    int vk;
};

// In the order the runner presses them.
const NamedModifier kModifiers[] = {
    {"Ctrl", kModifierCtrl, VK_CONTROL},
    {"Shift", kModifierShift, VK_SHIFT},
    {"Alt", kModifierAlt, VK_MENU},
};

int ModifierBit(const std::string& name)
{
    for (const NamedModifier& modifier : kModifiers) {
        if (name == modifier.name) return modifier.bit;
    }
    return 0;
}

}  // namespace

int KeyCode(const std::string& name)
{
    for (const NamedKey& key : kKeys) {
        if (name == key.name) return key.vk;
    }
    // The virtual-key code of a letter is its upper-case ASCII value, so "Z" gives 90. Lower-case
    // letters are unknown.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
    return 0;
}

bool IsKeyName(const std::string& name)
{
    return KeyCode(name) != 0;
}

bool ParseKeyChord(const std::string& text, KeyChord* chord, std::string* message)
{
    *chord = KeyChord{};
    size_t start = 0;
    // Each part that ends in '+' must be a modifier; what follows the last '+' is the key.
    // "Ctrl+Shift+Z" collects 1 | 2 = 3 and leaves "Z". "Ctrl+" leaves an empty key and "+Z" an
    // empty modifier, and both are refused.
    for (size_t plus; (plus = text.find('+', start)) != std::string::npos; start = plus + 1) {
        const std::string name = text.substr(start, plus - start);
        const int bit = ModifierBit(name);
        if (bit == 0) {
            *message = "unknown modifier '" + name + "'";
            return false;
        }
        if (chord->modifiers & bit) {
            *message = "modifier '" + name + "' given twice";
            return false;
        }
        chord->modifiers |= bit;
    }
    chord->key = text.substr(start);
    if (!IsKeyName(chord->key)) {
        *message = "unknown key '" + chord->key + "'";
        return false;
    }
    return true;
}

// The order comes from kModifiers, not from the script: "Alt+Ctrl+Z" has the bits 5 and gives
// VK_CONTROL, then VK_MENU.
std::vector<int> ModifierKeyCodes(int modifiers)
{
    std::vector<int> codes;
    for (const NamedModifier& modifier : kModifiers) {
        if (modifiers & modifier.bit) codes.push_back(modifier.vk);
    }
    return codes;
}

}  // namespace runner

/*
 * Turns SDL 1.2 keyboard and joystick events into text names, which serve as the keys for looking
 * up bound actions. Each get...Actions method builds the name with its static partner and passes
 * it to the inherited getActions. A keyboard name is a modifier prefix plus a key name; joystick
 * names start with the device number. The naming functions hold no state, so the same event always
 * gives the same name, and changing a spelling here changes what bindings have to match.
 */
#include "SDL1.2Backend/SDL1.2KeyManager.h"

#include <string>

namespace {

// getKeyName computes keypad digits and function key numbers by subtracting from these constants,
// so a header with other values must stop the build.
static_assert(SDLK_KP0 == 256 && SDLK_KP_EQUALS == 272 && SDLK_UP == 273 && SDLK_F1 == 282 &&
                  SDLK_F15 == 296 && SDLK_HELP == 315 && SDLK_PRINT == 316,
              "SDL 1.2 key symbol values");
static_assert(KMOD_LCTRL == 0x0040 && KMOD_RCTRL == 0x0080 && KMOD_LSHIFT == 0x0001 &&
                  KMOD_RSHIFT == 0x0002 && KMOD_LALT == 0x0100 && KMOD_RALT == 0x0200 &&
                  KMOD_LMETA == 0x0400 && KMOD_RMETA == 0x0800,
              "SDL 1.2 modifier bits");

// Returns null for a symbol without a name of its own, which tells getKeyName to go on to its
// ranges.
const wchar_t* namedKey(int sym) {
    switch (sym) {
    case SDLK_BACKSPACE:
        return L"Backspace";
    case SDLK_TAB:
        return L"Tab";
    case SDLK_CLEAR:
        return L"Clear";
    case SDLK_RETURN:
        return L"Return";
    case SDLK_PAUSE:
        return L"Pause";
    case SDLK_ESCAPE:
        return L"Escape";
    case SDLK_SPACE:
        return L"Space";
    case SDLK_DELETE:
        return L"Delete";
    case SDLK_KP_PERIOD:
        return L"NumPad.";
    case SDLK_KP_DIVIDE:
        return L"NumPad/";
    case SDLK_KP_MULTIPLY:
        return L"NumPad*";
    case SDLK_KP_MINUS:
        return L"NumPad-";
    case SDLK_KP_PLUS:
        return L"NumPad+";
    case SDLK_KP_ENTER:
        return L"NumPadEnter";
    case SDLK_KP_EQUALS:
        return L"NumPad=";
    case SDLK_UP:
        return L"CursorUp";
    case SDLK_DOWN:
        return L"CursorDown";
    case SDLK_RIGHT:
        return L"CursorRight";
    case SDLK_LEFT:
        return L"CursorLeft";
    case SDLK_INSERT:
        return L"Insert";
    case SDLK_HOME:
        return L"Home";
    case SDLK_END:
        return L"End";
    case SDLK_PAGEUP:
        return L"PageUp";
    case SDLK_PAGEDOWN:
        return L"PageDown";
    case SDLK_HELP:
        return L"Help";
    case SDLK_PRINT:
        return L"PrintScreen";
    default:
        return nullptr;
    }
}

// True when the left key, the right key or both are held, so bindings do not tell the two sides
// apart.
bool isModifier(int mod, int left, int right) {
    return (mod & (left | right)) != 0;
}

// Axis words, indexed by axis then by below / at / above the centre value.
constexpr const wchar_t* kAxisWords[5][3] = {
    {L"Left", L"Centre", L"Right"},
    {L"Up", L"Centre", L"Down"},
    {L"TriggerLeft", L"TriggerCentre", L"TriggerRight"},
    {L"Left2", L"Centre2", L"Right2"},
    {L"Up2", L"Centre2", L"Down2"},
};

} // namespace

std::wstring SDL1_2KeyManager::getKeyName(int sym) {
    if (const wchar_t* name = namedKey(sym)) {
        return name;
    }
    // Printable ASCII keeps its own character; '%' and the capitals are not SDL 1.2 keys.
    if ((sym >= 33 && sym <= 36) || (sym >= 38 && sym <= 64) || (sym >= 91 && sym <= 122)) {
        // The symbol is the character code itself: 97 gives "a".
        return std::wstring(1, static_cast<wchar_t>(sym));
    }
    if (sym >= SDLK_KP0 && sym <= SDLK_KP9) {
        // Symbol 261 gives 261 - 256 = 5, hence "NumPad5".
        return L"NumPad" + std::to_wstring(sym - SDLK_KP0);
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F15) {
        // Function keys count from 1: symbol 284 gives 284 - 282 + 1 = 3, hence "F3".
        return L"F" + std::to_wstring(sym - SDLK_F1 + 1);
    }
    // An unknown key has an empty name, so its lookup name is just the modifier prefix, which may
    // be empty too.
    return {};
}

int SDL1_2KeyManager::getModifierCode(int mod) {
    int code = 0;
    if (isModifier(mod, KMOD_LCTRL, KMOD_RCTRL)) {
        code = 1;
    }
    // These are separate tests, not an else chain, so a later match overwrites an earlier one.
    // With left Ctrl and left Shift held, mod is 0x0041: code becomes 1, then 2, and Shift wins.
    // Reordering the tests would change which bindings combined modifiers reach.
    if (isModifier(mod, KMOD_LSHIFT, KMOD_RSHIFT)) {
        code = 2;
    }
    if (isModifier(mod, KMOD_LALT, KMOD_RALT)) {
        code = 3;
    }
    if (isModifier(mod, KMOD_LMETA, KMOD_RMETA)) {
        code = 4;
    }
    return code;
}

std::wstring SDL1_2KeyManager::getKeyLookupName(const SDL_keysym& keysym) {
    // Indexed by getModifierCode, so the order must follow its codes 0 to 4. Left Ctrl with symbol
    // 282 gives "Ctrl-F1".
    static const wchar_t* const prefixes[] = {L"", L"Ctrl-", L"Shift-", L"Alt-", L"Meta-"};
    return prefixes[getModifierCode(keysym.mod)] + getKeyName(keysym.sym);
}

void SDL1_2KeyManager::getKeyActions(const SDL_keysym& keysym,
                                     std::vector<std::wstring>& out) const {
    getActions(getKeyLookupName(keysym), out);
}

std::wstring SDL1_2KeyManager::getJoyAxisName(const SDL_JoyAxisEvent& event) {
    std::wstring name = L"Joy" + std::to_wstring(event.which);
    // The word table has five rows; an axis from 5 up gets the bare device name, such as "Joy0".
    if (event.axis < 5) {
        // The centre is 128, not 0: a resting stick at 0 reads as Left or Up.
        const int column = event.value < 128 ? 0 : (event.value == 128 ? 1 : 2);
        // Axis 1 with value 200 picks column 2, so device 0 gives "Joy0Down".
        name += kAxisWords[event.axis][column];
    }
    return name;
}

void SDL1_2KeyManager::getJoyAxisActions(const SDL_JoyAxisEvent& event,
                                         std::vector<std::wstring>& out) const {
    getActions(getJoyAxisName(event), out);
}

std::wstring SDL1_2KeyManager::getJoyButtonName(const SDL_JoyButtonEvent& event) {
    // Both numbers are used as SDL reports them, counted from 0: the first button of the first
    // device is "Joy0Button0".
    return L"Joy" + std::to_wstring(event.which) + L"Button" + std::to_wstring(event.button);
}

void SDL1_2KeyManager::getJoyButtonActions(const SDL_JoyButtonEvent& event,
                                           std::vector<std::wstring>& out) const {
    getActions(getJoyButtonName(event), out);
}

std::wstring SDL1_2KeyManager::getJoyHatName(const SDL_JoyHatEvent& event) {
    std::wstring name = L"Joy" + std::to_wstring(event.which) + L"Hat" + std::to_wstring(event.hat);
    // The vertical word goes before the horizontal one, so each diagonal has a single spelling,
    // such as "Joy0Hat0UpLeft". A centred hat adds neither word and gives "Joy0Hat0".
    if (event.value & (SDL_HAT_UP | SDL_HAT_DOWN)) {
        name += (event.value & SDL_HAT_UP) ? L"Up" : L"Down";
    }
    if (event.value & (SDL_HAT_LEFT | SDL_HAT_RIGHT)) {
        name += (event.value & SDL_HAT_LEFT) ? L"Left" : L"Right";
    }
    return name;
}

void SDL1_2KeyManager::getJoyHatActions(const SDL_JoyHatEvent& event,
                                        std::vector<std::wstring>& out) const {
    getActions(getJoyHatName(event), out);
}

/*
 * Pins the text names that SDL key and joystick events turn into, and checks that bindings are
 * found under those same names. Tables of cases feed the static naming functions directly, one
 * event or number at a time. The tests that create a SDL1_2KeyManager run under KeyConfigFixture:
 * they add bindings by name, hand in an event and compare the list of actions that comes back.
 * Because a name is also the key of a binding, changing one spelling in the naming functions
 * leaves bindings written with the old spelling unanswered.
 */
#include "KeyConfigFixture.h"
#include "SDL1.2Backend/SDL1.2KeyManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct KeyNameCase {
    // A plain int and not an SDLKey, so that the table can also hold numbers that are no key
    // symbol, such as -1 or 1000.
    int sym;
    std::wstring name;
};

class KeyName : public testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyName, MatchesTheTable) {
    // The symbol is printed on failure because the generated test names carry just an index into
    // the table.
    EXPECT_EQ(SDL1_2KeyManager::getKeyName(GetParam().sym), GetParam().name)
        << "key symbol " << GetParam().sym;
}

// Entries sit at the edges of each run of named symbols, where a wrong bound would show: 96, 97,
// 122 and 123 check that the letters start at a and stop at z, and 296 and 297 that the function
// keys stop at F15.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyName,
    testing::Values(
        // Named control keys and the holes around them.
        KeyNameCase{0, L""}, KeyNameCase{7, L""}, KeyNameCase{8, L"Backspace"},
        KeyNameCase{9, L"Tab"}, KeyNameCase{10, L""}, KeyNameCase{11, L""},
        KeyNameCase{12, L"Clear"}, KeyNameCase{13, L"Return"}, KeyNameCase{14, L""},
        KeyNameCase{19, L"Pause"}, KeyNameCase{27, L"Escape"}, KeyNameCase{31, L""},
        KeyNameCase{32, L"Space"},
        // Printable ASCII: '%' and the capitals are not key symbols.
        KeyNameCase{33, L"!"}, KeyNameCase{36, L"$"}, KeyNameCase{37, L""}, KeyNameCase{38, L"&"},
        KeyNameCase{48, L"0"}, KeyNameCase{57, L"9"}, KeyNameCase{64, L"@"}, KeyNameCase{65, L""},
        KeyNameCase{77, L""}, KeyNameCase{90, L""}, KeyNameCase{91, L"["}, KeyNameCase{96, L"`"},
        KeyNameCase{97, L"a"}, KeyNameCase{122, L"z"}, KeyNameCase{123, L""}, KeyNameCase{126, L""},
        KeyNameCase{127, L"Delete"}, KeyNameCase{128, L""},
        // International keys.
        KeyNameCase{160, L""}, KeyNameCase{200, L""}, KeyNameCase{255, L""},
        // Keypad, cursor block and function keys.
        KeyNameCase{256, L"NumPad0"}, KeyNameCase{261, L"NumPad5"}, KeyNameCase{265, L"NumPad9"},
        KeyNameCase{266, L"NumPad."}, KeyNameCase{267, L"NumPad/"}, KeyNameCase{268, L"NumPad*"},
        KeyNameCase{269, L"NumPad-"}, KeyNameCase{270, L"NumPad+"},
        KeyNameCase{271, L"NumPadEnter"}, KeyNameCase{272, L"NumPad="},
        KeyNameCase{273, L"CursorUp"}, KeyNameCase{274, L"CursorDown"},
        KeyNameCase{275, L"CursorRight"}, KeyNameCase{276, L"CursorLeft"},
        KeyNameCase{277, L"Insert"}, KeyNameCase{278, L"Home"}, KeyNameCase{279, L"End"},
        KeyNameCase{280, L"PageUp"}, KeyNameCase{281, L"PageDown"}, KeyNameCase{282, L"F1"},
        KeyNameCase{291, L"F10"}, KeyNameCase{296, L"F15"}, KeyNameCase{297, L""},
        // Lock, modifier and system keys: only Help and PrintScreen are named.
        KeyNameCase{300, L""}, KeyNameCase{301, L""}, KeyNameCase{304, L""}, KeyNameCase{306, L""},
        KeyNameCase{310, L""}, KeyNameCase{314, L""}, KeyNameCase{315, L"Help"},
        KeyNameCase{316, L"PrintScreen"}, KeyNameCase{317, L""}, KeyNameCase{321, L""},
        KeyNameCase{322, L""},
        // Values no keyboard event carries.
        KeyNameCase{-1, L""}, KeyNameCase{-256, L""}, KeyNameCase{1000, L""},
        KeyNameCase{0x40000000, L""}));

// Sweeps a range far wider than the named symbols, which run from 8 to 316, to catch a name that
// the table above does not list. A name added to or removed from the key manager changes the total
// below.
TEST(KeyNames, ExactlyTheNamedValuesHaveDistinctNames) {
    std::set<std::wstring> names;
    int named = 0;
    for (int sym = -1024; sym < 4096; ++sym) {
        const std::wstring name = SDL1_2KeyManager::getKeyName(sym);
        if (name.empty()) {
            continue;
        }
        ++named;
        // Two symbols with one name would share their bindings, so a repeated insert is an error.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name for " << sym;
        if (name.size() == 1) {
            // A name of one character must be the symbol's own character code, as 97 is for a.
            // Longer names such as F1 are not held to this.
            EXPECT_EQ(static_cast<int>(name[0]), sym);
            EXPECT_FALSE(name[0] >= L'A' && name[0] <= L'Z') << "capital for " << sym;
        }
    }
    // The total fits 7 control keys with Space, 37 signs and digits, 26 letters, Delete, 17 keypad
    // keys, 9 cursor block keys, 15 function keys, Help and PrintScreen.
    EXPECT_EQ(named, 114);
}

struct ModifierCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold
    // letters, digits or underscores, as GoogleTest requires.
    const char* label;
    int mod;
    // 0 for no modifier, then 1 for Ctrl, 2 for Shift, 3 for Alt and 4 for Meta; left and right
    // keys share a code.
    int code;
};

class ModifierCode : public testing::TestWithParam<ModifierCase> {};

// Several modifiers held together give one code, not a mixture, and the larger code wins. Left
// Ctrl with right Shift is 0x0042 and gives 2, the code of Shift.
TEST_P(ModifierCode, HighestPriorityWins) {
    EXPECT_EQ(SDL1_2KeyManager::getModifierCode(GetParam().mod), GetParam().code);
}

// Each side's bit is tried alone before the combinations, so that a mask covering just the left or
// right key fails under its own label. 0x0FC3 sets both bits of all four modifiers, and the lock
// and mode bits must neither produce a code nor hide one.
INSTANTIATE_TEST_SUITE_P(
    Bits, ModifierCode,
    testing::Values(ModifierCase{"none", KMOD_NONE, 0}, ModifierCase{"leftCtrl", 0x0040, 1},
                    ModifierCase{"rightCtrl", 0x0080, 1}, ModifierCase{"leftShift", 0x0001, 2},
                    ModifierCase{"rightShift", 0x0002, 2}, ModifierCase{"leftAlt", 0x0100, 3},
                    ModifierCase{"rightAlt", 0x0200, 3}, ModifierCase{"leftMeta", 0x0400, 4},
                    ModifierCase{"rightMeta", 0x0800, 4},
                    ModifierCase{"shiftOverCtrl", 0x0040 | 0x0002, 2},
                    ModifierCase{"altOverShift", 0x0001 | 0x0200, 3},
                    ModifierCase{"metaOverAlt", 0x0100 | 0x0800, 4},
                    ModifierCase{"metaOverCtrl", 0x0080 | 0x0400, 4},
                    ModifierCase{"everything", 0x0FC3, 4},
                    ModifierCase{"locksAndModeIgnored", KMOD_NUM | KMOD_CAPS | KMOD_MODE, 0},
                    ModifierCase{"ctrlUnderCapsLock", KMOD_CAPS | KMOD_LCTRL, 1}),
    [](const testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.label); });

struct LookupCase {
    const char* label;
    int sym;
    int mod;
    std::wstring name;
};

// Takes WithParamInterface and not TestWithParam, since KeyConfigFixture already brings in
// testing::Test and a second copy of that base would be ambiguous.
class KeyLookup : public KeyConfigFixture, public testing::WithParamInterface<LookupCase> {};

TEST_P(KeyLookup, UsesOnePrefixThenTheKeyName) {
    // Zeroed first, so that the fields the test does not set hold no random values.
    SDL_keysym keysym{};
    keysym.sym = static_cast<SDLKey>(GetParam().sym);
    keysym.mod = static_cast<SDLMod>(GetParam().mod);
    EXPECT_EQ(SDL1_2KeyManager::getKeyLookupName(keysym), GetParam().name);

    // The lookup goes through the table under exactly that name.
    SDL1_2KeyManager keys;
    // The action comes first and the key name second; the lookup below must return the action.
    keys.addBinding(L"Bound", GetParam().name, false);
    // A binding of the bare key must not answer a modified press.
    const std::wstring bare = SDL1_2KeyManager::getKeyName(GetParam().sym);
    // Without an effective modifier both names are equal, and a second binding would rightly be
    // returned too. For Ctrl-a the names differ, so the binding of a is added and must stay out of
    // the result.
    if (bare != GetParam().name) {
        keys.addBinding(L"Bare", bare, false);
    }
    // Filled beforehand to show that the call replaces the list and does not append to it.
    std::vector<std::wstring> actions{L"stale"};
    keys.getKeyActions(keysym, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Bound"});
}

// The prefix follows the modifier priority: z with Shift and Ctrl is Shift-z, never both prefixes.
// The prefix does not depend on the key having a name, so symbol 65 with Shift still gives Shift-
// on its own.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLookup,
    testing::Values(LookupCase{"plain", SDLK_a, KMOD_NONE, L"a"},
                    LookupCase{"ctrl", SDLK_a, KMOD_LCTRL, L"Ctrl-a"},
                    LookupCase{"shiftCtrl", SDLK_z, KMOD_LSHIFT | KMOD_RCTRL, L"Shift-z"},
                    LookupCase{"altMeta", SDLK_x, KMOD_RALT | KMOD_LMETA, L"Meta-x"},
                    LookupCase{"altReturn", SDLK_RETURN, KMOD_LALT, L"Alt-Return"},
                    LookupCase{"capsLockIgnored", SDLK_c, KMOD_CAPS, L"c"},
                    LookupCase{"unnamedShift", 65, KMOD_LSHIFT, L"Shift-"},
                    LookupCase{"unnamedModifierKey", SDLK_LALT, KMOD_LALT, L"Alt-"},
                    LookupCase{"unnamedBare", SDLK_WORLD_5, KMOD_NONE, L""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.label); });

// Shift-z is pressed while Ctrl-z is bound: a shared key is not enough for a match. A lookup that
// finds nothing must also empty the list, or the caller would act on the previous event's actions.
TEST_F(KeyConfigFixture, UnboundKeyGivesNoActions) {
    SDL1_2KeyManager keys;
    keys.addBinding(L"Fire", L"Ctrl-z", false);
    SDL_keysym keysym{};
    keysym.sym = SDLK_z;
    keysym.mod = KMOD_LSHIFT;
    std::vector<std::wstring> actions{L"stale"};
    keys.getKeyActions(keysym, actions);
    EXPECT_TRUE(actions.empty());
}

struct AxisCase {
    int which;
    int axis;
    // Must fit a signed 16-bit number, and the two fields above an unsigned byte, because the test
    // casts them to SDL's event fields.
    int value;
    std::wstring name;
};

class JoyAxisName : public testing::TestWithParam<AxisCase> {};

// Below 128 is the first direction, exactly 128 is the centre and above it the second direction.
// Hence 127 on axis 0 is Left, 128 Centre and 129 Right, and 0 is Left too.
TEST_P(JoyAxisName, ComparesWith128) {
    SDL_JoyAxisEvent event{};
    event.type = SDL_JOYAXISMOTION;
    event.which = static_cast<Uint8>(GetParam().which);
    event.axis = static_cast<Uint8>(GetParam().axis);
    event.value = static_cast<Sint16>(GetParam().value);
    EXPECT_EQ(SDL1_2KeyManager::getJoyAxisName(event), GetParam().name);
}

// Axes 0 and 1 are the first stick, 2 the trigger, 3 and 4 the second stick with a 2 at the end of
// its names. From axis 5 on the name is just the device, whatever the value.
INSTANTIATE_TEST_SUITE_P(
    Axes, JoyAxisName,
    testing::Values(AxisCase{1, 0, 0, L"Joy1Left"}, AxisCase{1, 0, 127, L"Joy1Left"},
                    AxisCase{1, 0, 128, L"Joy1Centre"}, AxisCase{1, 0, 129, L"Joy1Right"},
                    AxisCase{0, 0, -32768, L"Joy0Left"}, AxisCase{0, 0, 32767, L"Joy0Right"},
                    AxisCase{0, 1, -1, L"Joy0Up"}, AxisCase{0, 1, 128, L"Joy0Centre"},
                    AxisCase{0, 1, 20000, L"Joy0Down"}, AxisCase{2, 2, 0, L"Joy2TriggerLeft"},
                    AxisCase{1, 2, 128, L"Joy1TriggerCentre"},
                    AxisCase{1, 2, 129, L"Joy1TriggerRight"}, AxisCase{0, 3, 5, L"Joy0Left2"},
                    AxisCase{0, 3, 128, L"Joy0Centre2"}, AxisCase{0, 3, 300, L"Joy0Right2"},
                    AxisCase{0, 4, -300, L"Joy0Up2"}, AxisCase{0, 4, 128, L"Joy0Centre2"},
                    AxisCase{0, 4, 300, L"Joy0Down2"}, AxisCase{0, 5, 32767, L"Joy0"},
                    AxisCase{1, 7, 0, L"Joy1"}, AxisCase{255, 255, 128, L"Joy255"},
                    AxisCase{10, 0, 128, L"Joy10Centre"}));

struct HatCase {
    int which;
    int hat;
    int value;
    std::wstring name;
};

class JoyHatName : public testing::TestWithParam<HatCase> {};

// A diagonal joins two words with the vertical one in front, as in UpRight, so a binding spelled
// the other way round would not match.
TEST_P(JoyHatName, VerticalWordComesFirst) {
    SDL_JoyHatEvent event{};
    event.type = SDL_JOYHATMOTION;
    event.which = static_cast<Uint8>(GetParam().which);
    event.hat = static_cast<Uint8>(GetParam().hat);
    event.value = static_cast<Uint8>(GetParam().value);
    EXPECT_EQ(SDL1_2KeyManager::getJoyHatName(event), GetParam().name);
}

// Opposite bits set together do not cancel out: Up wins over Down and Left over Right, which makes
// 0x0F UpLeft. Bits outside the four directions add no word, as 0xF0 shows.
INSTANTIATE_TEST_SUITE_P(
    Hats, JoyHatName,
    testing::Values(HatCase{0, 0, SDL_HAT_CENTERED, L"Joy0Hat0"},
                    HatCase{0, 0, SDL_HAT_UP, L"Joy0Hat0Up"},
                    HatCase{1, 2, SDL_HAT_DOWN, L"Joy1Hat2Down"},
                    HatCase{0, 0, SDL_HAT_LEFT, L"Joy0Hat0Left"},
                    HatCase{0, 0, SDL_HAT_RIGHT, L"Joy0Hat0Right"},
                    HatCase{0, 0, SDL_HAT_UP | SDL_HAT_RIGHT, L"Joy0Hat0UpRight"},
                    HatCase{0, 0, SDL_HAT_DOWN | SDL_HAT_LEFT, L"Joy0Hat0DownLeft"},
                    HatCase{3, 11, SDL_HAT_DOWN | SDL_HAT_RIGHT, L"Joy3Hat11DownRight"},
                    HatCase{0, 0, SDL_HAT_UP | SDL_HAT_DOWN, L"Joy0Hat0Up"},
                    HatCase{0, 0, SDL_HAT_LEFT | SDL_HAT_RIGHT, L"Joy0Hat0Left"},
                    HatCase{0, 0, 0x0F, L"Joy0Hat0UpLeft"}, HatCase{0, 0, 0xF0, L"Joy0Hat0"}));

// Both numbers are written in plain decimal without padding, up to 255, the largest their byte
// fields can hold.
TEST(JoyButtonName, JoinsDeviceAndButtonNumbers) {
    const std::vector<std::tuple<int, int, std::wstring>> cases = {{0, 0, L"Joy0Button0"},
                                                                   {0, 3, L"Joy0Button3"},
                                                                   {12, 1, L"Joy12Button1"},
                                                                   {255, 255, L"Joy255Button255"}};
    for (const auto& [which, button, name] : cases) {
        SDL_JoyButtonEvent event{};
        event.which = static_cast<Uint8>(which);
        event.button = static_cast<Uint8>(button);
        event.state = SDL_PRESSED;
        EXPECT_EQ(SDL1_2KeyManager::getJoyButtonName(event), name);
    }
}

// Takes each kind of joystick event through its own lookup function. One list is reused
// throughout, so every call must drop what the call before it left there.
TEST_F(KeyConfigFixture, JoystickEventsLookUpTheirNames) {
    SDL1_2KeyManager keys;
    keys.addBinding(L"Fire", L"Joy0Button3", false);
    keys.addBinding(L"Left", L"Joy1Left", false);
    keys.addBinding(L"Diagonal", L"Joy0Hat0UpRight", false);
    keys.addBinding(L"Also", L"Joy0Hat0UpRight", false);

    std::vector<std::wstring> actions;
    // The device number stays 0 from the initialisation, which makes this Joy0Button3.
    SDL_JoyButtonEvent button{};
    button.button = 3;
    keys.getJoyButtonActions(button, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Fire"});
    button.button = 2;
    keys.getJoyButtonActions(button, actions);
    EXPECT_TRUE(actions.empty());

    SDL_JoyAxisEvent axis{};
    // The axis number stays 0, so value 0 is looked up as Joy1Left and 128 further down as
    // Joy1Centre, which has no binding.
    axis.which = 1;
    axis.value = 0;
    keys.getJoyAxisActions(axis, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Left"});
    axis.value = 128;
    keys.getJoyAxisActions(axis, actions);
    EXPECT_TRUE(actions.empty());

    SDL_JoyHatEvent hat{};
    hat.value = SDL_HAT_UP | SDL_HAT_RIGHT;
    keys.getJoyHatActions(hat, actions);
    // Two actions bound to one name are both returned, in the order they were added.
    EXPECT_EQ(actions, (std::vector<std::wstring>{L"Diagonal", L"Also"}));
}

} // namespace

#pragma once

#include "input/KeyManager.h"

#include <SDL/SDL.h>

// Names SDL 1.2 keyboard and joystick events and looks their bindings up.
class SDL1_2KeyManager : public KeyManager {
public:
    ~SDL1_2KeyManager() override = default;

    static std::wstring getKeyName(int sym);
    // 0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Meta; the highest-priority held modifier wins.
    static int getModifierCode(int mod);

    void getKeyActions(const SDL_keysym& keysym, std::vector<std::wstring>& out) const;
    void getJoyAxisActions(const SDL_JoyAxisEvent& event, std::vector<std::wstring>& out) const;
    static std::wstring getJoyButtonName(const SDL_JoyButtonEvent& event);
    void getJoyButtonActions(const SDL_JoyButtonEvent& event, std::vector<std::wstring>& out) const;
    static std::wstring getJoyHatName(const SDL_JoyHatEvent& event);
    void getJoyHatActions(const SDL_JoyHatEvent& event, std::vector<std::wstring>& out) const;

    // The name looked up for a keyboard event: the modifier prefix and the key's name.
    static std::wstring getKeyLookupName(const SDL_keysym& keysym);
    static std::wstring getJoyAxisName(const SDL_JoyAxisEvent& event);
};

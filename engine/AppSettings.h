#pragma once

#include "helper/CmdLineParams.h"
#include "helper/Floats.h"

#include <array>
#include <map>
#include <memory>
#include <string>

class Application;
class Drawer;
class GlobalData;
class KeyManager;
class Sounder;

// Settings the application holds. The engine declares the fields and their defaults; the
// game defines initialise and the create operations.
class AppSettings : public CmdLineCallback {
public:
    AppSettings();

    // Stores an option the game registered with the settings as receiver; the first value
    // of a name stays.
    void handleParam(const CmdLineParam& param, const std::wstring& value) override;

    // Defined by the game.
    void initialise(CmdLineParams& params, Application* app, KeyManager& keyManager);
    std::shared_ptr<GlobalData> createGlobalData();
    std::shared_ptr<Drawer> createDrawer();
    std::shared_ptr<Sounder> createSounder();

    std::map<std::wstring, std::wstring> params;
    int drawingAreaWidth = 1280;
    int drawingAreaHeight = 720;
    int drawingAreaMode = 0;
    // KeepWidth follows the window's proportions up to this width over height (0: no limit).
    float drawingAreaWidestAspect = 0.0f;
    // Loading screen: background, lit cell, fading cell, fade-out.
    std::array<ThreeFloats, 4> loadingColours;
};

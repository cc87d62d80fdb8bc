// A stand-in game for the engine's end-to-end tests: the real application, loop, input,
// audio device and the game's sounder, with one state that writes every event it receives to
// the debug log. The key "p" plays the player's shot at pitch-table entry 0; the pitch set is
// chosen from the folder named by QUELLKIT_PROBE_PITCHES (else the one beside the program).
#include "AppSettings.h"
#include "Application.h"
#include "GameState.h"
#include "GlobalData.h"
#include "LoadList.h"
#include "ProbeDrawer.h"
#include "audio/GlintmereSounder.h"
#include "drawing/Drawer.h"
#include "helper/DebugFile.h"
#include "helper/UTF8File.h"
#include "input/KeyManager.h"

#include <cstdlib>

const std::wstring appName = L"QuellkitProbe";
const std::wstring appVersion = L"0";

void fillLoadList(LoadList& /*loadList*/) {}

namespace {

class ProbeState : public GameState {
public:
    ProbeState(Application* app, std::shared_ptr<Sounder> sounder)
        : GameState(app, sounder),
          glintmereSounder(std::dynamic_pointer_cast<GlintmereSounder>(sounder)) {
        if (!glintmereSounder) {
            return;
        }
        if (const char* folder = std::getenv("QUELLKIT_PROBE_PITCHES")) {
            std::wstring wideFolder;
            UTF8File::charToWstring(folder, wideFolder);
            glintmereSounder->loadRandomPitches(FilePath(wideFolder));
        } else {
            glintmereSounder->loadRandomPitches();
        }
        logEntry(L"Probe: first pitch=", glintmereSounder->getPitchTable()[0]);
    }

    void update() override { ++frames; }
    void draw(std::shared_ptr<Drawer> drawer) override {
        // A frame that changes colour every second shows the loop is alive in screenshots.
        const float shade = static_cast<float>(frames % 60) / 60.0f;
        drawer->fillRect(TwoFloats(0.0f, 0.0f), drawer->getDrawingAreaSize(),
                         ThreeFloats(0.2f, shade, 0.6f), 1.0f);
    }
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        logEntry(L"Probe: keyDown action=", action, L" key=", keyName, L" modifier=", modifier);
        if (action == L"Escape") {
            quit();
        }
        // Keys 1 to 3 move the pointer: to the centre, and to points so far beyond the
        // bottom-right and the top-left corner that a 16-bit pixel coordinate wraps.
        static const TwoFloats warps[] = {
            {640.0f, 360.0f}, {131272.0f, 131172.0f}, {-130872.0f, -130972.0f}};
        if (keyName.size() == 1 && keyName[0] >= L'1' && keyName[0] <= L'3') {
            const TwoFloats& to = warps[keyName[0] - L'1'];
            logEntry(L"Probe: setMousePosition x=", to.x, L" y=", to.y);
            setMousePosition(to);
        }
        if (keyName == L"p" && glintmereSounder) {
            glintmereSounder->playerShot(0.0f);
            logEntry(L"Probe: playerShot(0)");
        }
    }
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        logEntry(L"Probe: keyUp action=", action, L" key=", keyName, L" modifier=", modifier);
    }
    void mouseDown(int button, const TwoFloats& position) override {
        logEntry(L"Probe: mouseDown button=", button, L" x=", position.x, L" y=", position.y);
    }
    void mouseUp(int button, const TwoFloats& position) override {
        logEntry(L"Probe: mouseUp button=", button, L" x=", position.x, L" y=", position.y);
    }
    void mouseMove(const TwoFloats& position) override {
        logEntry(L"Probe: mouseMove x=", position.x, L" y=", position.y);
    }
    void mouseWheel(bool down) override { logEntry(L"Probe: mouseWheel down=", down); }
    std::wstring getName() const override { return L"ProbeState"; }

private:
    std::shared_ptr<GlintmereSounder> glintmereSounder;
    long frames = 0;
};

GameStateCreator<ProbeState> probeCreator;

} // namespace

void AppSettings::initialise(CmdLineParams& /*params*/, Application* app, KeyManager& keyManager) {
    drawingAreaWidth = 1280;
    drawingAreaHeight = 720;
    drawingAreaMode = 1;
    app->addGameStateCreator(L"ProbeState", &probeCreator, true);
    keyManager.addBinding(L"Escape", L"Escape", true);
    keyManager.addBinding(L"Copy", L"Ctrl-c", true);
    keyManager.addBinding(L"Fire", L"Shift-a", true);
    keyManager.addBinding(L"Fire2", L"Shift-a", false);
}

std::shared_ptr<GlobalData> AppSettings::createGlobalData() {
    return std::make_shared<GlobalData>();
}

std::shared_ptr<Drawer> AppSettings::createDrawer() {
    return std::make_shared<ProbeDrawer>();
}

std::shared_ptr<Sounder> AppSettings::createSounder() {
    return std::make_shared<GlintmereSounder>();
}

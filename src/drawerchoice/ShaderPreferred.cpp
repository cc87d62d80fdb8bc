#include "AppSettings.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "helper/DebugFile.h"

// glintmere: the shader drawer where the machine has it, else the older fixed-function drawer.
std::shared_ptr<Drawer> AppSettings::createDrawer() {
    if (GLESDrawer::isSupported()) {
        return std::make_shared<GLESDrawer>();
    }
    logEntry(L"GLESDrawer not supported. Falling back to GLImmediateDrawer");
    return std::make_shared<GLImmediateDrawer>(true);
}

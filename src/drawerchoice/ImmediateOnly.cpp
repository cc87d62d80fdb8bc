#include "AppSettings.h"
#include "drawing/GLImmediateDrawer.h"
#include "helper/DebugFile.h"

// glintmere-immediate: the fixed-function drawer, whatever the machine could do.
std::shared_ptr<Drawer> AppSettings::createDrawer() {
    logEntry(L"GLESDrawer not supported. Falling back to GLImmediateDrawer");
    return std::make_shared<GLImmediateDrawer>();
}

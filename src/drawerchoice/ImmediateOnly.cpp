#include "AppSettings.h"
#include "drawing/StandInDrawer.h"

std::shared_ptr<Drawer> AppSettings::createDrawer() {
    return std::make_shared<StandInDrawer>();
}

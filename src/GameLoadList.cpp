#include "LoadList.h"

void fillLoadList(LoadList& /*loadList*/) {
    // The game's pictures and fonts are added here once the drawers can load them.
}

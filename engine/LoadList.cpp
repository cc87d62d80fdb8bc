#include "LoadList.h"

LoadList::LoadList() {
    fillLoadList(*this);
}

#include "Icons.h"

namespace artgen {

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 32, 48, 64, 128, 256};
    return sizes;
}

Canvas appIcon(int size) {
    return Canvas(size, size);
}

} // namespace artgen

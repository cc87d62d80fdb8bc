// The rendering's fingerprint from a build for the generic instruction set.
#include "RenderDigest.h"

#include <iostream>

int main() {
    std::cout << renderDigest() << std::endl;
    return 0;
}

// Every test process gets a fresh temporary home, so no test reads or writes the real
// user's settings, scores or logs, and tests can run in parallel.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment environment;
    return RUN_ALL_TESTS();
}

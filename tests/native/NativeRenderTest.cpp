// Built for this machine's own instruction set: where it has a fused multiply-add, a compiler
// free to use it would round differently from the generic build.
#include "RenderDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) {
            output += chunk;
        }
        ::pclose(pipe);
    }
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

TEST(NativeBuild, RendersExactlyTheSamplesOfTheGenericBuild) {
    const std::string generic = commandOutput(GENERIC_RENDER_DIGEST);
    ASSERT_FALSE(generic.empty()) << "no answer from " << GENERIC_RENDER_DIGEST;
    EXPECT_EQ(renderDigest(), generic);
}

} // namespace

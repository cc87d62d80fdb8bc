/*
 * Builds the text of a fragment program that lays two tinted textures over a clear colour, and
 * compiles it. makeSource strings together the pieces from bytes and over, which carry the running
 * colour c, in byte units, from one layer to the next; source keeps the text and build hands it to
 * the driver. build needs a current OpenGL context with GLEW initialised.
 */
#include "drawing/FaintLayersProgram.h"

#include <GL/glew.h>
#include <cstring>
#include <string>

namespace faintlayers {

namespace {

// dst = v clamped to 0..1, times 255, rounded to a whole number, halves to even (as a colour
// becomes a byte).
std::string bytes(const char* dst, const char* v) {
    // r is the value rounded half up; t marks an exact half and p an odd r, and where both hold r
    // drops by one: 2.5 gives 3, then 2, while 3.5 stays 4. Overwrites x, r, t and p.
    return std::string("MOV_SAT x, ") + v + ";\n" +
           "MUL x, x, k.x;\n"
           "ADD r, x, k.y;\n"
           "FLR r, r;\n"
           "SUB t, r, x;\n"
           "SGE t, t, k.y;\n"
           "MUL p, r, k.y;\n"
           "FRC p, p;\n"
           "MUL p, p, k.w;\n"
           "MUL t, t, p;\n"
           "SUB " +
           dst + ", r, t;\n";
}

// c (bytes) = the layer s (0..1) blended over c: each product rounded to a byte, then added.
std::string over(const char* s) {
    // With s = 200, alpha 128 and c = 100, 200 * 128 / 255 rounds to 100 and 100 * 127 / 255 to
    // 50, so c becomes 150.
    return bytes("s", s) + "MUL p, s, s.w;\n"
                           "MUL p, p, k.z;\n"
                           "ADD p, p, k.y;\n"
                           "FLR p, p;\n"
                           "SUB q, k.x, s.w;\n"
                           "MUL q, c, q;\n"
                           "MUL q, q, k.z;\n"
                           "ADD q, q, k.y;\n"
                           "FLR q, q;\n"
                           "ADD c, p, q;\n";
}

std::string makeSource() {
    std::string text = "!!ARBfp1.0\n"
                       "PARAM clear = program.local[0];\n"
                       "PARAM tint1 = program.local[1];\n"
                       "PARAM tint2 = program.local[2];\n"
                       "PARAM k = {255.0, 0.5, 0.0039215686, 2.0};\n"
                       "TEMP x, r, t, p, q, s, c, layer;\n";
    text += bytes("c", "clear");
    text += "TEX layer, fragment.texcoord[0], texture[0], 2D;\n"
            "MUL layer, layer, tint1;\n";
    text += over("layer");
    text += "TEX layer, fragment.texcoord[1], texture[1], 2D;\n"
            "MUL layer, layer, tint2;\n";
    text += over("layer");
    text += "MIN c, c, k.x;\n"
            "MUL result.color, c, k.z;\n"
            "END\n";
    return text;
}

} // namespace

const char* source() {
    // Static, so the returned pointer stays valid after the call.
    static const std::string text = makeSource();
    return text.c_str();
}

unsigned int build() {
    if (!GLEW_ARB_fragment_program || glGenProgramsARB == nullptr) {
        return 0;
    }
    GLuint program = 0;
    glGenProgramsARB(1, &program);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
    const char* text = source();
    glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                       static_cast<GLsizei>(std::strlen(text)), text);
    GLint errorAt = 0;
    // -1 means the driver accepted the text.
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
    if (errorAt != -1) {
        glDeleteProgramsARB(1, &program);
        return 0;
    }
    return program;
}

} // namespace faintlayers

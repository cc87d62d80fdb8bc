#pragma once

#include "drawing/DrawerGeometry.h"

#include <vector>

// The shader drawer's projection and model-view matrices, and which of them each program has
// been given: a program gets them only when it draws after they changed, so switching between
// programs, or placing and restoring around a draw, costs no more uploads than needed.
class ShaderMatrices {
public:
    const drawergeometry::Matrix4& projection() const { return projectionMatrix; }
    const drawergeometry::Matrix4& modelview() const { return modelviewMatrix; }

    void setProjection(const drawergeometry::Matrix4& m);
    void setModelview(const drawergeometry::Matrix4& m);
    // Multiplies m onto the model-view matrix (on the right, as OpenGL's calls do).
    void place(const drawergeometry::Matrix4& m);
    void push();
    void pop();
    void clearStack() { stack.clear(); }

    // The identity in place of the model-view matrix while vertices that are transformed
    // already are drawn; end gives the matrix back without counting it as a change.
    void beginPretransformed();
    void endPretransformed();

    // Uploads to the program in use what it lacks, at these uniform locations; the sent
    // numbers, kept with the program, say what it was given last.
    void send(unsigned int& sentProjection, unsigned int& sentModelview, int projectionLocation,
              int modelviewLocation) const;

private:
    static constexpr unsigned int identityVersion = 1;
    drawergeometry::Matrix4 projectionMatrix = drawergeometry::identityMatrix();
    drawergeometry::Matrix4 modelviewMatrix = drawergeometry::identityMatrix();
    std::vector<drawergeometry::Matrix4> stack;
    unsigned int projectionVersion = identityVersion + 1;
    unsigned int modelviewVersion = identityVersion + 1;
    unsigned int lastVersion = identityVersion + 1;
    drawergeometry::Matrix4 keptModelview;
    unsigned int keptVersion = 0;
};

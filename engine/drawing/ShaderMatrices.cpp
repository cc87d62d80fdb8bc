/*
 * Each matrix change takes a new number from one counter, and send uploads where a program's own
 * number differs. Pretransformed draws use a fixed number below the counter's start, so a program
 * that still holds the identity is not sent it again. There is one slot for the matrix set aside,
 * so begin and end must pair without nesting.
 */
#include "drawing/ShaderMatrices.h"

#include <GL/glew.h>

using namespace drawergeometry;

void ShaderMatrices::setProjection(const Matrix4& m) {
    projectionMatrix = m;
    projectionVersion = ++lastVersion;
}

void ShaderMatrices::setModelview(const Matrix4& m) {
    modelviewMatrix = m;
    modelviewVersion = ++lastVersion;
}

void ShaderMatrices::place(const Matrix4& m) {
    setModelview(multiply(modelviewMatrix, m));
}

void ShaderMatrices::push() {
    stack.push_back(modelviewMatrix);
}

void ShaderMatrices::pop() {
    if (!stack.empty()) {
        // Counts as a new change, so the next send uploads the matrix even if the program had it
        // before the push.
        setModelview(stack.back());
        stack.pop_back();
    }
}

void ShaderMatrices::beginPretransformed() {
    keptModelview = modelviewMatrix;
    keptVersion = modelviewVersion;
    modelviewMatrix = identityMatrix();
    modelviewVersion = identityVersion;
}

void ShaderMatrices::endPretransformed() {
    modelviewMatrix = keptModelview;
    // With its old number back, the matrix needs no upload in a program that drew nothing since
    // begin.
    modelviewVersion = keptVersion;
}

void ShaderMatrices::send(unsigned int& sentProjection, unsigned int& sentModelview,
                          int projectionLocation, int modelviewLocation) const {
    if (sentProjection != projectionVersion && projectionLocation >= 0) {
        glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projectionMatrix.data());
    }
    sentProjection = projectionVersion;
    if (sentModelview != modelviewVersion && modelviewLocation >= 0) {
        glUniformMatrix4fv(modelviewLocation, 1, GL_FALSE, modelviewMatrix.data());
    }
    sentModelview = modelviewVersion;
}

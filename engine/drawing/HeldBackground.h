#pragma once

#include "drawing/DrawerGeometry.h"
#include "helper/Floats.h"

// A full-viewport clear and the faint tiled layers laid over it, held back until something
// else is drawn so that a drawer can draw them as one pass instead of three. On a driver
// without a GPU every full-screen pass costs about as much as the rest of a frame.
struct HeldBackground {
    struct Layer {
        unsigned int texture = 0;
        // Texture coordinates at the rectangle's top-left and bottom-right corners.
        TwoFloats texFrom;
        TwoFloats texTo;
        ThreeFloats colour;
        float alpha = 0.0f;
    };
    static constexpr int maxLayers = 2;

    bool held = false;
    ThreeFloats colour; // of the clear
    int layerCount = 0;
    Layer layers[maxLayers];
    // Where the layers' rectangle lies, under the model-view matrix in force when the first
    // layer came; a later one must lie there too.
    TwoFloats position;
    TwoFloats size;
    drawergeometry::Matrix4 modelview{};

    void hold(const ThreeFloats& clearColour) {
        held = true;
        colour = clearColour;
        layerCount = 0;
    }
    // Whether a layer over this rectangle can join the held ones.
    bool fits(const TwoFloats& layerPosition, const TwoFloats& layerSize,
              const drawergeometry::Matrix4& layerModelview) const {
        if (!held || layerCount == maxLayers) {
            return false;
        }
        return layerCount == 0 ||
               (layerPosition.x == position.x && layerPosition.y == position.y &&
                layerSize.x == size.x && layerSize.y == size.y && layerModelview == modelview);
    }
    void add(const Layer& layer, const TwoFloats& layerPosition, const TwoFloats& layerSize,
             const drawergeometry::Matrix4& layerModelview) {
        if (layerCount == 0) {
            position = layerPosition;
            size = layerSize;
            modelview = layerModelview;
        }
        layers[layerCount++] = layer;
    }
};

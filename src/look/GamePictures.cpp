/*
 * Hands the compiled-in image bytes to the image and atlas base classes, converting the region
 * tables on first use.
 */
#include "look/GamePictures.h"

#include "artwork/Artwork.h"

#include <vector>

namespace {

// Region tables in the drawer's form, built once and kept for the whole program.
std::vector<AtlasRegion> buildRegions(const artwork::RegionTable& table) {
    std::vector<AtlasRegion> regions;
    regions.reserve(table.count);
    for (std::size_t i = 0; i < table.count; ++i) {
        const artwork::Region& r = table.regions[i];
        // Each region repeats the atlas name, because the table stores it once for all its
        // entries.
        regions.push_back(AtlasRegion{r.name, table.atlasName, r.x, r.y, r.width, r.height});
    }
    return regions;
}

// The function-local static is built on the first call, which happens while the base class
// arguments are evaluated. A namespace-level vector might not be ready if an atlas were created
// during static initialisation.
const std::vector<AtlasRegion>& mainRegions() {
    static const std::vector<AtlasRegion> regions = buildRegions(artwork::mainAtlasRegions());
    return regions;
}

const std::vector<AtlasRegion>& eventRegions() {
    static const std::vector<AtlasRegion> regions = buildRegions(artwork::eventAtlasRegions());
    return regions;
}

} // namespace

BackgroundTriangles1::BackgroundTriangles1()
    : SingleImage(artwork::backgroundTriangles1().png,
                  static_cast<int>(artwork::backgroundTriangles1().size)) {}

BackgroundTriangles2::BackgroundTriangles2()
    : SingleImage(artwork::backgroundTriangles2().png,
                  static_cast<int>(artwork::backgroundTriangles2().size)) {}

// Both calls return the same vector, so the count and the pointer belong together.
MainAtlas::MainAtlas()
    : TextureAtlas(artwork::mainAtlas().png, static_cast<int>(artwork::mainAtlas().size),
                   static_cast<int>(mainRegions().size()), mainRegions().data()) {}

EventAtlas::EventAtlas()
    : TextureAtlas(artwork::eventAtlas().png, static_cast<int>(artwork::eventAtlas().size),
                   static_cast<int>(eventRegions().size()), eventRegions().data()) {}

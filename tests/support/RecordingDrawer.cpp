/*
 * Logs drawing and resource calls instead of rendering them. Each recording method gets a fresh
 * entry from record and fills it with its arguments, grouped by type rather than in argument
 * order; callsTo, count and describe read the log back. Beside the log, the load and release
 * methods keep a table of image sizes, from which getImage answers. Plain queries such as getImage
 * and getWindowSize leave no entry, so asking does not disturb the counts.
 */
#include "RecordingDrawer.h"

#include "AppSettings.h"
#include "drawing/DrawerGeometry.h"
#include "drawing/TextureAtlas.h"
#include "helper/Utf8.h"

#include <sstream>

// Writes the filled fields in a fixed order and leaves out empty ones. A fillRect at (10, 20),
// sized (30, 40), with colour (1, 1, 1) and alpha 0.5 reads: fillRect (10, 20) (30, 40) (1, 1, 1)
// 0.5. Floats have the stream's default six significant digits, so values that differ only beyond
// those look the same.
std::string DrawCall::describe() const {
    std::ostringstream out;
    out << operation;
    if (!name.empty()) {
        out << " " << utf8::encode(name);
    }
    if (!text.empty()) {
        out << " \"" << utf8::encode(text) << "\"";
    }
    for (const TwoFloats& p : points) {
        out << " (" << p.x << ", " << p.y << ")";
    }
    for (const ThreeFloats& c : colours) {
        out << " (" << c.x << ", " << c.y << ", " << c.z << ")";
    }
    for (float n : numbers) {
        out << " " << n;
    }
    for (int n : integers) {
        out << " " << n;
    }
    return out.str();
}

// The reference is to the newest entry in calls. Fill it in before anything else is recorded, as a
// growing log may move its entries.
DrawCall& RecordingDrawer::record(const char* operation) {
    calls.push_back(DrawCall{});
    calls.back().operation = operation;
    return calls.back();
}

// Returns copies, oldest first, which stay usable after the log changes. The whole name must
// match: drawImage does not find drawRotatedImage.
std::vector<DrawCall> RecordingDrawer::callsTo(const std::string& operation) const {
    std::vector<DrawCall> found;
    for (const DrawCall& call : calls) {
        if (call.operation == operation) {
            found.push_back(call);
        }
    }
    return found;
}

int RecordingDrawer::count(const std::string& operation) const {
    return static_cast<int>(callsTo(operation).size());
}

// Only logs the sizes. The answer of getWindowSize does not change here but in windowResized.
void RecordingDrawer::initialise(int windowWidth, int windowHeight, const AppSettings& settings) {
    DrawCall& call = record("initialise");
    call.integers = {windowWidth, windowHeight, settings.drawingAreaWidth,
                     settings.drawingAreaHeight, settings.drawingAreaMode};
}

// Takes ownership of pixels, which must come from new[] or be null. A null is logged as 0 in the
// third integer and adds no image, so getImage can still tell that the load brought nothing.
void RecordingDrawer::loadSingleImage(unsigned char* pixels, int width, int height,
                                      const std::wstring& name) {
    DrawCall& call = record("loadSingleImage");
    call.name = name;
    call.integers = {width, height, pixels != nullptr ? 1 : 0};
    if (pixels != nullptr) {
        ImageInfo info;
        info.width = static_cast<float>(width);
        info.height = static_cast<float>(height);
        // emplace keeps an existing entry: loading 64 x 64 and then 32 x 32 under one name leaves
        // 64 x 64 until releaseImage removes it.
        images.emplace(name, info);
    }
    delete[] pixels;
}

void RecordingDrawer::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                       const TextureAtlas& atlas) {
    DrawCall& call = record("loadTextureAtlas");
    // An atlas without regions has no first region to take the name from, so the name is left
    // empty.
    call.name = atlas.regionCount > 0 ? atlas.regions[0].atlasName : L"";
    call.integers = {width, height, pixels != nullptr ? 1 : 0, atlas.regionCount};
    if (pixels != nullptr) {
        const std::vector<ImageInfo> regionImages =
            drawergeometry::atlasImages(atlas, width, height, 1.0f, 1.0f);
        // Images are paired with regions by index and stored under the region's own name, not the
        // atlas's, since that is the name getImage is asked for.
        for (int i = 0; i < atlas.regionCount; ++i) {
            images.emplace(atlas.regions[i].name, regionImages[static_cast<size_t>(i)]);
        }
    }
    // Freed here with or without regions, as in loadSingleImage; deleting null does nothing.
    delete[] pixels;
}

// The call is logged even for a name that was not loaded; the erase then has no effect.
void RecordingDrawer::releaseImage(const std::wstring& name) {
    record("releaseImage").name = name;
    images.erase(name);
}

bool RecordingDrawer::loadShader(const std::wstring& vertexSource,
                                 const std::wstring& fragmentSource, const std::wstring& name) {
    DrawCall& call = record("loadShader");
    call.name = name;
    call.text = vertexSource + L"\n" + fragmentSource;
    // The same flag also governs canSupport, so setting it to false refuses shaders and features
    // together.
    return supportAnswer;
}

void RecordingDrawer::registerUniform(const std::wstring& uniformName) {
    record("registerUniform").name = uniformName;
}

void RecordingDrawer::releaseShader(const std::wstring& name) {
    record("releaseShader").name = name;
}

void RecordingDrawer::loadFont(const std::wstring& fontFileName, float size,
                               const std::wstring& name) {
    DrawCall& call = record("loadFont");
    call.name = name;
    call.text = fontFileName;
    call.numbers = {size};
}

void RecordingDrawer::releaseFont(const std::wstring& name) {
    record("releaseFont").name = name;
}

void RecordingDrawer::beginFrame() {
    record("beginFrame");
}

void RecordingDrawer::endFrame() {
    record("endFrame");
}

// Replaces whatever out held with a black picture of three bytes per pixel: a 1280 x 720 window
// gives 2,764,800 zeros. The sides are converted before multiplying, so the product is computed in
// size_t.
void RecordingDrawer::grabScreen(std::vector<unsigned char>& out) {
    record("grabScreen");
    out.assign(static_cast<size_t>(windowSize.x) * static_cast<size_t>(windowSize.y) * 3, 0);
}

void RecordingDrawer::useShader(const std::wstring& name) {
    record("useShader").name = name;
}

void RecordingDrawer::setUniform(const std::wstring& uniformName, float value) {
    DrawCall& call = record("setUniform");
    call.name = uniformName;
    call.numbers = {value};
}

void RecordingDrawer::setBlendMode(int mode) {
    record("setBlendMode").integers = {mode};
}

// Just the mode number is kept; the blend mode object is neither read nor freed.
void RecordingDrawer::addCustomBlendMode(int mode, CustomBlendMode* /*blendMode*/) {
    record("addCustomBlendMode").integers = {mode};
}

void RecordingDrawer::drawImage(const std::wstring& name, const TwoFloats& position,
                                const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("drawImage");
    call.name = name;
    call.points = {position, scale};
    call.colours = {colour};
    call.numbers = {alpha};
}

// The angle comes first in numbers and alpha second, while the pivot sits between position and
// scale in points.
void RecordingDrawer::drawRotatedImage(const std::wstring& name, const TwoFloats& position,
                                       float angle, const TwoFloats& pivot, const TwoFloats& scale,
                                       const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("drawRotatedImage");
    call.name = name;
    call.points = {position, pivot, scale};
    call.colours = {colour};
    call.numbers = {angle, alpha};
}

void RecordingDrawer::drawSubImage(const std::wstring& name, const TwoFloats& position,
                                   const TwoFloats& subOrigin, const TwoFloats& subSize,
                                   const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("drawSubImage");
    call.name = name;
    call.points = {position, subOrigin, subSize, scale};
    call.colours = {colour};
    call.numbers = {alpha};
}

void RecordingDrawer::drawTiledImage(const std::wstring& name, const TwoFloats& position,
                                     const TwoFloats& size, const TwoFloats& texOrigin,
                                     const TwoFloats& texSpan, const ThreeFloats& colour,
                                     float alpha) {
    DrawCall& call = record("drawTiledImage");
    call.name = name;
    call.points = {position, size, texOrigin, texSpan};
    call.colours = {colour};
    call.numbers = {alpha};
}

void RecordingDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                               TextLayout& /*layout*/, const TwoFloats& position, float maxWidth,
                               int alignment, float scale, const ThreeFloats& colour, float alpha) {
    // Recorded under the same name as the other form: callers care about the text drawn.
    drawText(text, fontName, position, maxWidth, alignment, scale, colour, alpha);
    // The inner call has just added its entry, so back() is the right one. Its integers become
    // {alignment, 1}, against {alignment} alone for the other form.
    calls.back().integers.push_back(1); // marks the form with a kept layout
}

// The font goes into name and the words into text, so a test looking for a drawn string must
// search text.
void RecordingDrawer::drawText(const std::wstring& text, const std::wstring& fontName,
                               const TwoFloats& position, float maxWidth, int alignment,
                               float scale, const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("drawText");
    call.name = fontName;
    call.text = text;
    call.points = {position};
    call.numbers = {maxWidth, scale, alpha};
    call.integers = {alignment};
    call.colours = {colour};
}

void RecordingDrawer::drawLine(const std::wstring& imageName, const TwoFloats& from,
                               const TwoFloats& to, const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("drawLine");
    call.name = imageName;
    call.points = {from, to};
    call.colours = {colour};
    call.numbers = {alpha};
}

void RecordingDrawer::drawConnectedLine(const std::wstring& imageName,
                                        const std::vector<TwoFloats>& points,
                                        const std::vector<float>& halfWidths,
                                        const std::vector<ThreeFloats>& colours,
                                        const std::vector<float>& alphas) {
    DrawCall& call = record("drawConnectedLine");
    call.name = imageName;
    call.points = points;
    call.numbers = halfWidths;
    // Half widths and alphas share one list. With three of each, numbers 0 to 2 are the half
    // widths and 3 to 5 the alphas; the lengths are not checked against the points.
    call.numbers.insert(call.numbers.end(), alphas.begin(), alphas.end());
    call.colours = colours;
}

void RecordingDrawer::fillRect(const TwoFloats& position, const TwoFloats& size,
                               const ThreeFloats& colour, float alpha) {
    DrawCall& call = record("fillRect");
    call.points = {position, size};
    call.colours = {colour};
    call.numbers = {alpha};
}

void RecordingDrawer::fillGradientRect(const TwoFloats& position, const TwoFloats& size,
                                       const ThreeFloats& top, const ThreeFloats& bottom,
                                       float alphaTop, float alphaBottom) {
    DrawCall& call = record("fillGradientRect");
    call.points = {position, size};
    call.colours = {top, bottom};
    call.numbers = {alphaTop, alphaBottom};
}

// Transforms are logged but not applied: later entries hold positions just as the caller passed
// them, so a test must combine them itself.
void RecordingDrawer::translate(const TwoFloats& offset) {
    record("translate").points = {offset};
}

void RecordingDrawer::rotate(float angle, const TwoFloats& centre) {
    DrawCall& call = record("rotate");
    call.points = {centre};
    call.numbers = {angle};
}

void RecordingDrawer::setViewport(const TwoFloats& position, const TwoFloats& size) {
    record("setViewport").points = {position, size};
}

void RecordingDrawer::resetViewport() {
    record("resetViewport");
}

void RecordingDrawer::startFrameBuffer() {
    record("startFrameBuffer");
}

void RecordingDrawer::stopFrameBuffer() {
    record("stopFrameBuffer");
}

// This name is not put into the image table here, so getImage returns null for it unless an image
// was loaded under it.
std::wstring RecordingDrawer::getFrameBufferImageName() {
    return L"-frame-buffer-image-";
}

// The question is logged whatever the answer. Features 0, 1 and 2 follow supportAnswer, while -1
// or 3 is refused even when the flag is true.
bool RecordingDrawer::canSupport(int feature) {
    record("canSupport").integers = {feature};
    return supportAnswer && feature >= 0 && feature <= 2;
}

const TwoFloats& RecordingDrawer::getDrawingAreaSize() {
    return drawingAreaSize;
}

void RecordingDrawer::windowResized(int windowWidth, int windowHeight) {
    record("windowResized").integers = {windowWidth, windowHeight};
    // This sets the size of the next grabScreen picture; the drawing area keeps its own size.
    windowSize = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
}

const TwoFloats& RecordingDrawer::getWindowSize() {
    return windowSize;
}

// Returns null for an unknown name. Otherwise the pointer leads into the table itself, so it must
// not be used after that image is released.
const ImageInfo* RecordingDrawer::getImage(const std::wstring& name) {
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
}

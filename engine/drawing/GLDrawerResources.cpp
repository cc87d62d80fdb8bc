// GLDrawerBase's named resources: texture upload, images and atlases, shaders, fonts and the
// glyphs they lack, loaded and released.
#include "drawing/GLDrawerBase.h"

#include "drawing/FreetypeFontAtlas.h"
#include "drawing/GLDrawerLog.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <GL/glew.h>
#include <algorithm>

using namespace drawergeometry;

// Acts on whatever texture is bound to GL_TEXTURE_2D, so bind first. Neither filter uses mipmaps:
// uploads here fill level 0 alone, and with GL's default minifying filter such a texture would be
// incomplete and would not sample properly.
void GLDrawerBase::setTextureParameters(bool repeat) {
    const GLint filter = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps linear filtering at an image's border from blending in texels of the opposite
    // edge; repeating is for pictures meant to tile.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Returns the new texture's name, or 0 when there are no pixels; GL never generates the name 0, so
// callers can test for it. On failure spanX and spanY keep the caller's values. The atlas flag
// affects the log wording alone. The pixel buffer is used up here, so callers must not touch it
// afterwards.
unsigned int GLDrawerBase::uploadTexture(unsigned char* pixels, int width, int height,
                                         const std::wstring& what, bool atlas, float& spanX,
                                         float& spanY) {
    // Queued drawing has to go out before the bindings below change the texture it relies on.
    flushPending();
    if (pixels == nullptr) {
        if (form == Form::ImmediateReduced) {
            drawerEntry(L"GLImmediateDrawer::loadImage(): No data passed in!");
        } else {
            logEveryForm(atlas ? L"loadTextureAtlas() could not load image << "
                               : L"loadSingleImage() could not load image << ",
                         what, L" No data passed in!");
        }
        return 0;
    }
    if (nextPowerOfTwo(width) != width || nextPowerOfTwo(height) != height) {
        logUnlessReduced(L"Image is not power-of-two. Making it so.");
    }
    const TexturePicture picture = makePowerOfTwo(pixels, width, height);
    if (picture.enlarged) {
        if (form != Form::ImmediateReduced) {
            logEveryForm(L"Updated image dimensions: ", width, L"x", height, L"(image) : ",
                         picture.textureWidth, L"x", picture.textureHeight, L"(texture)");
        } else {
            logEveryForm(L"Image not power-of-two: ", width, L"x", height, L"\tTexture: ",
                         picture.textureWidth, L"x", picture.textureHeight);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setTextureParameters(false);
    // Rows of four-byte pixels are multiples of 4 whatever the width (3 pixels take 12 bytes), so
    // this alignment reads them without padding. It is global GL state, hence set before each
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.textureWidth, picture.textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unbinding means the next textured call must bind again.
    currentTexture = 0;
    // glTexImage2D has already copied the pixels, so the buffer can go now and not earlier.
    delete[] picture.pixels;
    // The spans go back to the caller because texture coordinates must cover the picture's share
    // of the texture, which may have been enlarged.
    spanX = picture.spanX;
    spanY = picture.spanY;
    return texture;
}

// The two vectors run in parallel: names[i] belongs to made[i], so names must be at least as long
// as made.
void GLDrawerBase::storeImages(std::vector<ImageInfo>& made,
                               const std::vector<std::wstring>& names) {
    // The drawer's hook comes before the copies into the map, so whatever it writes into the
    // entries is stored with them.
    imagesMade(made);
    // An image of the same name already there stays.
    for (size_t i = 0; i < made.size(); ++i) {
        images.emplace(names[i], made[i]);
    }
}

void GLDrawerBase::loadSingleImage(unsigned char* pixels, int width, int height,
                                   const std::wstring& name) {
    logUnlessReduced(L"Loading single image: ", name);
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture = uploadTexture(pixels, width, height, name, false, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> made(1);
    // The size kept is the picture's own, not the enlarged texture's; texSpan carries the
    // difference. An enlarged image therefore still draws at its original size.
    made[0].width = static_cast<float>(width);
    made[0].height = static_cast<float>(height);
    made[0].texSpan = TwoFloats(spanX, spanY);
    made[0].texture = texture;
    storeImages(made, {name});
    logUnlessReduced(L"Single image ", name, L" loaded.");
}

void GLDrawerBase::loadTextureAtlas(unsigned char* pixels, int width, int height,
                                    const TextureAtlas& atlas) {
    // The atlas has no name of its own at hand, so the first region lends its atlasName; with no
    // regions the name is empty.
    const std::wstring atlasName = atlas.regionCount > 0 ? atlas.regions[0].atlasName : L"";
    logUnlessReduced(L"Loading texture atlas: ", atlasName);
    logUnlessReduced(L"Atlas num images: ", atlas.regionCount);
    logUnlessReduced(L"Atlas dimensions: ", width, L"x", height);
    float spanX = 1.0f;
    float spanY = 1.0f;
    const unsigned int texture =
        uploadTexture(pixels, width, height, atlasName, true, spanX, spanY);
    if (texture == 0) {
        return;
    }
    std::vector<ImageInfo> made = atlasImages(atlas, width, height, spanX, spanY);
    std::vector<std::wstring> names;
    for (int i = 0; i < atlas.regionCount; ++i) {
        // Every region shares the one texture and differs in its coordinates. This is why
        // forgetTexture searches by texture and not by name.
        made[static_cast<size_t>(i)].texture = texture;
        names.push_back(atlas.regions[i].name);
    }
    storeImages(made, names);
    logUnlessReduced(L"TextureAtlas image ", atlasName, L" loaded.");
}

// Deletes a texture together with every image that uses it, so no entry in the map is left
// pointing at a deleted name. Queued drawing is flushed first, since it may still need the
// texture.
void GLDrawerBase::forgetTexture(unsigned int texture) {
    flushPending();
    std::vector<ImageInfo> forgotten;
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.texture == texture) {
            // Copied before the erase, because imagesForgotten needs the details after the map
            // entry is gone.
            forgotten.push_back(it->second);
            // erase returns the next entry; advancing the erased iterator instead would be
            // undefined.
            it = images.erase(it);
        } else {
            ++it;
        }
    }
    imagesForgotten(texture, forgotten);
    GLuint name = texture;
    glDeleteTextures(1, &name);
    // A new texture may be given the same number.
    if (currentTexture == texture) {
        currentTexture = 0;
    }
}

// Releases the whole texture behind the name, not one image. If "a", "b" and "c" came from one
// atlas, releasing "b" removes all three.
void GLDrawerBase::releaseImage(const std::wstring& name) {
    logUnlessReduced(L"Releasing image ", name);
    auto found = images.find(name);
    if (found == images.end()) {
        logEveryForm(
            byForm(L"Could not find image <", L"Could not find image ", L"Could not find image <"),
            name, byForm(L"> to release.", L" to release.", L"> to release."));
        return;
    }
    // The texture number is passed by value, which matters because forgetTexture erases the entry
    // that found points to.
    forgetTexture(found->second.texture);
    logUnlessReduced(L"Image ", name, L" released.");
}

namespace {

// Shaders and programs have separate query functions in GL, and the program flag picks between
// them. The length is logged even when it is 0, in which case no text follows.
void logInfoLog(const char* source, const std::wstring& header, const std::wstring& name,
                GLuint object, bool program) {
    ::debuglog::makeEntry(source, __LINE__, header, name);
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    ::debuglog::makeEntry(source, __LINE__, L"infologLength = ", length);
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        if (program) {
            glGetProgramInfoLog(object, length, &written, text.data());
        } else {
            glGetShaderInfoLog(object, length, &written, text.data());
        }
        // GL's length counts the terminating null while written does not, so a length of 12 with
        // 11 characters written is cut to 11. The max guards the conversion to an unsigned size.
        text.resize(static_cast<size_t>(std::max(written, 0)));
        ::debuglog::makeEntry(source, __LINE__, utf8::decode(text));
    }
}

} // namespace

bool GLDrawerBase::loadShader(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                              const std::wstring& name) {
    logUnlessReduced(L"Loading shader ", name);
    // The older form asked nothing; calling absent entry points would crash, so it only
    // stays quiet about it.
    // The reduced form does not ask the driver first: it only looks for the entry points.
    const bool supported =
        form == Form::ImmediateReduced ? shaderEntryPoints() : canSupport(Shaders);
    if (!supported) {
        logUnlessReduced(L"System does not support shaders. Shader ", name, L" not loaded.");
        return false;
    }
    const std::string sources[2] = {utf8::encode(vertexSource), utf8::encode(fragmentSource)};
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const wchar_t* stageNames[2] = {L"Vertex", L"Fragment"};
    for (int i = 0; i < 2; ++i) {
        // The pointer stays valid because sources outlives the loop. The null length argument
        // below tells GL that the text is null-terminated.
        const char* text = sources[i].c_str();
        glShaderSource(stages[i], 1, &text, nullptr);
        glCompileShader(stages[i]);
        GLint compiled = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            logEveryForm(L"loadShader(); Could not compile ", stageNames[i], L" shader ", name);
        }
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        logEveryForm(L"Could not create shader program for shader ", name);
        return false;
    }
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    // Attribute locations take effect at link time, so this has to stay between attaching and
    // linking.
    bindAttributes(program);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        logEveryForm(L"loadShader(); Could not link shader ", name);
    }
    // The logs are written whether or not the steps succeeded, since drivers also put warnings
    // there.
    logInfoLog(sourceFile, L"Vertex shader infolog for ", name, stages[0], false);
    logInfoLog(sourceFile, L"Fragment shader infolog for ", name, stages[1], false);
    logInfoLog(sourceFile, L"Shader program infolog for ", name, program, true);
    ShaderInfo info;
    info.program = program;
    // Needs info.program set and the program linked: uniform locations are assigned by linking.
    locateUniforms(info);
    shaders.emplace(name, info);
    logUnlessReduced(L"Shader ", name, L" loaded.");
    return true;
}

// Looks the location up once, in the current shader, so that setUniform needs no driver query. A
// shader name not yet in the map gets an empty entry with program 0, and the location is then
// stored as -1.
void GLDrawerBase::registerUniform(const std::wstring& uniformName) {
    ShaderInfo& info = shaders[currentShader];
    info.uniforms[uniformName] =
        info.program != 0 && glGetUniformLocation != nullptr
            ? glGetUniformLocation(info.program, utf8::encode(uniformName).c_str())
            : -1;
}

void GLDrawerBase::releaseShader(const std::wstring& name) {
    flushPending();
    logUnlessReduced(L"Releasing shader ", name);
    auto found = shaders.find(name);
    if (found == shaders.end()) {
        logUnlessReduced(L"Could not find shader ", name, L" to release.");
        return;
    }
    // An entry can hold program 0 when registerUniform created it, and the entry point is null on
    // drivers without shaders; the map entry is erased in either case.
    if (found->second.program != 0 && glDeleteProgram != nullptr) {
        glDeleteProgram(found->second.program);
    }
    shaders.erase(found);
    logUnlessReduced(L"Shader ", name, L" released.");
}

void GLDrawerBase::setUniform(const std::wstring& uniformName, float value) {
    // What is already queued must be drawn with the old value.
    flushPending();
    if (glUniform1f == nullptr) {
        return;
    }
    const ShaderInfo& info = shaders[currentShader];
    auto found = info.uniforms.find(uniformName);
    glUniform1f(found == info.uniforms.end() ? 0 : found->second, value);
}

// The creator fills the font's atlas and glyphs, the atlas picture is uploaded like any other
// atlas, and its texture is then noted as the one to receive missing glyphs.
void GLDrawerBase::loadFont(const std::wstring& fontFileName, float size,
                            const std::wstring& name) {
    const std::wstring path = findFontFile(fontFileName);
    logUnlessReduced(L"Loading font face ", fontFileName, L" to ", name);
    if (path.empty() || !FilePath(path).exists()) {
        // Name what was looked for when no folder had it, or the line reads "Font file  ...".
        logEveryForm(L"Font file ", path.empty() ? fontFileName : path,
                     byForm(L" doesn't exist.", L" doesn't exist.", L" doesn't exist"));
        return;
    }
    // Creates the entry if needed, and the creator writes straight into it through this reference.
    // The failure path below therefore has to erase it, or later lookups would find an empty font.
    FontInfo& font = fonts[name];
    fontAtlasCreator->create(font.atlas, path, size, font.glyphs, name);
    if (font.atlas == nullptr || font.glyphs.empty()) {
        logEveryForm(L"Could not load font file: ", path);
        fonts.erase(name);
        return;
    }
    const int side = font.atlas->getAtlasSize();
    // takePixels supplies the buffer that uploadTexture deletes. The atlas is square, so one side
    // serves as width and height.
    loadTextureAtlas(font.atlas->takePixels(), side, side, *font.atlas);
    if (font.atlas->regionCount > 0) {
        // loadTextureAtlas returns no texture, so it is read back from the image of the first
        // region.
        auto first = images.find(font.atlas->regions[0].name);
        if (first != images.end()) {
            font.texture = first->second.texture;
            font.textures.push_back(font.texture);
        }
    }
    logUnlessReduced(L"Font ", name, L" loaded.");
}

void GLDrawerBase::releaseFontTextures(const FontInfo& font) {
    // The first picture goes through releaseImage on its first glyph; glyphs added after it
    // was full live in further textures. The lowest character need not be in the first.
    const AtlasRegion* first =
        font.atlas != nullptr && font.atlas->regionCount > 0 ? &font.atlas->regions[0] : nullptr;
    const ImageInfo* image = first != nullptr ? getImage(first->name) : nullptr;
    for (size_t i = 0; i < font.textures.size(); ++i) {
        // The texture is compared as well as the name, because storeImages keeps an older image of
        // the same name, which may belong to another texture. With textures 7 and 9, 7 goes
        // through releaseImage if the first glyph's image uses it, and 9 through forgetTexture.
        if (i == 0 && image != nullptr && image->texture == font.textures[0]) {
            releaseImage(first->name);
        } else {
            forgetTexture(font.textures[i]);
        }
    }
}

void GLDrawerBase::releaseFont(const std::wstring& name) {
    logUnlessReduced(L"Releasing font ", name);
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        logUnlessReduced(L"Could not find font ", name, L" to release.");
        return;
    }
    // Must precede the erase: the texture list and the atlas with its region names are reached
    // through this entry.
    releaseFontTextures(found->second);
    fonts.erase(found);
    logUnlessReduced(L"Font ", name, L" released.");
}
// Has the font's atlas render the character, puts the result in a new or the current texture and
// registers it as an image. Returns the end iterator when the glyph cannot be made, so callers
// must check before using it.
GlyphMap::iterator GLDrawerBase::loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                                  const std::wstring& fontName) {
    flushPending();
    FontInfo& font = fonts[fontName];
    const std::shared_ptr<FontAtlas> atlas = font.atlas;
    logUnlessReduced(L"Loading missing glyph ", character, L" to font ", fontName);
    AtlasRegion* region = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool needNewAtlas = false;
    if (atlas != nullptr) {
        atlas->loadMissingGlyph(character, glyphs, region, pixels, width, height, needNewAtlas);
    }
    // An unknown font name ends up here too: its fresh entry has no atlas, so region stays null.
    // Deleting null pixels does nothing.
    if (region == nullptr) {
        delete[] pixels;
        logEveryForm(L"Could not load missing glyph: ", character, L" for font: ", fontName);
        return glyphs.end();
    }
    // Region coordinates are fractions of the atlas side. With a side of 512, an x of 0.25 is
    // texel 128 and a width of 0.0625 is 32 texels.
    const float side = static_cast<float>(atlas->getAtlasSize());
    std::vector<ImageInfo> made(1);
    ImageInfo& info = made[0];
    info.texOrigin = TwoFloats(region->x, region->y);
    info.texSpan = TwoFloats(region->width, region->height);
    if (needNewAtlas) {
        logUnlessReduced(L"Need new atlas to accommodate missing glyph.");
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // Later glyphs go into this texture from now on. Earlier ones keep theirs through their
        // images, and the textures list remembers them all for releaseFontTextures.
        font.texture = texture;
        font.textures.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        setTextureParameters(false);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        // In this branch width and height describe the whole new picture, so the glyph's size
        // comes from its region; in the other branch they are the glyph's own.
        info.width = region->width * side;
        info.height = region->height * side;
        logUnlessReduced(L"New atlas initialised.");
    } else {
        logUnlessReduced(L"Inserting glyph into existing atlas.");
        glBindTexture(GL_TEXTURE_2D, font.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A glyph without pixels, such as a space, has nothing to upload but still gets its image
        // entry below.
        if (width > 0 && height > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(side * region->x),
                            static_cast<GLint>(side * region->y), width, height, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels);
        }
        setTextureParameters(false);
        info.width = static_cast<float>(width);
        info.height = static_cast<float>(height);
        logUnlessReduced(L"Glyph inserted into existing atlas.");
    }
    info.texture = font.texture;
    storeImages(made, {region->name});
    glBindTexture(GL_TEXTURE_2D, 0);
    // Text is often laid out between draws: the next glyph must bind its texture again.
    currentTexture = 0;
    delete[] pixels;
    return glyphs.find(character);
}

# The compiled-in pictures. tools/artgen is a host program that draws them, encodes them as PNG
# and writes a C++ source embedding the bytes; glintmere_artwork is that source plus the region
# tables of the two atlases.
find_package(ZLIB REQUIRED)

set(ARTGEN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/artgen)
file(GLOB ARTGEN_SOURCES CONFIGURE_DEPENDS ${ARTGEN_DIR}/*.cpp)
add_executable(artgen ${ARTGEN_SOURCES})
target_include_directories(artgen PRIVATE ${ARTGEN_DIR}/include)
target_link_libraries(artgen PRIVATE ZLIB::ZLIB)
# The tool runs on every build that changes it; keep it fast even in debug builds.
target_compile_options(artgen PRIVATE -O2)

set(ARTWORK_OUT ${CMAKE_BINARY_DIR}/artwork)
set(ARTWORK_PICTURES
    ${ARTWORK_OUT}/BackgroundTriangles1.png ${ARTWORK_OUT}/BackgroundTriangles2.png
    ${ARTWORK_OUT}/EventAtlas.png ${ARTWORK_OUT}/MainAtlas.png ${ARTWORK_OUT}/DefaultLine.png
    ${ARTWORK_OUT}/WindowIcon.png)
# Application icons in the hicolor theme layout, for installing later.
set(ARTWORK_ICONS)
foreach(size 16 32 48 64 128 256)
    list(APPEND ARTWORK_ICONS ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/glintmere.png)
endforeach()
add_custom_command(
    OUTPUT ${ARTWORK_OUT}/ArtworkData.cpp ${ARTWORK_PICTURES} ${ARTWORK_ICONS}
    COMMAND artgen --out ${ARTWORK_OUT} --icons ${CMAKE_BINARY_DIR}/icons
    DEPENDS artgen
    COMMENT "Drawing the compiled-in pictures"
    VERBATIM)

add_library(glintmere_artwork STATIC ${ARTWORK_OUT}/ArtworkData.cpp ${ARTGEN_DIR}/AtlasLayout.cpp)
target_include_directories(glintmere_artwork PUBLIC ${ARTGEN_DIR}/include)

# Not part of the normal build: one picture to look at when changing the artwork.
add_custom_target(artwork_contact_sheet
    COMMAND artgen --contact-sheet ${ARTWORK_OUT}/ContactSheet.png
    DEPENDS artgen
    COMMENT "Drawing ${ARTWORK_OUT}/ContactSheet.png"
    VERBATIM)

# Installing the game: the programs with their fonts and pitch sets in one private folder,
# commands on the PATH that point there, and what a desktop needs to list and show the game.
#
#   cmake --install build --prefix ~/.local
#   DESTDIR=/tmp/stage cmake --install build --prefix /usr
#
# The program finds fonts/ and pitches/ beside its own file after resolving symlinks, so the
# commands in bin/ are relative symlinks into the private folder.
set(GLINTMERE_INSTALL_PROGRAM_DIR "lib/glintmere" CACHE STRING
    "Folder, relative to the prefix, for the programs with their fonts and pitch sets")

install(TARGETS glintmere glintmere-immediate
        RUNTIME DESTINATION ${GLINTMERE_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/pitches/
        DESTINATION ${GLINTMERE_INSTALL_PROGRAM_DIR}/pitches
        FILES_MATCHING PATTERN "*.txt")
# The runs the title shows when nobody plays and there is no best run yet.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/demos/
        DESTINATION ${GLINTMERE_INSTALL_PROGRAM_DIR}/demos
        FILES_MATCHING PATTERN "*.glr")
# The font is fetched by scripts/setup; without it the game runs but draws no text.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/fonts-cache/
        DESTINATION ${GLINTMERE_INSTALL_PROGRAM_DIR}/fonts
        FILES_MATCHING PATTERN "LeagueGothic.ttf" PATTERN "LICENSE_FONT")
install(FILES ${CMAKE_SOURCE_DIR}/fonts-cache/LICENSE_FONT
        DESTINATION share/doc/glintmere OPTIONAL)

foreach(program glintmere glintmere-immediate)
    install(CODE "
        set(bin \"\${CMAKE_INSTALL_PREFIX}/bin\")
        file(RELATIVE_PATH target \"\${bin}\"
             \"\${CMAKE_INSTALL_PREFIX}/${GLINTMERE_INSTALL_PROGRAM_DIR}/${program}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin}\")
        message(STATUS \"Installing: \$ENV{DESTDIR}\${bin}/${program} -> \${target}\")
        file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${bin}/${program}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/${program}\")
    ")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.glintmere.Glintmere.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.glintmere.Glintmere.metainfo.xml DESTINATION share/metainfo)
# Replay files (*.glr) as a MIME type of their own, which the desktop entry opens; a
# package's post-install step runs update-mime-database over share/mime.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.glintmere.Glintmere.mime.xml
        DESTINATION share/mime/packages RENAME io.github.glintmere.Glintmere.xml)
# Drawn by tools/artgen next to the compiled-in pictures (cmake/Artwork.cmake).
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/glintmere.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

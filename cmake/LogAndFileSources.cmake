# The sources behind the debug log and file access (with the game's name, which the folders
# use), for programs that compile their own instrumented copies instead of linking quellkit:
# the fuzz targets and the ThreadSanitizer tests. One list, so that a new dependency of the
# log reaches both.
function(glintmere_log_and_file_sources out root)
    set(${out}
        ${root}/engine/helper/AtomicFile.cpp
        ${root}/engine/helper/DebugFile.cpp
        ${root}/engine/helper/LogPruning.cpp
        ${root}/engine/helper/FilePath.cpp
        ${root}/engine/helper/UTF8File.cpp
        ${root}/engine/helper/Utf8.cpp
        ${root}/engine/platform/Platform.cpp
        ${root}/src/Identity.cpp
        PARENT_SCOPE)
endfunction()

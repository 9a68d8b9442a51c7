# Packs the game's own media into the two Zip archives the game reads from its
# working folder, and turns the digest of "Core.dll" into a compiled constant.
#
# Files under media/core and media/system go into "Core.dll" and "System.dll",
# flattened to the archive root (Ogre finds materials, textures and scripts by
# bare name). Media made by our own tools at build time are added with
#   set_property(GLOBAL APPEND PROPERTY WH_CORE_MEDIA <generated file> ...)
#   set_property(GLOBAL APPEND PROPERTY WH_SYSTEM_MEDIA <generated file> ...)
# before this file is included; each such file needs a custom command.

set(WH_RUN_DIR ${CMAKE_BINARY_DIR}/run)
set(WH_MEDIA_DIR ${CMAKE_BINARY_DIR}/media)
file(MAKE_DIRECTORY ${WH_RUN_DIR} ${WH_MEDIA_DIR})

# The GUI font: DejaVu Sans under the name the game asks for.
set(WH_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_custom_command(OUTPUT ${WH_MEDIA_DIR}/LucidaSans.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${WH_FONT_SOURCE} ${WH_MEDIA_DIR}/LucidaSans.ttf
  DEPENDS ${WH_FONT_SOURCE} VERBATIM)
set_property(GLOBAL APPEND PROPERTY WH_CORE_MEDIA ${WH_MEDIA_DIR}/LucidaSans.ttf)

file(GLOB_RECURSE WH_CORE_MEDIA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/media/core/*)
file(GLOB_RECURSE WH_SYSTEM_MEDIA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/media/system/*)
get_property(WH_CORE_GENERATED GLOBAL PROPERTY WH_CORE_MEDIA)
get_property(WH_SYSTEM_GENERATED GLOBAL PROPERTY WH_SYSTEM_MEDIA)

function(wh_pack_archive archive)
  set(files ${ARGN})
  add_custom_command(OUTPUT ${WH_RUN_DIR}/${archive}
    COMMAND ${CMAKE_COMMAND} -DARCHIVE=${WH_RUN_DIR}/${archive} "-DFILES=${files}"
            -P ${CMAKE_SOURCE_DIR}/cmake/PackArchive.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/PackArchive.cmake
    COMMENT "Packing ${archive}" VERBATIM)
endfunction()
wh_pack_archive(Core.dll ${WH_CORE_MEDIA_FILES} ${WH_CORE_GENERATED})
wh_pack_archive(System.dll ${WH_SYSTEM_MEDIA_FILES} ${WH_SYSTEM_GENERATED})

set(WH_MEDIA_DIGEST_SOURCE ${CMAKE_BINARY_DIR}/generated/MediaArchiveDigest.cpp)
add_custom_command(OUTPUT ${WH_MEDIA_DIGEST_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${WH_RUN_DIR}/Core.dll -DOUT=${WH_MEDIA_DIGEST_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteDigest.cmake
  DEPENDS ${WH_RUN_DIR}/Core.dll ${CMAKE_SOURCE_DIR}/cmake/WriteDigest.cmake
  COMMENT "Digest of Core.dll" VERBATIM)
add_custom_target(wh_media DEPENDS ${WH_RUN_DIR}/Core.dll ${WH_RUN_DIR}/System.dll)

# The expected digest, linked by everything that links the engine.
add_library(wh_media_digest STATIC ${WH_MEDIA_DIGEST_SOURCE})
target_link_libraries(wh_media_digest PRIVATE wh_flags)
target_link_libraries(wyrmhollow_engine PUBLIC wh_media_digest)

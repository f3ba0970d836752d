# Builds the art atlases and sound cues into ${CMAKE_BINARY_DIR}/assets.
# Included from the top-level CMakeLists.txt; the tools themselves are in tools/CMakeLists.txt.

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH SALON_ASSETS_ROOT)
set(SALON_ASSETS_SRC ${SALON_ASSETS_ROOT}/assets)
set(SALON_ASSETS_OUT ${CMAKE_BINARY_DIR}/assets)
file(GLOB_RECURSE SALON_ART_SOURCES CONFIGURE_DEPENDS ${SALON_ASSETS_SRC}/art/*)
file(GLOB_RECURSE SALON_TEXT_SOURCES CONFIGURE_DEPENDS ${SALON_ASSETS_SRC}/text/*.json)
file(GLOB_RECURSE SALON_SOUND_SOURCES CONFIGURE_DEPENDS ${SALON_ASSETS_SRC}/sound/*)

add_custom_command(
  OUTPUT ${SALON_ASSETS_OUT}/sprites.json
  # In a sanitizer build the tools report the font and SVG libraries' own leaks: those are suppressed.
  COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${SALON_ASSETS_ROOT}/tests/lsan.supp
          $<TARGET_FILE:asset_builder> --texts ${SALON_ASSETS_SRC}/text ${SALON_ASSETS_SRC}/art ${SALON_ASSETS_OUT}
  DEPENDS asset_builder ${SALON_ART_SOURCES} ${SALON_TEXT_SOURCES}
  COMMENT "Rasterising art into atlases"
  VERBATIM)

add_custom_command(
  OUTPUT ${SALON_ASSETS_OUT}/sounds.json
  # Cues whose recipe is unchanged are kept; what each was made from is noted in sound-cache,
  # outside the assets so that nothing of it is packed.
  COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${SALON_ASSETS_ROOT}/tests/lsan.supp
          $<TARGET_FILE:sound_builder> --cache ${CMAKE_BINARY_DIR}/sound-cache ${SALON_ASSETS_SRC}/sound ${SALON_ASSETS_OUT}
  DEPENDS sound_builder ${SALON_SOUND_SOURCES} ${SALON_TEXT_SOURCES}
  COMMENT "Making sound cues"
  VERBATIM)

add_custom_target(salon_assets ALL
  DEPENDS ${SALON_ASSETS_OUT}/sprites.json ${SALON_ASSETS_OUT}/sounds.json)

# The test target is made after this file is read, so hook up at the end of the top directory.
function(salon_assets_link_targets)
  if(TARGET salon)
    add_dependencies(salon salon_assets)
  endif()
  if(TARGET salon_tests)
    add_dependencies(salon_tests salon_assets asset_builder)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL salon_assets_link_targets)

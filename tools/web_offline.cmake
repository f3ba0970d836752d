# Run after the web link (cmake -P): writes the service worker with a cache name that changes with
# the game's files, so a new build replaces the old cache, and draws the web app's icons.
# -DSRC=<src/platform/backend/web> -DOUT=<web build dir> -DICON=<icon.svg> -DRSVG=<rsvg-convert>
file(MD5 ${OUT}/game.js h_js)
file(MD5 ${OUT}/game.wasm h_wasm)
file(MD5 ${OUT}/game.data h_data)
file(MD5 ${SRC}/index.html h_page)
string(MD5 SALON_WEB_VERSION "${h_js}${h_wasm}${h_data}${h_page}")
string(SUBSTRING ${SALON_WEB_VERSION} 0 12 SALON_WEB_VERSION)
configure_file(${SRC}/sw.js ${OUT}/sw.js @ONLY)
configure_file(${SRC}/manifest.webmanifest ${OUT}/manifest.webmanifest COPYONLY)
foreach(size 192 512)
  if(NOT EXISTS ${OUT}/icon-${size}.png OR ${ICON} IS_NEWER_THAN ${OUT}/icon-${size}.png)
    execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${OUT}/icon-${size}.png ${ICON} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot draw the web app icon (${RSVG}: ${rc})")
    endif()
  endif()
endforeach()

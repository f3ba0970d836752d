cmake_minimum_required(VERSION 3.25)
# Run after the web link (cmake -P): puts the atlas pages and sounds beside the page (they are
# fetched when a scene shows or plays them), draws the web app's icons, copies its screenshots,
# writes the service worker with the list of every file of this version and a cache name that
# changes with them, and writes each compressible file's .br and .gz beside it for the server.
# -DSRC=<src/platform/backend/web> -DOUT=<web build dir> -DICON=<icon.svg> -DRSVG=<rsvg-convert>
# -DASSETS=<host build's assets> -DSHOTS=<packaging/screenshots> -DBROTLI=<brotli> -DGZIP=<gzip>
# -DFONT=<the page's TrueType font> -DPYTHON=<a python3 with fontTools and brotli>
file(MAKE_DIRECTORY ${OUT}/assets/sound)
file(GLOB pages RELATIVE ${ASSETS} ${ASSETS}/*.png ${ASSETS}/sound/*.ogg)
file(GLOB stale RELATIVE ${OUT}/assets ${OUT}/assets/*.png ${OUT}/assets/sound/*.ogg)
foreach(f IN LISTS stale)
  if(NOT f IN_LIST pages)
    file(REMOVE ${OUT}/assets/${f})
  endif()
endforeach()
set(h_pages "")
set(SALON_WEB_PAGES "")
foreach(f IN LISTS pages)
  file(COPY_FILE ${ASSETS}/${f} ${OUT}/assets/${f} ONLY_IF_DIFFERENT)
  file(MD5 ${ASSETS}/${f} h)
  string(APPEND h_pages ${h})
  string(APPEND SALON_WEB_PAGES ", 'assets/${f}'")
endforeach()
# The icons first: they are part of the version. The page's own (the tab's) is the small one: a
# browser fetches it before the game's first frame.
foreach(size 32 192 512)
  if(NOT EXISTS ${OUT}/icon-${size}.png OR ${ICON} IS_NEWER_THAN ${OUT}/icon-${size}.png)
    execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${OUT}/icon-${size}.png ${ICON} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot draw the web app icon (${RSVG}: ${rc})")
    endif()
  endif()
endforeach()
# The maskable icon fills its square to the edge (a launcher cuts its own shape out of it): the
# icon's rounded tile becomes the whole square and its picture shrinks into the safe circle.
if(NOT EXISTS ${OUT}/icon-maskable-512.png OR ${ICON} IS_NEWER_THAN ${OUT}/icon-maskable-512.png)
  file(READ ${ICON} svg)
  set(tile [[<rect x="8" y="8" width="240" height="240" rx="56" fill="url(#bg)"/>]])
  set(border [[<rect x="8" y="8" width="240" height="240" rx="56" fill="none" stroke="#e77fb3" stroke-width="6"/>]])
  string(FIND "${svg}" "${tile}" at_tile)
  string(FIND "${svg}" "${border}" at_border)
  if(at_tile LESS 0 OR at_border LESS 0)
    message(FATAL_ERROR "${ICON}: its tile and border are not the ones the maskable icon replaces; update tools/web_offline.cmake")
  endif()
  string(REPLACE "${border}" "" svg "${svg}")
  string(REPLACE "${tile}" [[<rect width="256" height="256" fill="url(#bg)"/><g transform="translate(128 128) scale(0.9) translate(-128 -128)">]] svg "${svg}")
  string(REPLACE "</svg>" "</g></svg>" svg "${svg}")
  file(WRITE ${OUT}/icon-maskable.svg "${svg}")
  execute_process(COMMAND ${RSVG} -w 512 -h 512 -o ${OUT}/icon-maskable-512.png ${OUT}/icon-maskable.svg RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot draw the maskable icon (${RSVG}: ${rc})")
  endif()
endif()
# The page's font as WOFF2: the same outlines, hinting and layout, packed and compressed for the
# web, without the Vietnamese letters (Latin Extended Additional, a fifth of its glyphs), which no
# language of the game writes; every other letter, mark and sign the font has stays.
file(REMOVE ${OUT}/Quicksand-Bold.ttf ${OUT}/Quicksand-Bold.ttf.br ${OUT}/Quicksand-Bold.ttf.gz)
if(NOT EXISTS ${OUT}/Quicksand-Bold.woff2 OR ${FONT} IS_NEWER_THAN ${OUT}/Quicksand-Bold.woff2
   OR ${CMAKE_CURRENT_LIST_FILE} IS_NEWER_THAN ${OUT}/Quicksand-Bold.woff2)
  execute_process(COMMAND ${PYTHON} -m fontTools.subset ${FONT} "--unicodes=U+0000-1DFF,U+1F00-FFFF"
                          "--layout-features=*" --notdef-outline "--name-IDs=*" "--name-languages=*"
                          --flavor=woff2 --output-file=${OUT}/Quicksand-Bold.woff2 RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot write the page's font as WOFF2 (${PYTHON}: ${rc})")
  endif()
endif()
foreach(name home hub spa)
  file(COPY_FILE ${SHOTS}/${name}.png ${OUT}/screenshot-${name}.png ONLY_IF_DIFFERENT)
endforeach()
configure_file(${SRC}/manifest.webmanifest ${OUT}/manifest.webmanifest COPYONLY)

file(MD5 ${OUT}/game.js h_js)
file(MD5 ${OUT}/game.wasm h_wasm)
file(MD5 ${OUT}/game.data h_data)
file(MD5 ${SRC}/index.html h_page)
file(MD5 ${OUT}/manifest.webmanifest h_manifest)
file(MD5 ${OUT}/Quicksand-Bold.woff2 h_font)
set(h_icons "")
foreach(icon icon-32.png icon-192.png icon-512.png icon-maskable-512.png)
  file(MD5 ${OUT}/${icon} h)
  string(APPEND h_icons ${h})
endforeach()
string(MD5 SALON_WEB_VERSION "${h_js}${h_wasm}${h_data}${h_page}${h_manifest}${h_font}${h_icons}${h_pages}")
string(SUBSTRING ${SALON_WEB_VERSION} 0 12 SALON_WEB_VERSION)
configure_file(${SRC}/sw.js ${OUT}/sw.js @ONLY)

# Pre-compressed copies for the server (and any static host that serves them: docs/packaging.md).
# PNG, Ogg and WOFF2 files are compressed already.
foreach(f index.html game.js game.wasm game.data sw.js manifest.webmanifest)
  if(NOT EXISTS ${OUT}/${f}.br OR ${OUT}/${f} IS_NEWER_THAN ${OUT}/${f}.br)
    execute_process(COMMAND ${BROTLI} -f -q 11 -o ${OUT}/${f}.br ${OUT}/${f} RESULT_VARIABLE rc_br)
    execute_process(COMMAND ${GZIP} -9nkf ${OUT}/${f} RESULT_VARIABLE rc_gz)
    if(NOT rc_br EQUAL 0 OR NOT rc_gz EQUAL 0)
      message(FATAL_ERROR "cannot compress ${f} (brotli: ${rc_br}, gzip: ${rc_gz})")
    endif()
  endif()
endforeach()

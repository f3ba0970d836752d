# What makes the installed game a proper desktop application: its menu entry, AppStream data,
# icons (drawn from icon.svg at every size the icon theme looks for), the manual page and the
# package's own documents. Included from the top CMakeLists.txt (SALON_APP_ID set).
find_program(SALON_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SALON_GZIP gzip REQUIRED)
set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${out})

set(SALON_VERSION ${PROJECT_VERSION})
configure_file(${pkg}/${SALON_APP_ID}.metainfo.xml ${out}/${SALON_APP_ID}.metainfo.xml @ONLY)
configure_file(${pkg}/salon.6 ${out}/salon.6 @ONLY)
configure_file(${pkg}/changelog ${out}/changelog @ONLY)

set(icon_files "")
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${out}/icons/${size}x${size}/apps/${SALON_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}/apps
    COMMAND ${SALON_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${pkg}/icon.svg
    DEPENDS ${pkg}/icon.svg VERBATIM)
  list(APPEND icon_files ${png})
endforeach()
# The window's own icon sits with the game's art, where the desktop backend finds it.
set(window_icon ${CMAKE_BINARY_DIR}/assets/window-icon.png)
add_custom_command(OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND ${SALON_RSVG_CONVERT} -w 128 -h 128 -o ${window_icon} ${pkg}/icon.svg
  DEPENDS ${pkg}/icon.svg VERBATIM)
# Debian wants its manual pages and changelogs compressed, and without a time stamp.
set(gz_files "")
foreach(f salon.6 changelog)
  add_custom_command(OUTPUT ${out}/${f}.gz
    COMMAND ${SALON_GZIP} -9nf -k ${out}/${f}
    DEPENDS ${out}/${f} VERBATIM)
  list(APPEND gz_files ${out}/${f}.gz)
endforeach()
add_custom_target(salon_packaging ALL DEPENDS ${icon_files} ${window_icon} ${gz_files})
add_dependencies(salon salon_packaging)

install(FILES ${pkg}/${SALON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${out}/${SALON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SALON_APP_ID}.svg)
install(DIRECTORY ${out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${out}/salon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${out}/changelog.gz ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A stripped install (the package's) also drops the compilers' notes, as Debian's own strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/salon\")
  endif()")

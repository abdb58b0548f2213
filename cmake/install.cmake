# What `cmake --install BUILD --prefix DIR` puts where, as the freedesktop conventions place them:
#   bin/quorvane                                         the program
#   share/quorvane/content/                              its content, found from the program's place
#   share/applications/org.quorvane.Quorvane.desktop     the menu entry
#   share/icons/hicolor/NxN/apps/org.quorvane.Quorvane.png   drawn from the ship's art at build time
#   share/metainfo/org.quorvane.Quorvane.metainfo.xml    the AppStream description
include(GNUInstallDirs)
set(QV_APP_ID org.quorvane.Quorvane)
set(QV_RELEASE_DATE 2026-12-24)  # the date of the version in project(): change them together
set(QV_ICON_SIZES 48 128 256)

add_executable(quorvane_icon ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp)
target_link_libraries(quorvane_icon PRIVATE engine_render engine_content qv_stb qv_warnings)

file(GLOB_RECURSE QV_ART CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/art/*.json)
set(QV_ICONS "")
foreach(size ${QV_ICON_SIZES})
  set(folder ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps)
  add_custom_command(OUTPUT ${folder}/${QV_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND quorvane_icon ${PROJECT_SOURCE_DIR}/content ${PROJECT_SOURCE_DIR}/desktop/icon.json ${size}
            ${folder}/${QV_APP_ID}.png
    DEPENDS quorvane_icon ${PROJECT_SOURCE_DIR}/desktop/icon.json ${QV_ART}
    COMMENT "Drawing the ${size} px desktop icon")
  list(APPEND QV_ICONS ${folder}/${QV_APP_ID}.png)
  install(FILES ${folder}/${QV_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${QV_ICONS})

configure_file(${PROJECT_SOURCE_DIR}/desktop/${QV_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${QV_APP_ID}.metainfo.xml
               @ONLY)

install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/content)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The GUI's own Qt plugin folder, in the build tree and the install tree. Qt's OpenSSL TLS
# backend and its ffmpeg media backend both load OpenSSL next to BoringSSL; the folder's tls/
# holds only the certificate-only backend and multimedia/ only GStreamer. Every other plugin
# category links to the system's folder unchanged.
set(ZENTUTV_SYSTEM_QT_PLUGINS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
set(ZENTUTV_QT_PLUGIN_DIR "${PROJECT_BINARY_DIR}/qt-plugins")
set(ZENTUTV_QT_PLUGIN_INSTALL_DIR "lib/zentutv/qt-plugins")
set(ZENTUTV_QT_PLUGIN_FILES tls/libqcertonlybackend.so multimedia/libgstreamermediaplugin.so)
# Categories never linked: the two above are ours, the rest serve no part of the GUI.
set(ZENTUTV_QT_PLUGIN_EXCLUDED tls multimedia designer qmltooling sqldrivers)

file(GLOB categories RELATIVE "${ZENTUTV_SYSTEM_QT_PLUGINS}" "${ZENTUTV_SYSTEM_QT_PLUGINS}/*")
set(ZENTUTV_QT_PLUGIN_LINKED "")
foreach(category IN LISTS categories)
  if(IS_DIRECTORY "${ZENTUTV_SYSTEM_QT_PLUGINS}/${category}"
     AND NOT category IN_LIST ZENTUTV_QT_PLUGIN_EXCLUDED)
    list(APPEND ZENTUTV_QT_PLUGIN_LINKED ${category})
  endif()
endforeach()

set(stamp "${PROJECT_BINARY_DIR}/qt-plugins.stamp")
set(commands COMMAND ${CMAKE_COMMAND} -E rm -rf "${ZENTUTV_QT_PLUGIN_DIR}")
foreach(file IN LISTS ZENTUTV_QT_PLUGIN_FILES)
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND commands
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ZENTUTV_QT_PLUGIN_DIR}/${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy "${ZENTUTV_SYSTEM_QT_PLUGINS}/${file}"
            "${ZENTUTV_QT_PLUGIN_DIR}/${file}")
endforeach()
foreach(category IN LISTS ZENTUTV_QT_PLUGIN_LINKED)
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E create_symlink
    "${ZENTUTV_SYSTEM_QT_PLUGINS}/${category}" "${ZENTUTV_QT_PLUGIN_DIR}/${category}")
endforeach()
add_custom_command(OUTPUT "${stamp}" ${commands}
  COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
  COMMENT "Qt plugin folder without OpenSSL")
add_custom_target(zentutv_qt_plugins DEPENDS "${stamp}")

foreach(file IN LISTS ZENTUTV_QT_PLUGIN_FILES)
  get_filename_component(folder "${file}" DIRECTORY)
  install(FILES "${ZENTUTV_SYSTEM_QT_PLUGINS}/${file}"
          DESTINATION "${ZENTUTV_QT_PLUGIN_INSTALL_DIR}/${folder}")
endforeach()
foreach(category IN LISTS ZENTUTV_QT_PLUGIN_LINKED)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZENTUTV_QT_PLUGIN_INSTALL_DIR}/${category}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZENTUTV_QT_PLUGIN_INSTALL_DIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${ZENTUTV_SYSTEM_QT_PLUGINS}/${category}\" \"\${link}\" SYMBOLIC)")
endforeach()

# Installation and the Debian package of the desktop host (included from src/ once the executable
# target exists). `cmake --install <build>` installs under CMAKE_INSTALL_PREFIX; `cpack -G DEB`
# in the build directory makes the package.
include(GNUInstallDirs)
set(VELMOR_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS velmor-vezade RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELMOR_PACKAGING_DIR}/com.velmor.vezade.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 128 256)
  install(FILES ${VELMOR_PACKAGING_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME velmor-vezade.png)
endforeach()

set(CPACK_PACKAGE_NAME velmor-vezade)
set(CPACK_PACKAGE_VENDOR "Velmor Team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmor Vezade supply-chain management desktop client")
set(CPACK_PACKAGE_CONTACT "Velmor Team <support@velmor.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libwebkit2gtk-4.1-0 (>= 2.40), libgtk-3-0, libbrotli1, desktop-file-utils, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${VELMOR_PACKAGING_DIR}/debian/postinst ${VELMOR_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

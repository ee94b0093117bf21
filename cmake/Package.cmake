# `cpack -G DEB` in a build folder makes hayfield_<version>_<arch>.deb of the game, its tools,
# assets, desktop entry and icon.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${HF_INSTALL_ASSETDIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hayfield.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hayfield.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

set(CPACK_PACKAGE_NAME hayfield)
set(CPACK_PACKAGE_VENDOR "Hayfield developers")
set(CPACK_PACKAGE_CONTACT "Hayfield developers <hayfield@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D puzzle game: tap the mowers, mow the meadow, bring the hay home")
set(CPACK_PACKAGE_DESCRIPTION "Each level is a grassy board with little mowers on it. Tap a mower and it\n drives ahead, mowing and stacking hay, bumps into others or rides a road home\n to the barn. The order of your taps is the puzzle.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Mesa's drivers are loaded at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
include(CPack)

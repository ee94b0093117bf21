# Where an installed game puts its parts (a Debian package uses the prefix /usr):
#   bin/hayfield, bin/hayfield-levels     the programs
#   lib/hayfield/                         the module libraries, private to the game
#   share/hayfield/assets/                everything loaded at run time
# Installed programs find their libraries and assets relative to themselves, so the tree can be
# unpacked anywhere.
include(GNUInstallDirs)
set(HF_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/hayfield)
set(HF_INSTALL_ASSETDIR ${CMAKE_INSTALL_DATADIR}/hayfield/assets)
file(RELATIVE_PATH HF_ASSETS_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${HF_INSTALL_ASSETDIR})
file(RELATIVE_PATH HF_LIBS_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${HF_INSTALL_LIBDIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN" "$ORIGIN/${HF_LIBS_FROM_BIN}")

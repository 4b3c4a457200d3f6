# The Windows installer, made by CPack's NSIS generator (`cmake --build --preset windows --target
# package`, Debian's nsis package for makensis): Nuvra installed for the current user alone, with
# no administrator rights, into %LOCALAPPDATA%\Programs\Nuvra, with a Start-menu entry and an
# uninstaller that Windows' list of apps knows. The script is cmake/NSIS.template.in.

install(TARGETS nuvra RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS)
# The symbols and the debugging sections of the static runtime are half the file; they stay in
# build-windows/app/nuvra.exe.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME Nuvra)
set(CPACK_PACKAGE_VENDOR Nuvra)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "Nuvra-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Nuvra)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Nuvra)
set(CPACK_NSIS_PACKAGE_NAME Nuvra)
set(CPACK_NSIS_DISPLAY_NAME Nuvra)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_INSTALLED_ICON_NAME nuvra.exe)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/nuvra.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/nuvra.ico")
# CPack looks for NSIS.template.in on the module path before its own.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

# Where the package target leaves the installer, for its test.
set(NUVRA_INSTALLER "${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.exe")

include(CPack)

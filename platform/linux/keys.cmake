# Typing keys through X11's XTEST extension, and the Qt helper that lets the program's own
# windows catch up with the keys that reached them.
find_package(X11 REQUIRED)
if(NOT X11_Xtst_FOUND)
    message(FATAL_ERROR "The XTest library (Debian: libxtst-dev) is needed to type keys")
endif()
if(NOT X11_xcb_FOUND)
    message(FATAL_ERROR "The xcb library (Debian: libxcb1-dev) is needed to type keys")
endif()

# No Qt in here: Xlib's macros (KeyPress, Bool, None...) clash with Qt's names.
add_library(nuvra_xtest STATIC
    ${CMAKE_CURRENT_LIST_DIR}/xtest_key_typer.cpp
)
target_include_directories(nuvra_xtest PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(nuvra_xtest PUBLIC nuvra_platform PRIVATE X11::X11 X11::Xtst)

add_library(nuvra_qt_x11_settle STATIC
    ${PROJECT_SOURCE_DIR}/platform/qt/x11_settle.cpp
)
target_link_libraries(nuvra_qt_x11_settle PUBLIC nuvra_core Qt6::Gui PRIVATE X11::xcb)

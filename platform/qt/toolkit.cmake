add_library(nuvra_qt STATIC
    ${CMAKE_CURRENT_LIST_DIR}/qt_controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_picture_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_toolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/twips.cpp
)
target_link_libraries(nuvra_qt PUBLIC nuvra_platform Qt6::Widgets)

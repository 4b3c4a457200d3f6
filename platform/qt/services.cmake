# The Qt-based services: settings in an INI file through QSettings, and the modal boxes.
add_library(nuvra_qt_services STATIC
    qt_dialogs.cpp
    qt_settings_store.cpp
)
target_link_libraries(nuvra_qt_services PUBLIC nuvra_platform Qt6::Core Qt6::Widgets)

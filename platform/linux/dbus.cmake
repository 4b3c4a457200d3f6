# The system services reached over D-Bus: switching off through systemd-logind, setting the
# clock through systemd-timedated, and the program starter that carries out the exit-Windows
# command line with the former.
add_library(nuvra_linux_dbus STATIC
    ${CMAKE_CURRENT_LIST_DIR}/linux_program_starter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logind_power_off.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timedated_system_time.cpp
)
target_link_libraries(nuvra_linux_dbus PUBLIC nuvra_platform Qt6::Core Qt6::DBus)

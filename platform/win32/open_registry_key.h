#pragma once

#include <windows.h>

namespace nuvra::win32 {

// An open registry key, closed when it goes out of scope.
class OpenRegistryKey {
public:
    OpenRegistryKey() = default;
    ~OpenRegistryKey() {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenRegistryKey(const OpenRegistryKey&) = delete;
    OpenRegistryKey& operator=(const OpenRegistryKey&) = delete;

    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace nuvra::win32

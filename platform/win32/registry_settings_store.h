#pragma once

// Per-user settings in the registry: application "App", section "Section", key "Key" is the
// text value "Key" of HKEY_CURRENT_USER\Software\App\Section, stored as REG_SZ in UTF-16 and read
// back exactly as written, blanks and any other character included. An absent key or value reads
// as an empty text, and reading creates nothing. A value that is not text (REG_DWORD, REG_BINARY,
// even REG_EXPAND_SZ) or that cannot be read is an error naming the key, the value and the cause;
// it is never taken for an absent one. A write creates the key when needed and replaces the
// value in one step: a write that fails leaves the old value.

#include "platform/services/settings_store.h"

#include <string>

namespace nuvra::win32 {

class RegistrySettingsStore : public SettingsStore {
public:
    std::string readSetting(const std::string& app, const std::string& section,
                            const std::string& key) override;
    void writeSetting(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) override;
    // "the value Hcolor of the registry key HKEY_CURRENT_USER\Software\Vantor\Hands"
    std::string location(const std::string& app, const std::string& section,
                         const std::string& key) const override;
};

// "Software\App\Section": the key under HKEY_CURRENT_USER that holds a section's values.
std::wstring settingsKeyPath(const std::string& app, const std::string& section);

} // namespace nuvra::win32

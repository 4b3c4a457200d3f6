#pragma once

#include <string>

namespace nuvra {

// The per-user settings store. Reading an absent key gives an empty text. Throws PlatformError
// when the store cannot be read or written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string readSetting(const std::string& app, const std::string& section,
                                    const std::string& key) = 0;
    virtual void writeSetting(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& value) = 0;
};

} // namespace nuvra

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

    // Where a key is kept, in words for a message that must let a person find it (the file's
    // full path where there is a file). Never throws.
    virtual std::string location(const std::string& app, const std::string& section,
                                 const std::string& key) const {
        return app + "/" + section + "/" + key;
    }
};

} // namespace nuvra

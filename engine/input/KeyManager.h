#pragma once

#include "helper/FilePath.h"

#include <map>
#include <string>
#include <vector>

// Bindings from key names to action names, kept in "keyconfig.txt" in the per-user folder.
// The file is read at construction and written at destruction only if it was missing.
class KeyManager {
public:
    KeyManager();
    virtual ~KeyManager();
    KeyManager(const KeyManager&) = delete;
    KeyManager& operator=(const KeyManager&) = delete;

    // With onlyIfUnbound (and a file that existed), the binding is added only when no key
    // carries the action yet.
    void addBinding(const std::wstring& action, const std::wstring& keyName, bool onlyIfUnbound);
    // Replaces out with the actions bound to keyName, in binding order.
    void getActions(const std::wstring& keyName, std::vector<std::wstring>& out) const;

    bool isConfigMissing() const { return configMissing; }
    static FilePath configPath();

protected:
    void loadKeyConfig();
    void saveKeyConfig();

private:
    // Equal keys keep insertion order, so one key's actions come out as they were bound.
    std::multimap<std::wstring, std::wstring> bindings;
    bool configMissing = false;
};

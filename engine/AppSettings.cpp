/*
 * Sets the default loading-screen colours and files each registered option's value under its name
 * in a map.
 */
#include "AppSettings.h"

AppSettings::AppSettings()
    : loadingColours{ThreeFloats(0.0f, 0.0f, 0.0f), ThreeFloats(1.0f, 0.5f, 0.5f),
                     ThreeFloats(0.0f, 0.0f, 1.0f), ThreeFloats(0.0f, 0.0f, 0.0f)} {}

void AppSettings::handleParam(const CmdLineParam& param, const std::wstring& value) {
    params.emplace(param.name, value);
}

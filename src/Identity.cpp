/*
 * Holds the application's name and version as wide-string constants.
 */
#include "Application.h"

const std::wstring appName = L"Glintmere";
const std::wstring appVersion = L"1.00";

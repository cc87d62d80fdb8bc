#include "helper/CmdLineParams.h"

#include "helper/ConfigFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <algorithm>
#include <cstdio>

extern const std::wstring appName;

namespace {

const std::wstring kHelpName = L"help";

} // namespace

CmdLineParams::CmdLineParams(std::vector<std::wstring> args) : args(std::move(args)) {
    addParam(kHelpName, L"--help", L"-help", false, L"", this);
}

void CmdLineParams::addParam(const std::wstring& name, const std::wstring& longFlag,
                             const std::wstring& shortFlag, bool takesValue,
                             const std::wstring& defaultValue, CmdLineCallback* callback) {
    CmdLineParam param;
    param.name = name;
    param.longFlag = longFlag;
    param.shortFlag = shortFlag;
    param.takesValue = takesValue;
    param.defaultValue = defaultValue.empty() ? L"0" : defaultValue;
    param.callback = callback;
    params.push_back(std::move(param));
}

void CmdLineParams::addPlainParam(const std::wstring& name, const std::wstring& shown,
                                  const std::wstring& description, CmdLineCallback* callback) {
    plainParam.name = name;
    plainParam.shortFlag = shown;
    plainParam.description = description;
    plainParam.callback = callback;
}

bool CmdLineParams::isPlain(std::size_t k) const {
    const std::wstring& arg = args[k];
    if (arg.empty() || arg[0] == L'-') {
        return false;
    }
    for (const CmdLineParam& param : params) {
        // Flags always keep their meaning, and whatever follows one that takes a value is its
        // value, whichever occurrence it follows.
        if (arg == param.longFlag || arg == param.shortFlag) {
            return false;
        }
        if (k > 0 && param.takesValue &&
            (args[k - 1] == param.longFlag || args[k - 1] == param.shortFlag)) {
            return false;
        }
    }
    return true;
}

void CmdLineParams::parse() {
    const FilePath path = FilePath::getUserFolder().join(L"config.txt");
    ConfigFile config(path);
    for (const CmdLineParam& param : params) {
        config.values[param.shortFlag] = L"";
    }
    config.load();

    // A file to open is not a setting: alone on the command line it leaves the stored
    // switches in force, as an empty command line does. Without a receiver for it, a plain
    // argument is one more that matches no option.
    bool options = false;
    bool plainGiven = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (plainParam.callback == nullptr || !isPlain(k)) {
            options = true;
        } else if (!plainGiven) {
            plainGiven = true;
            plainParam.callback->handleParam(plainParam, args[k]);
        }
    }

    for (const CmdLineParam& param : params) {
        // Arguments are not consumed: one argument may match several options, and a value
        // may also be found as a flag.
        const auto found = std::find_if(args.begin(), args.end(), [&](const std::wstring& arg) {
            return arg == param.longFlag || arg == param.shortFlag;
        });
        if (found != args.end()) {
            std::wstring value;
            if (param.takesValue && found + 1 != args.end()) {
                value = *(found + 1);
            }
            if (param.callback != nullptr) {
                param.callback->handleParam(param, value);
            }
            if (param.takesValue) {
                const bool keep =
                    param.callback == nullptr || param.callback->keepsValue(param, value);
                config.values[param.shortFlag] = keep ? value : param.defaultValue;
            } else {
                // A stored help flag would print the usage and quit at every later start.
                config.values[param.shortFlag] = param.name == kHelpName ? L"0" : L"1";
            }
        } else if (config.loaded) {
            const std::wstring& stored = config.values[param.shortFlag];
            if (param.takesValue) {
                if (!stored.empty() && param.callback != nullptr) {
                    param.callback->handleParam(param, stored);
                }
            } else if (!options && !stored.empty() && stored != L"0" && param.callback != nullptr) {
                // Stored switches apply only when the command line has no options: any
                // option at all makes the command line decide them alone.
                param.callback->handleParam(param, L"");
            }
        } else {
            config.values[param.shortFlag] = param.defaultValue;
        }
    }

    if (!path.exists()) {
        config.save();
    }
}

std::wstring CmdLineParams::usageText() const {
    std::wstring text = L"\n" + appName + L"\n\nUsage:\n" + appName + L".exe";
    for (const CmdLineParam& param : params) {
        text += L" " + param.shortFlag;
        if (param.takesValue) {
            text += L" [val]";
        }
    }
    if (plainParam.callback != nullptr) {
        text += L" " + plainParam.shortFlag;
    }
    text += L"\n\nFlags:\n"
            L"--width [val] | -w [val]:\tSet the width of the window.\n"
            L"--height [val] | -h [val]:\tSet the height of the window.\n"
            L"--window | -win:\t\tSets whether to start the game in a window rather than "
            L"fullscreen.\n"
            L"--mute | -m:\t\tSwitches off the sound output.\n"
            L"--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, "
            L"DirectSound, ASIO, MME, ALSA, JACK, OSS, CoreAudio.\n";
    if (plainParam.callback != nullptr) {
        text += plainParam.shortFlag + L":\t\t" + plainParam.description + L"\n";
    }
    return text;
}

void CmdLineParams::handleParam(const CmdLineParam& param, const std::wstring& /*value*/) {
    if (param.name != kHelpName) {
        return;
    }
    // Each line goes out on its own, flushed, so that the text is complete even if the
    // program stops right after.
    const std::string text = utf8::encode(usageText());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::fwrite(text.data() + start, 1, end - start, stdout);
        std::fflush(stdout);
        start = end;
    }
}

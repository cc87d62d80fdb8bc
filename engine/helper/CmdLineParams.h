#pragma once

#include <string>
#include <vector>

class CmdLineParams;

// One registered option, as CmdLineParams keeps it.
struct CmdLineParam {
    std::wstring name;
    std::wstring longFlag;
    std::wstring shortFlag; // also the option's key in "config.txt"
    bool takesValue = false;
    std::wstring defaultValue; // an empty default is stored as "0"
    class CmdLineCallback* callback = nullptr;
    // A plain argument's: what it is, for the usage text ("[file.glr]"), and what it does.
    std::wstring description;
};

// Receives the value of the options it was registered for.
class CmdLineCallback {
public:
    virtual ~CmdLineCallback() = default;
    virtual void handleParam(const CmdLineParam& param, const std::wstring& value) = 0;
    // Whether a value from the command line may be stored in "config.txt": a value the
    // callback refused would otherwise be refused again at every later start.
    virtual bool keepsValue(const CmdLineParam& /*param*/, const std::wstring& /*value*/) const {
        return true;
    }
};

// Matches the registered options against the program's arguments and merges them with
// "config.txt" in the per-user folder, which the first run writes and later runs only read.
class CmdLineParams : public CmdLineCallback {
public:
    explicit CmdLineParams(std::vector<std::wstring> args);

    void addParam(const std::wstring& name, const std::wstring& longFlag,
                  const std::wstring& shortFlag, bool takesValue, const std::wstring& defaultValue,
                  CmdLineCallback* callback);
    // The first plain argument goes to callback under name: one that is neither an option's
    // flag nor follows a flag that takes a value, and does not start with '-' (a file to open,
    // say). It is never stored in "config.txt", and alone it leaves the stored switches in
    // force. shown stands for it in the usage text ("[file.glr]"), with its description.
    void addPlainParam(const std::wstring& name, const std::wstring& shown,
                       const std::wstring& description, CmdLineCallback* callback);
    void parse();

    // Prints the usage text for the built-in help option.
    void handleParam(const CmdLineParam& param, const std::wstring& value) override;

    const std::vector<std::wstring>& getArgs() const { return args; }
    const std::vector<CmdLineParam>& getParams() const { return params; }

    // The usage text exactly as printed.
    std::wstring usageText() const;

private:
    // Whether args[k] is a plain argument.
    bool isPlain(std::size_t k) const;

    std::vector<std::wstring> args;
    std::vector<CmdLineParam> params;
    // Its callback is null until one is registered; its shortFlag is what the usage shows.
    CmdLineParam plainParam;
};

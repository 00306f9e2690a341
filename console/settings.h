// The settings a person wants every time, kept in a file of `key = value`
// lines; the command line overrides them.
#pragma once

#include <string>

#include "strings/language.h"
#include "strings/numbers.h"

namespace tvx {

struct Settings {
    bool warn = false;
    int digits = kConsoleDigits;
    bool plain = false;
};

// $XDG_CONFIG_HOME/tolvanex/config, or ~/.config/tolvanex/config where
// XDG_CONFIG_HOME is unset or not an absolute path; empty when neither it
// nor an absolute HOME is set.
std::string settingsPath();

// Reads the settings at `path` into `settings`: lines `warn = yes|no`,
// `digits = N` (1 to 17) and `plain = yes|no` (yes, true, on, 1; no, false,
// off, 0), spaces around the `=` as you like, a later line winning over an
// earlier one; empty lines and lines that begin with # are passed over. Returns
// what is not used, in `language`: each line not understood, once, with its
// number (the others still apply), or why the file cannot be read, which
// leaves `settings` as they were. Nothing when there is no such file.
std::string readSettings(const std::string& path, Settings& settings, const Language& language);

}  // namespace tvx

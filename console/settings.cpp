/*
 * Finds the settings file and reads it line by line into a working copy, which replaces the
 * caller's settings only once the end of the file is reached. Each line goes through readSetting,
 * which splits it at the first "=" and hands the value to the parser for its key. Nothing is
 * printed here: problems come back as text for the caller to show.
 */
#include "console/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/linereader.h"
#include "console/options.h"
#include "strings/printable.h"

namespace tvx {
namespace {

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed, and text made of nothing else comes back empty.
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}

bool readSwitch(std::string_view value, bool& on) {
    std::string lower(value);
    // Lowers ASCII letters only, so the result does not depend on the locale.
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* yes : {"yes", "true", "on", "1"}) {
        // Assigns and returns true in one step. A word in neither list leaves `on` as it was.
        if (lower == yes) return on = true;
    }
    for (const char* no : {"no", "false", "off", "0"}) {
        if (lower == no) {
            on = false;
            return true;
        }
    }
    return false;
}

// One `key = value` line into `settings`; false when it is none of them.
bool readSetting(std::string_view line, Settings& settings) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = trimmed(line.substr(0, equals));
    // Copied into a string because readWholeNumber needs text that ends in a null character. Keys
    // are compared exactly, so "Warn" is not understood.
    const std::string value(trimmed(line.substr(equals + 1)));
    if (key == "warn") return readSwitch(value, settings.warn);
    if (key == "plain") return readSwitch(value, settings.plain);
    if (key == "digits") return readWholeNumber(value.c_str(), 1, kMaxDigits, settings.digits);
    return false;
}

// The file, opened without waiting (a FIFO would hold the calculator up).
std::FILE* openSettings(const std::string& path) {
#ifdef _WIN32
    return std::fopen(path.c_str(), "r");
#else
    // O_NOCTTY keeps a terminal device at this path from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "r");
    // Once fdopen succeeds the stream owns the descriptor and fclose releases it; until then it
    // has to be closed here.
    if (file == nullptr) ::close(fd);
    return file;
#endif
}

}  // namespace

std::string settingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/tolvanex/config";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/tolvanex/config";
    return {};
}

std::string readSettings(const std::string& path, Settings& settings, const Language& language) {
    if (path.empty()) return {};
    const std::string shown = printable(path);
    std::FILE* file = openSettings(path);
    if (file == nullptr) {
        // ENOTDIR means that something on the way is not a folder, so there can be no settings
        // file there either.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return formatText("%s: %s: %s\n", language.program, shown.c_str(), errorWords(errno, language));
    }
    struct stat status {};
    // Checks the open file rather than the path, so what is tested is what will be read. Folders,
    // FIFOs and devices are refused.
    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return formatText(language.settingsNotRegular, language.program, shown.c_str());
    }
    Settings read = settings;
    std::string messages, line;
    // Counts blank and comment lines too, so that the number in a message is the line's place in
    // the file.
    for (std::size_t number = 1;; ++number) {
        const ReadStatus got = readLine(file, line, kMaxLine);
        if (got == ReadStatus::end) break;
        if (got == ReadStatus::error) {
            const int error = errno != 0 ? errno : EIO;
            std::fclose(file);
            return formatText("%s: %s: %s\n", language.program, shown.c_str(), errorWords(error, language));
        }
        const std::string_view text = trimmed(line);
        // The status is tested first because the text of an overlong line is not kept: even a
        // comment that is too long is reported.
        if (got == ReadStatus::line && (text.empty() || text.front() == '#')) continue;
        if (got == ReadStatus::tooLong || !readSetting(text, read)) {
            messages += formatText(language.settingNotUnderstood, language.program, shown.c_str(), number);
        }
    }
    std::fclose(file);
    settings = read;
    return messages;
}

}  // namespace tvx

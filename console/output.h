// Output whose every write is checked: the first failure is kept with the
// system's error number, so that a program reports it once and stops.
#pragma once

#include <cstdio>
#include <string_view>

#include "strings/language.h"

namespace tvx {

class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) {}

    // Each returns false once any write to the stream has failed.
    bool write(std::string_view text);
    bool flush();
    bool close();  // flushes and closes the stream, which is gone afterwards

    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    bool check(bool ok);

    std::FILE* stream_;
    int error_ = 0;
};

// "program: what: the system's words for error" on standard error, in `language`.
void reportError(const Language& language, const char* what, int error);

// "program: out of memory" on standard error, in `language`; it takes no
// memory of its own.
void reportOutOfMemory(const Language& language);

// Whether everything written to standard error so far has arrived. A note or
// a message lost there makes the exit status 1, as a lost result does.
bool standardErrorIntact();

}  // namespace tvx

#include "strings/language.h"

#include <cstring>

namespace tvx {

const char* errorWords(int error, const Language& language) {
    for (const ErrorWords& e : language.errors) {
        if (e.error == error) return e.words;
    }
    return std::strerror(error);
}

}  // namespace tvx

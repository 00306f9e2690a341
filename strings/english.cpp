#include "strings/language.h"

namespace tvx {

const Language kEnglish = {
    "Enter arithmetic data:\n",
    "Press \"Enter\" key to continue...\n",
    "=%G\n\n",
    "Line too long: a line may hold at most %zu characters.\n\n",
};

}  // namespace tvx

#include "strings/language.h"

namespace tvx {

const Language kPortuguese = {
    "Introduza dados aritmeticos:\n",
    "Pressione a tecla \"Enter\" para continuar...\n",
    "=%G\n\n",
    "Linha demasiado longa: uma linha pode ter no maximo %zu caracteres.\n\n",
};

}  // namespace tvx

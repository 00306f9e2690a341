#include "strings/language.h"

namespace tvx {

const Language kPortuguese = {
    "tolvanex-pt",
    "Introduza dados aritmeticos:\n",
    "Pressione a tecla \"Enter\" para continuar...\n",
    "=%G\n\n",
    "Linha demasiado longa: uma linha pode ter no maximo %zu caracteres.\n\n",
    "Utilizacao: tolvanex-pt [OPCAO]...\n"
    "Calculadora de consola. Escreva uma expressao por linha: mostra \"=\" e o\n"
    "resultado, espera pela tecla Enter, limpa o ecra e pergunta de novo; \"res\"\n"
    "e o resultado anterior. Termine com Ctrl-D ou Ctrl-C.\n"
    "\n"
    "      --help     mostra esta ajuda e sai\n"
    "      --version  mostra a versao e sai\n",
    "%s: opcao desconhecida '%s'; experimente '%s --help'\n",
    "%s: opcao ambigua '%s'; experimente '%s --help'\n",
    "%s: a opcao '%s' precisa de um argumento; experimente '%s --help'\n",
    "%s: argumento inesperado '%s'; experimente '%s --help'\n",
};

}  // namespace tvx

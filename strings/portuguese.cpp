#include <cerrno>

#include "strings/language.h"

namespace tvx {
namespace {

// The errors that a calculator meets in practice; strerror's words for the rest.
constexpr ErrorWords kErrors[] = {
    {ENOSPC, "Não há espaço livre no dispositivo"},
    {EPIPE, "Canal quebrado"},
    {EBADF, "Descritor de ficheiro inválido"},
    {EACCES, "Permissão negada"},
    {EPERM, "Operação não permitida"},
    {ENOENT, "Ficheiro ou pasta inexistente"},
    {EISDIR, "É uma pasta"},
    {ENOTDIR, "Não é uma pasta"},
    {EIO, "Erro de entrada/saída"},
    {EROFS, "Sistema de ficheiros só de leitura"},
    {ELOOP, "Demasiados níveis de ligações simbólicas"},
    {ENAMETOOLONG, "Nome de ficheiro demasiado longo"},
};

}  // namespace

// In UTF-8; forCharacterSet gives the same without accents. The prompt and
// the pause are the calculator's own words, as they always were.
const Language kPortuguese = {
    .program = "tolvanex-pt",
    .prompt = "Introduza dados aritmeticos:\n",
    .pause = "Pressione a tecla \"Enter\" para continuar...\n",
    .result = "=%s\n\n",
    .lineTooLong = "Linha demasiado longa: uma linha pode ter no máximo %zu caracteres.\n\n",
    .usage =
        "Utilização: tolvanex-pt [OPÇÃO]...\n"
        "Calculadora de consola. Escreva uma expressão por linha: mostra \"=\" e o\n"
        "resultado, espera pela tecla Enter, limpa o ecrã e pergunta de novo; \"res\"\n"
        "é o resultado anterior. Termine com Ctrl-D ou Ctrl-C.\n"
        "\n"
        "  -w, --warn      depois de um resultado, notas sobre a leitura da linha onde\n"
        "                  talvez não fosse a pretendida\n"
        "      --digits=N  resultados com N algarismos significativos, de 1 a 17\n"
        "                  (%.NG); sem esta opção, 6 (%G)\n"
        "      --plain     deixa o terminal como está: sem cores, título, tamanho da\n"
        "                  janela nem limpeza do ecrã\n"
        "      --no-warn, --no-plain\n"
        "                  desfazem o warn e o plain do ficheiro de definições\n"
        "      --help      mostra esta ajuda e sai\n"
        "      --version   mostra a versão e sai\n"
        "\n"
        "As definições de todas as vezes (warn, digits, plain) ficam em\n"
        "$XDG_CONFIG_HOME/tolvanex/config (~/.config/tolvanex/config), uma por linha:\n"
        "\"digits = 10\", \"warn = yes\"; a linha de comandos prevalece. NO_COLOR\n"
        "desliga as cores. Mais em 'man tolvanex-pt'.\n",
    .unknownOption = "%s: opção desconhecida '%s'; experimente '%s --help'\n",
    .ambiguousOption = "%s: opção ambígua '%s'; experimente '%s --help'\n",
    .missingArgument = "%s: a opção '%s' precisa de um argumento; experimente '%s --help'\n",
    .unexpectedArgument = "%s: argumento inesperado '%s'; experimente '%s --help'\n",
    .badDigits = "%s: --digits aceita um número inteiro de 1 a 17, não '%s'; experimente '%s --help'\n",
    .notes =
        {
            .partlyRead = "'%s' lido como %s; '%s' ignorado",
            .notANumber = "'%s' não é um número: lido como 0",
            .constantE =
                "o 'e' minúsculo é a constante e (2.71828), por isso isto é um produto; um expoente escreve-se com 'E'",
            .namePassedOver = "'%s' não é uma função aqui; fica o valor do parêntese, %s",
            .noPartner = "este '(' não tem par, por isso o resultado é NAN",
            .neverResolved =
                "este ')' não tem par: os parênteses da linha nunca se resolvem, por isso o resultado é NAN",
            .nameNeverEnds = "o 'b' do nome '%s' não tem par, por isso o nome nunca termina e o resultado é NAN",
            .tooLarge = "'%s' é grande demais para um número: lido como %s",
            .tooSmall = "'%s' é pequeno demais para um número: lido como 0",
            .nameWithoutBracket = "'%s' não é uma função aqui, e nenhum parêntese a segue: é ignorado e conta como 0",
            .emptyOperand = "falta um operando antes de '%s': lido como 0",
            .noLastOperand = "falta um operando depois de '%s': lido como 0",
            .ignoredAfterEquals = "'%s' depois de '=' é ignorado",
            .nulEndsLine = "a linha termina neste byte NUL; os %zu bytes depois dele são ignorados",
            .powerTooLarge =
                "'%s' é %s: as potências são calculadas em precisão simples, cujos números vão de cerca de 1.4E-45 "
                "a 3.4E+38",
            .powerTooSmall =
                "'%s' é %s: as potências são calculadas em precisão simples, cujos números vão de cerca de 1.4E-45 "
                "a 3.4E+38",
            .nulEndsLineOne = "a linha termina neste byte NUL; o byte depois dele é ignorado",
        },
    .noteLine = "Coluna %zu: %s",
    .commandWords = "sair ajuda exit quit help",
    .commandNote =
        "a calculadora não tem comandos, por isso esta linha é lida como uma expressão; para sair, "
        "prima Ctrl-D numa linha vazia (ou Ctrl-C); para ajuda, veja '%s --help' ou 'man %s'",
    .settingNotUnderstood =
        "%s: %s:%zu: não se entende, por isso é ignorada (as definições são warn = yes|no, "
        "digits = 1 a 17, plain = yes|no)\n",
    .settingsNotRegular = "%s: %s não é um ficheiro normal, por isso não se leem definições dele\n",
    .writeError = "erro de escrita",
    .readError = "erro de leitura",
    .outOfMemory = "memória esgotada",
    .errors = kErrors,
    .history =
        {
            .failed = "%s: histórico não guardado: %s\n",
            .notExpressions = "%s: histórico não guardado: o ficheiro tem linhas que não são expressões\n",
            .tooLarge = "%s: histórico não guardado: o ficheiro é maior do que um histórico pode ser\n",
            .notRegular = "%s: histórico não guardado: %s não é um ficheiro normal\n",
            .notYours = "%s: histórico não guardado: %s pertence a outro utilizador\n",
            .othersMayWrite = "%s: histórico não guardado: outros podem escrever em %s\n",
            .noHome = "%s: histórico não guardado: nem HOME nem um XDG_STATE_HOME absoluto estão definidos\n",
            .notAbsolute = "%s: histórico não guardado: %s não é um caminho absoluto\n",
            .locked = "%s: uma entrada ficou fora do ficheiro do histórico: outra sessão reteve-o tempo demais\n",
            .leftAlone = "%s: %s ficou como estava: tem o nome de um ficheiro novo do histórico, mas não o que esse "
                         "ficheiro contém\n",
        },
};

}  // namespace tvx

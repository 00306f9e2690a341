#include <cerrno>

#include "strings/language.h"

namespace tvx {
namespace {

// The errors that a calculator meets in practice; strerror's words for the rest.
constexpr ErrorWords kErrors[] = {
    {ENOSPC, "Nao ha espaco livre no dispositivo"},
    {EPIPE, "Canal quebrado"},
    {EBADF, "Descritor de ficheiro invalido"},
    {EACCES, "Permissao negada"},
    {EPERM, "Operacao nao permitida"},
    {ENOENT, "Ficheiro ou pasta inexistente"},
    {EISDIR, "E uma pasta"},
    {ENOTDIR, "Nao e uma pasta"},
    {EIO, "Erro de entrada/saida"},
    {EROFS, "Sistema de ficheiros so de leitura"},
    {ELOOP, "Demasiados niveis de ligacoes simbolicas"},
    {ENAMETOOLONG, "Nome de ficheiro demasiado longo"},
};

}  // namespace

const Language kPortuguese = {
    .program = "tolvanex-pt",
    .prompt = "Introduza dados aritmeticos:\n",
    .pause = "Pressione a tecla \"Enter\" para continuar...\n",
    .result = "=%s\n\n",
    .lineTooLong = "Linha demasiado longa: uma linha pode ter no maximo %zu caracteres.\n\n",
    .usage =
        "Utilizacao: tolvanex-pt [OPCAO]...\n"
        "Calculadora de consola. Escreva uma expressao por linha: mostra \"=\" e o\n"
        "resultado, espera pela tecla Enter, limpa o ecra e pergunta de novo; \"res\"\n"
        "e o resultado anterior. Termine com Ctrl-D ou Ctrl-C.\n"
        "\n"
        "  -w, --warn      depois de um resultado, notas sobre a leitura da linha onde\n"
        "                  talvez nao fosse a pretendida\n"
        "      --digits=N  resultados com N algarismos significativos, de 1 a 17\n"
        "                  (%.NG); sem esta opcao, 6 (%G)\n"
        "      --help      mostra esta ajuda e sai\n"
        "      --version   mostra a versao e sai\n",
    .unknownOption = "%s: opcao desconhecida '%s'; experimente '%s --help'\n",
    .ambiguousOption = "%s: opcao ambigua '%s'; experimente '%s --help'\n",
    .missingArgument = "%s: a opcao '%s' precisa de um argumento; experimente '%s --help'\n",
    .unexpectedArgument = "%s: argumento inesperado '%s'; experimente '%s --help'\n",
    .badDigits = "%s: --digits aceita um numero inteiro de 1 a 17, nao '%s'; experimente '%s --help'\n",
    .notes =
        {
            .partlyRead = "'%s' lido como %s; '%s' ignorado",
            .notANumber = "'%s' nao e um numero: lido como 0",
            .constantE =
                "o 'e' minusculo e a constante e (2.71828), por isso isto e um produto; um expoente escreve-se com 'E'",
            .namePassedOver = "'%s' nao e uma funcao aqui; fica o valor do parentese, %s",
            .noPartner = "este '(' nao tem par, por isso o resultado e NAN",
            .neverResolved =
                "este ')' nao tem par: os parenteses da linha nunca se resolvem, por isso o resultado e NAN",
            .nameNeverEnds = "o 'b' do nome '%s' nao tem par, por isso o nome nunca termina e o resultado e NAN",
            .tooLarge = "'%s' e grande demais para um numero: lido como %s",
            .tooSmall = "'%s' e pequeno demais para um numero: lido como 0",
            .nameWithoutBracket = "'%s' nao e uma funcao aqui, e nenhum parentese a segue: e ignorado e conta como 0",
            .emptyOperand = "falta um operando antes de '%s': lido como 0",
            .noLastOperand = "falta um operando depois de '%s': lido como 0",
            .ignoredAfterEquals = "'%s' depois de '=' e ignorado",
            .nulEndsLine = "a linha termina neste byte NUL; os %zu bytes depois dele sao ignorados",
            .nulEndsLineOne = "a linha termina neste byte NUL; o byte depois dele e ignorado",
            .powerTooLarge =
                "'%s' e %s: as potencias sao calculadas em precisao simples, cujos numeros vao de cerca de 1.4E-45 "
                "a 3.4E+38",
            .powerTooSmall =
                "'%s' e %s: as potencias sao calculadas em precisao simples, cujos numeros vao de cerca de 1.4E-45 "
                "a 3.4E+38",
        },
    .noteLine = "Coluna %zu: %s\n",
    .noteLeftOut = "%zu nota nao cabe na janela; tolvanex-batch -w mostra-a\n",
    .notesLeftOut = "%zu notas nao cabem na janela; tolvanex-batch -w mostra-as\n",
    .writeError = "erro de escrita",
    .readError = "erro de leitura",
    .outOfMemory = "memoria esgotada",
    .errors = kErrors,
    .history =
        {
            .failed = "%s: historico nao guardado: %s\n",
            .notExpressions = "%s: historico nao guardado: o ficheiro tem linhas que nao sao expressoes\n",
            .tooLarge = "%s: historico nao guardado: o ficheiro e maior do que um historico pode ser\n",
            .notRegular = "%s: historico nao guardado: %s nao e um ficheiro normal\n",
            .notYours = "%s: historico nao guardado: %s pertence a outro utilizador\n",
            .othersMayWrite = "%s: historico nao guardado: outros podem escrever em %s\n",
            .noHome = "%s: historico nao guardado: nem HOME nem um XDG_STATE_HOME absoluto estao definidos\n",
            .notAbsolute = "%s: historico nao guardado: %s nao e um caminho absoluto\n",
            .locked = "%s: uma entrada ficou fora do ficheiro do historico: outra sessao reteve-o tempo demais\n",
            .leftAlone = "%s: %s ficou como estava: tem o nome de um ficheiro novo do historico, mas nao o que esse "
                         "ficheiro contem\n",
        },
};

}  // namespace tvx

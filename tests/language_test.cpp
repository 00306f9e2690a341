// The languages' tables: the system's words for an error, and the accents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "strings/language.h"

namespace {

// The English words must be strerror's own, and the Portuguese ones must differ from them for the
// twelve listed errors. Errors outside the Portuguese table fall back to strerror, so there both
// languages agree.
TEST(ErrorWords, PortugueseForTheCommonErrorsAndTheCLibraryForTheRest) {
    const int common[] = {ENOSPC, EPIPE,   EBADF, EACCES, EPERM, ENOENT,
                          EISDIR, ENOTDIR, EIO,   EROFS,  ELOOP, ENAMETOOLONG};
    std::set<std::string> told;
    for (const int error : common) {
        // Both results are copied into strings at once, because strerror may hand out one buffer
        // that a later call overwrites. A kept pointer could end up comparing a text with itself.
        const std::string english = tvx::errorWords(error, tvx::kEnglish);
        const std::string portuguese = tvx::errorWords(error, tvx::kPortuguese);
        EXPECT_EQ(english, std::strerror(error));
        EXPECT_NE(portuguese, english) << english;
        // The set drops duplicates, so its size falls below the number of errors as soon as two of
        // them share a Portuguese text.
        told.insert(portuguese);
    }
    EXPECT_EQ(told.size(), std::size(common));  // no two errors told alike
    EXPECT_STREQ(tvx::errorWords(ENOSPC, tvx::kPortuguese), "Não há espaço livre no dispositivo");
    EXPECT_STREQ(tvx::errorWords(ENOSPC, tvx::forCharacterSet(tvx::kPortuguese, false)),
                 "Nao ha espaco livre no dispositivo");
    // 0 and 100000 are not failures a system call reports, yet strerror has words for them too, so
    // the fallback must cope with numbers outside the usual range.
    for (const int rare : {EEXIST, EAGAIN, 0, 100000}) {
        const std::string portuguese = tvx::errorWords(rare, tvx::kPortuguese);
        EXPECT_EQ(portuguese, std::strerror(rare)) << rare;  // strerror may reuse its buffer
    }
}

// The cast matters where char is signed: the first byte of "ã" in UTF-8, 0xC3, would be -61 there
// and pass as below 0x80.
bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every text of a table, by the fields that hold them.
std::vector<std::string> textsOf(const tvx::Language& t) {
    // The fields are listed by hand, so a text added to the language's structures is checked for
    // accents once it is added here too. The order is free, as long as both tables go through this
    // one list and equal positions mean equal fields.
    const tvx::NoteTexts& n = t.notes;
    const tvx::HistoryTexts& h = t.history;
    std::vector<std::string> texts = {t.program,
                                      t.prompt,
                                      t.pause,
                                      t.result,
                                      t.lineTooLong,
                                      t.usage,
                                      t.unknownOption,
                                      t.ambiguousOption,
                                      t.missingArgument,
                                      t.unexpectedArgument,
                                      t.badDigits,
                                      t.noteLine,
                                      t.commandWords,
                                      t.commandNote,
                                      t.settingNotUnderstood,
                                      t.settingsNotRegular,
                                      t.writeError,
                                      t.outOfMemory,
                                      t.readError,
                                      n.partlyRead,
                                      n.notANumber,
                                      n.constantE,
                                      n.namePassedOver,
                                      n.noPartner,
                                      n.neverResolved,
                                      n.nameNeverEnds,
                                      n.tooLarge,
                                      n.tooSmall,
                                      n.nameWithoutBracket,
                                      n.emptyOperand,
                                      n.noLastOperand,
                                      n.ignoredAfterEquals,
                                      n.nulEndsLine,
                                      n.nulEndsLineOne,
                                      n.powerTooLarge,
                                      n.powerTooSmall,
                                      h.failed,
                                      h.notExpressions,
                                      h.tooLarge,
                                      h.notRegular,
                                      h.notYours,
                                      h.othersMayWrite,
                                      h.noHome,
                                      h.notAbsolute,
                                      h.locked,
                                      h.leftAlone};
    // The error words come last, one for each row of the table, so the length of the result
    // depends on the table and callers compare lengths before they pair two results.
    for (const tvx::ErrorWords& e : t.errors) texts.emplace_back(e.words);
    return texts;
}

// In UTF-8 with its accents, and where the character set is not UTF-8 the
// same without them; the calculator's own prompt and pause as ever in both.
TEST(Portuguese, AccentsWhereTheCharacterSetIsUtf8) {
    const tvx::Language& accented = tvx::forCharacterSet(tvx::kPortuguese, true);
    const tvx::Language& plain = tvx::forCharacterSet(tvx::kPortuguese, false);
    // Addresses are compared, not contents: with UTF-8 the table itself comes back, and English
    // comes back as it is even without UTF-8, since its texts are plain ASCII.
    EXPECT_EQ(&accented, &tvx::kPortuguese);
    EXPECT_EQ(&tvx::forCharacterSet(tvx::kEnglish, false), &tvx::kEnglish);
    EXPECT_STREQ(
        accented.notes.constantE,
        "o 'e' minúsculo é a constante e (2.71828), por isso isto é um produto; um expoente escreve-se com 'E'");
    EXPECT_STREQ(
        plain.notes.constantE,
        "o 'e' minusculo e a constante e (2.71828), por isso isto e um produto; um expoente escreve-se com 'E'");
    EXPECT_TRUE(std::string_view(accented.usage).starts_with("Utilização: tolvanex-pt [OPÇÃO]..."));
    EXPECT_TRUE(std::string_view(plain.usage).starts_with("Utilizacao: tolvanex-pt [OPCAO]..."));
    for (const tvx::Language* table : {&accented, &plain}) {
        EXPECT_STREQ(table->prompt, "Introduza dados aritmeticos:\n");
        EXPECT_STREQ(table->pause, "Pressione a tecla \"Enter\" para continuar...\n");
        EXPECT_STREQ(table->result, "=%s\n\n");
    }
    const std::vector<std::string> withAccents = textsOf(accented), without = textsOf(plain);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(withAccents.size(), without.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < without.size(); ++i) {
        EXPECT_TRUE(ascii(without[i])) << without[i];
        // The comparison adds 1 for a text that differs between the tables and 0 for one that is
        // the same.
        changed += without[i] != withAccents[i];
    }
    // Without this lower bound the test would also pass if both tables were the unaccented one, as
    // the ASCII check looks at the plain texts alone.
    EXPECT_GT(changed, 30u);  // every text that has an accent, and most have
    for (const std::string& text : textsOf(tvx::kEnglish)) EXPECT_TRUE(ascii(text)) << text;
}

// Every kind of note has its sentence in both languages, filled in alike.
TEST(NoteTexts, EveryKindInBothLanguages) {
    // A pointer to member names a field without a table, so one loop can read the same sentence
    // from the English and the Portuguese table.
    struct Sentence {
        const char* kind;
        const char* tvx::NoteTexts::*field;
    };
    // TVX_NOTE_KINDS expands the macro once for each kind, and the macro keeps the kind's name
    // alone: as a string for failure messages and as the field to read. A kind added to that list
    // is therefore tested without a change here. nulEndsLineOne is added by hand because it is a
    // second wording and not a kind of its own.
    const Sentence sentences[] = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) {#kind, &tvx::NoteTexts::kind},
        TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
            {"nulEndsLineOne", &tvx::NoteTexts::nulEndsLineOne},
    };
    // Collects the printf conversions of a format in order: "'%s' read as %zu" gives "%s%zu". The
    // search resumes two characters after a "%", so a "%%" is taken as one pair and its second
    // half does not start another conversion.
    const auto conversions = [](std::string_view format) {
        std::string found;
        for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at + 2))
            found += format.substr(at, format.substr(at + 1, 1) == "z" ? 3 : 2);  // %s or %zu
        return found;
    };
    for (const Sentence& sentence : sentences) {
        const char* english = tvx::kEnglish.notes.*sentence.field;
        const char* portuguese = tvx::kPortuguese.notes.*sentence.field;
        // A missing sentence must end the test here, since making a string_view from a null
        // pointer is undefined.
        ASSERT_NE(english, nullptr) << sentence.kind;
        ASSERT_NE(portuguese, nullptr) << sentence.kind;
        // Order counts as well as number: arguments passed for "%s" and then "%zu" would be
        // misread by a translation that has them the other way round.
        EXPECT_EQ(conversions(english), conversions(portuguese)) << sentence.kind;
    }
}

}  // namespace

// The three programs as people and scripts use them: through pipes, and in a
// pseudo-terminal for what a terminal shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "process.h"
#include "random_lines.h"

namespace {

using tvxtest::AsciiLocale;
using tvxtest::PtySession;
using tvxtest::runPiped;

// These sessions keep their history in memory: a test never writes to the
// home folder of whoever runs it.
const bool kNoHistoryFile = ::setenv("TOLVANEX_HISTORY", "", 1) == 0;

const std::string kEnglish = TVX_CONSOLE_EN;
const std::string kPortuguese = TVX_CONSOLE_PT;
const std::string kBatch = TVX_BATCH;

const std::string kPrompt = "Enter arithmetic data:\n";
const std::string kPause = "Press \"Enter\" key to continue...\n";
const std::string kPromptPt = "Introduza dados aritmeticos:\n";
const std::string kPausePt = "Pressione a tecla \"Enter\" para continuar...\n";

// The piped transcript of one line: prompt, result, pause.
std::string turn(const std::string& shown, const std::string& prompt = kPrompt, const std::string& pause = kPause) {
    return prompt + shown + "\n\n" + pause;
}

TEST(ConsolePiped, TranscriptCarriesResAndIgnoresPauseLines) {
    const auto run = runPiped(kEnglish, {}, "res\n99\n2+3\n\nres*2\n\n1000000\n\n100000\n\n0.5\n\n14\n\n");
    EXPECT_EQ(run.out, turn("=0") + turn("=5") + turn("=10") + turn("=1E+06") + turn("=100000") + turn("=0.5") +
                           turn("=14") + kPrompt);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST(ConsolePiped, PortugueseTexts) {
    const auto run = runPiped(kPortuguese, {}, "2(1+2)^2\n\n");
    EXPECT_EQ(run.out, turn("=18", kPromptPt, kPausePt) + kPromptPt);
    EXPECT_EQ(run.status, 0);
}

TEST(ConsolePiped, OverviewLine) {
    const auto run = runPiped(kEnglish, {}, "6\n\n2(1+2)^2-res/4\n\n");
    EXPECT_EQ(run.out, turn("=6") + turn("=16.5") + kPrompt);
}

TEST(ConsolePiped, EndOfInputEndsAtPromptOrPause) {
    EXPECT_EQ(runPiped(kEnglish, {}, "").out, kPrompt);
    const auto atPause = runPiped(kEnglish, {}, "2+3\n");
    EXPECT_EQ(atPause.out, turn("=5"));
    EXPECT_EQ(atPause.status, 0);
    EXPECT_EQ(runPiped(kEnglish, {}, "7*6").out, turn("=42"));  // no final newline
}

TEST(ConsolePiped, CarriageReturnIsPartOfTheLineEnding) {
    EXPECT_EQ(runPiped(kEnglish, {}, "2+3\r\n\r\n").out, turn("=5") + kPrompt);
}

TEST(ConsolePiped, MalformedLineIsNotANumber) {
    EXPECT_EQ(runPiped(kEnglish, {}, "f(2+)3\n\nres\n").out, turn("=NAN") + turn("=NAN"));
}

TEST(ConsolePiped, LongLinesAreRefusedWholeAndKeepRes) {
    const std::string longest(1999, '1');
    const std::string tooLong = "2+" + std::string(1998, '0');  // 2000 characters
    const std::string longPause(100000, '5');
    const auto run = runPiped(kEnglish, {}, "7\n" + longPause + "\n" + tooLong + "\n\nres\n\n" + longest + "\r\n");
    const std::string refusal = "Line too long: a line may hold at most 1999 characters.\n\n";
    EXPECT_EQ(run.out, turn("=7") + kPrompt + refusal + kPause + turn("=7") + turn("=INF"));
    const AsciiLocale ascii;
    const auto pt = runPiped(kPortuguese, {}, tooLong + "\n");
    EXPECT_EQ(pt.out,
              kPromptPt + "Linha demasiado longa: uma linha pode ter no maximo 1999 caracteres.\n\n" + kPausePt);
}

TEST(Batch, PrintsShortestRoundTripResultsAndCarriesRes) {
    const auto run = runPiped(kBatch, {}, "0.1+0.2\nres*10\n2^0.5\n1/0\n0.1\n1/3\n100\n1E20\n2pi\nf(2+)3\n");
    EXPECT_EQ(run.out,
              "0.30000000000000004\n3.0000000000000004\n1.4142135381698608\nINF\n0.1\n0.3333333333333333\n100\n"
              "1E+20\n6.283185307179586\nNAN\n");
    EXPECT_EQ(run.status, 0);
}

// --digits=N prints "%.NG" in all three programs; the consoles' "%G" is 6.
TEST(Digits, PrintfPrecisionInEveryProgram) {
    const std::string lines = "2pi\n0.1\n1E6\n";
    EXPECT_EQ(runPiped(kBatch, {"--digits=17"}, lines).out, "6.2831853071795862\n0.10000000000000001\n1000000\n");
    EXPECT_EQ(runPiped(kBatch, {"--digits", "1"}, lines).out, "6\n0.1\n1E+06\n");
    EXPECT_EQ(runPiped(kBatch, {"--dig=3", "-t"}, "2pi\n").out, "6.28\t2*pi+(0)\n");
    EXPECT_EQ(runPiped(kEnglish, {"--digits=12"}, "2pi\n\n1E6\n").out, turn("=6.28318530718") + turn("=1000000"));
    EXPECT_EQ(runPiped(kPortuguese, {"--digits=2"}, "2pi\n").out, turn("=6.3", kPromptPt, kPausePt));
    EXPECT_EQ(runPiped(kEnglish, {}, "2pi\n").out, turn("=6.28319"));
}

TEST(Digits, BadValuesAreRefusedWithStatus2) {
    const AsciiLocale ascii;
    const struct {
        std::string program, message;
    } programs[] = {
        {kBatch, "tolvanex-batch: --digits takes a whole number from 1 to 17, not '"},
        {kEnglish, "tolvanex: --digits takes a whole number from 1 to 17, not '"},
        {kPortuguese, "tolvanex-pt: --digits aceita um numero inteiro de 1 a 17, nao '"},
    };
    for (const auto& p : programs) {
        for (const std::string bad : {"0", "18", "", "x", "5x", "-1", " 5", "+5", "99999999999"}) {
            const auto run = runPiped(p.program, {"--digits=" + bad}, "1\n");
            EXPECT_EQ(run.status, 2) << p.program << " " << bad;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind(p.message + bad + "'; ", 0), 0u) << run.err;
        }
        EXPECT_EQ(runPiped(p.program, {"--digits"}, "").status, 2);  // no value at all
        EXPECT_EQ(runPiped(p.program, {"--digits=1"}, "").status, 0);
        EXPECT_EQ(runPiped(p.program, {"--digits=17"}, "").status, 0);
    }
}

TEST(Batch, ShowsTheRewrittenText) {
    EXPECT_EQ(runPiped(kBatch, {"-t"}, "2(3)\n[1]\n").out, "6\t2*(3)+(0)\n1\t(1)+(0)\n");
    EXPECT_EQ(runPiped(kBatch, {"--flat", "-t"}, "2(3)\n[1]+2\n").out, "2\t2(3)=\n3\t1+2=\n");
}

TEST(Batch, FlatEvaluatesWithoutBrackets) {
    EXPECT_EQ(runPiped(kBatch, {"--flat"}, "(2+3)*4\n1e-3\n").out, "12\n-2\n");
}

TEST(Batch, RefusesLongLinesOnStandardError) {
    const auto run = runPiped(kBatch, {}, "4\n" + std::string(2000, '1') + "\nres\n");
    EXPECT_EQ(run.out, "4\n4\n");
    EXPECT_EQ(run.err, "tolvanex-batch: 2: line too long (at most 1999 characters)\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Batch, HelpVersionAndUnknownOptions) {
    const auto help = runPiped(kBatch, {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tolvanex-batch", 0), 0u);
    const auto version = runPiped(kBatch, {"--version"}, "");
    EXPECT_EQ(version.out, "tolvanex-batch (Tolvanex) " TVX_VERSION "\n");
    const auto bad = runPiped(kBatch, {"--frobnicate"}, "1\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("unrecognized option '--frobnicate'"), std::string::npos);
}

// Waits for the prompt text, then for the program to be reading keys.
::testing::AssertionResult ready(PtySession& session, const std::string& text) {
    if (!session.waitFor(text)) return ::testing::AssertionFailure() << "no \"" << text << '"';
    if (TVX_LINE_EDITING && !session.waitForLineEditor()) return ::testing::AssertionFailure() << "no editor";
    return ::testing::AssertionSuccess();
}

// What the terminal is sent from the last clear on: the screen as the user sees it.
std::string screenAfterLastClear(const std::string& output) {
    const std::size_t clear = output.rfind("\x1b[2J");
    return clear == std::string::npos ? output : output.substr(clear + 4);
}

TEST(ConsoleTerminal, SetsUpClearsAndShowsSixLines) {
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    const std::string start = session.output();
    EXPECT_NE(start.find("\x1b]0;Tolvanex v" TVX_VERSION "\x07"), std::string::npos);
    EXPECT_NE(start.find("\x1b[36;47m"), std::string::npos);
    EXPECT_NE(start.find("\x1b[8;7;70t"), std::string::npos);
    EXPECT_NE(start.find("\x1b[H\x1b[2J"), std::string::npos);
    session.type("2+3\r");
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    EXPECT_EQ(screenAfterLastClear(session.output()),
              "Enter arithmetic data:\r\n2+3\r\n=5\r\n\r\nPress \"Enter\" key to continue...\r\n");
    session.type("\r");
    ASSERT_TRUE(ready(session, "\x1b[2JEnter arithmetic data:\r\n"));
    session.type("\x04");  // Ctrl-D at the prompt
    EXPECT_EQ(session.waitExit(), 0);
    const std::string out = session.output();
    // A fresh line, the colours reset and the title popped; the window never
    // took the size asked for, so no size is asked back.
    EXPECT_TRUE(out.ends_with("\r\n\x1b[0m\x1b[23;0t")) << out;
    EXPECT_TRUE(session.canonicalEcho());
}

TEST(ConsoleTerminal, ArrowKeysEditAndUpBringsBackTheLastExpression) {
    if (!TVX_LINE_EDITING) GTEST_SKIP() << "built without libedit";
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("2+4\x1b[D\x7f*\r");  // left arrow, backspace over "+", then "*"
    ASSERT_TRUE(session.waitFor("=8\r\n"));
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    session.type("77\r");  // pause lines stay out of the history
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("\x1b[A\x1b[H1\r");          // up arrow, Home, a digit in front
    ASSERT_TRUE(session.waitFor("=48\r\n"));  // 12*4
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    session.type("\r");
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
    EXPECT_TRUE(session.canonicalEcho());
}

// Ctrl-D leaves nothing on the screen; within a line it deletes the
// character under the cursor.
TEST(ConsoleTerminal, CtrlDEndsWithoutATrace) {
    if (!TVX_LINE_EDITING) GTEST_SKIP() << "the keys are the terminal's own without the editor";
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("12\x1b[D\x04\r");
    ASSERT_TRUE(session.waitFor("=1\r\n"));
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    session.type("\r");
    ASSERT_TRUE(ready(session, "\x1b[2JEnter arithmetic data:\r\n"));
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
    EXPECT_EQ(session.output().find("^D"), std::string::npos) << session.output();
}

// What a person sees of a terminal's output: control sequences left out.
std::string visible(const std::string& output) {
    std::string shown;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            while (i < output.size() && (output[i] < 0x40 || output[i] > 0x7e)) ++i;
        } else if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == ']') {
            while (i < output.size() && output[i] != '\a') ++i;
        } else {
            shown += output[i];
        }
    }
    return shown;
}

// Ctrl-C, from a shell: the half-typed line stays in view whole, with the ^C
// that the terminal shows, and the shell's prompt comes on the next line.
TEST(ConsoleTerminal, CtrlCLeavesTheLineInViewAsAShellDoes) {
    if (!TVX_LINE_EDITING) GTEST_SKIP() << "the terminal itself shows ^C without the editor";
    ::setenv("PS1", "shell> ", 1);
    PtySession shell("/bin/bash", {.args = {"--norc", "--noprofile", "-i"}, .unwrapped = true});
    ASSERT_TRUE(shell.waitFor("shell> "));
    const char* wrapper = std::getenv("TVX_TEST_WRAPPER");
    shell.type((wrapper != nullptr ? std::string(wrapper) + " " : "") + kEnglish + "\r");
    ASSERT_TRUE(ready(shell, "Enter arithmetic data:\r\n"));
    shell.type("12+3\x1b[D\x1b[D");  // the cursor back inside the line
    ASSERT_TRUE(shell.waitFor("\b\b"));
    shell.type("\x03");
    ASSERT_TRUE(shell.waitFor("shell> "));
    const std::string seen = visible(shell.output());
    EXPECT_NE(seen.find("12+3^C\r\nshell> "), std::string::npos) << seen;
    shell.type("exit 0\r");
    EXPECT_EQ(shell.waitExit(), 0);
}

TEST(ConsoleTerminal, InterruptResetsTheColours) {
    PtySession session(kPortuguese);
    ASSERT_TRUE(ready(session, "Introduza dados aritmeticos:\r\n"));
    session.type("\x03");  // Ctrl-C
    EXPECT_EQ(session.waitExit(), 128 + 2);
    const std::string out = session.output();
    EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[36;47m"));
    EXPECT_TRUE(session.canonicalEcho());
}

// The rows of a window `columns` wide since the last clear, as a terminal
// draws them: control sequences passed over, a long line wrapped. The last
// row is the one the cursor is on.
std::vector<std::string> screenRows(const std::string& output, std::size_t columns) {
    const std::string text = screenAfterLastClear(output);
    std::vector<std::string> rows(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {  // ESC [ parameters, a final letter
            for (i += 2; i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e);) ++i;
        } else if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == ']') {  // ESC ] text BEL
            i = std::min(text.find('\x07', i), text.size());
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            rows.emplace_back();
        } else if (c == '\b') {
            column -= column > 0;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            if (column == columns) rows.emplace_back(), column = 0;
            std::string& row = rows.back();
            if (row.size() <= column) row.resize(column + 1, ' ');
            row[column++] = c;
        }
    }
    return rows;
}

// In a window of 70 by 7 that keeps its size, every note follows the result,
// wrapped at word boundaries, and the rows scroll: nothing is left out.
TEST(ConsoleTerminal, WarnShowsEveryNoteWhereTheWindowKeepsItsSize) {
    PtySession session(kEnglish, "xterm", false, {"--warn"});
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.resize(7, 70);  // as a terminal that obeys the first request, and no other
    struct Case {
        std::string line;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"3,5+1.5e3",
         {"Column 1: '3,5' read as 3; ',5' ignored",
          "Column 8: lower-case 'e' is the constant e (2.71828), so this is a",
          "product; an exponent is written with 'E'"}},
        {"3,5+1", {"Column 1: '3,5' read as 3; ',5' ignored"}},
        {"1+" + std::string(60, '2') + "+3,5",
         {"Column 64: '3,5' read as 3; ',5' ignored"}},  // the line takes two rows
    };
    for (const Case& c : cases) {
        session.type(c.line + "\r");
        ASSERT_TRUE(ready(session, "continue...\r\n")) << c.line;
        const auto rows = screenRows(session.output(), 70);
        std::vector<std::string> expected = {"Enter arithmetic data:"};
        for (std::size_t at = 0; at < c.line.size(); at += 70) expected.push_back(c.line.substr(at, 70));
        expected.push_back(rows.size() > expected.size() ? rows[expected.size()] : "");  // the result
        expected.push_back("");
        expected.insert(expected.end(), c.notes.begin(), c.notes.end());
        expected.push_back("Press \"Enter\" key to continue...");
        expected.push_back("");  // the cursor
        EXPECT_EQ(rows, expected) << c.line;
        session.type("\r");
        ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    }
    EXPECT_EQ(session.output().find("tolvanex-batch"), std::string::npos);
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST(ConsoleTerminal, DumbTerminalGetsNoControlSequences) {
    PtySession session(kEnglish, "dumb");
    ASSERT_TRUE(session.waitFor("Enter arithmetic data:\r\n"));
    session.type("res\r");
    ASSERT_TRUE(session.waitFor("continue...\r\n"));
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos);
}

// Only a person at a terminal gets control sequences: with input from a file,
// or output to one, the transcript is plain and every result stays on screen.
TEST(ConsoleTerminal, PlainWhenEitherEndIsNoTerminal) {
    tvxtest::TempFolder folder;
    const std::string lines = folder.path() + "/lines", transcript = folder.path() + "/transcript";
    std::FILE* f = std::fopen(lines.c_str(), "w");
    std::fputs("2+3\n\nres*2\n\n", f);
    std::fclose(f);
    {
        PtySession session("/bin/sh", "xterm", false, {"-c", "exec \"$0\" < " + lines, kEnglish});
        EXPECT_EQ(session.waitExit(), 0);
        std::string expected = turn("=5") + turn("=10") + kPrompt;
        for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
            expected.insert(at, "\r");
        EXPECT_EQ(session.output(), expected);
    }
    {
        PtySession session("/bin/sh", "xterm", false, {"-c", "exec \"$0\" > " + transcript, kEnglish});
        // Each key only once the program waits for it: it drops keys typed ahead of a prompt.
        const auto shown = [&] {
            std::ifstream in(transcript);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const auto waitShown = [&](const std::string& text) {
            for (int i = 0; i < 2000 && !shown().ends_with(text); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return shown().ends_with(text);
        };
        ASSERT_TRUE(waitShown(kPrompt));
        session.type("2+3\n");
        ASSERT_TRUE(waitShown(kPause));
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 0);
        EXPECT_EQ(session.output().find('\x1b'), std::string::npos);
        EXPECT_EQ(shown(), turn("=5"));
    }
}

// A window that took the size asked for is asked back to its start size at
// exit; one the person resized since stays as it is.
TEST(ConsoleTerminal, WindowSizeIsAskedBackOnlyIfUnchanged) {
    for (const bool resizedByPerson : {false, true}) {
        PtySession session(kEnglish);
        ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
        session.resize(7, 70);  // as a terminal that obeys the request
        if (resizedByPerson) session.resize(30, 100);
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 0);
        EXPECT_EQ(session.output().ends_with("\x1b[23;0t\x1b[8;24;80t"), !resizedByPerson) << resizedByPerson;
    }
}

// A resize while a line is typed loses nothing and fails no write.
TEST(ConsoleTerminal, ResizeWhileTyping) {
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("12");
    ASSERT_TRUE(session.waitFor("12"));
    session.resize(30, 100);  // SIGWINCH
    session.type("3\r");
    ASSERT_TRUE(session.waitFor("=123\r\n"));
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST(ConsoleTerminal, HangupEndsTheProgram) {
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.hangUp();
    EXPECT_EQ(session.waitExit(), 128 + 1);  // SIGHUP, promptly
}

// Ctrl-Z puts the terminal back as at exit before stopping; fg brings back the
// colours and title, clears the screen and shows the prompt and the line typed.
TEST(ConsoleTerminal, StopAndContinue) {
    // valgrind takes the stop signal for itself and never stops the job.
    if (std::getenv("TVX_TEST_WRAPPER") != nullptr) GTEST_SKIP() << "job control under a wrapper";
    PtySession session(kEnglish, "xterm", true);
    ASSERT_TRUE(ready(session, "Enter arithmetic data:\r\n"));
    session.type("12");
    ASSERT_TRUE(session.waitFor("12"));  // echoed by the editor, or by the terminal
    session.type("\x1a");                // Ctrl-Z
    ASSERT_TRUE(session.waitStopped());
    ASSERT_TRUE(session.waitFor("\x1b[0m\x1b[23;0t"));
    EXPECT_TRUE(session.canonicalEcho());
    session.continueJob();
    ASSERT_TRUE(session.waitFor("\x1b[36;47m"));
    ASSERT_TRUE(session.waitFor("\x1b[H\x1b[2JEnter arithmetic data:\r\n"));
    if (TVX_LINE_EDITING) {
        ASSERT_TRUE(session.waitFor("12"));  // the line, redrawn by the editor
        ASSERT_TRUE(session.waitForLineEditor());
    }
    session.type("3\r");
    // Without the editor the terminal's own Ctrl-Z dropped the "12" typed.
    ASSERT_TRUE(session.waitFor(TVX_LINE_EDITING ? "=123\r\n" : "=3\r\n"));
    ASSERT_TRUE(ready(session, "continue...\r\n"));
    session.type("\r");
    ASSERT_TRUE(ready(session, "\x1b[2JEnter arithmetic data:\r\n"));
    session.type("\x04");
    EXPECT_EQ(session.waitExit(), 0);
}

TEST(Console, HelpVersionAndBadArguments) {
    const AsciiLocale ascii;
    EXPECT_EQ(runPiped(kEnglish, {"--version"}, "").out, "tolvanex (Tolvanex) " TVX_VERSION "\n");
    EXPECT_EQ(runPiped(kPortuguese, {"--vers"}, "").out, "tolvanex-pt (Tolvanex) " TVX_VERSION "\n");
    const auto help = runPiped(kEnglish, {"--help"}, "1\n");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: tolvanex [OPTION]...\n")) << help.out;
    EXPECT_TRUE(runPiped(kPortuguese, {"--help"}, "").out.starts_with("Utilizacao: tolvanex-pt"));
    struct Bad {
        std::string program;
        std::vector<std::string> args;
        std::string err;
    };
    const Bad cases[] = {
        {kEnglish, {"--frobnicate"}, "tolvanex: unrecognized option '--frobnicate'; try 'tolvanex --help'\n"},
        {kEnglish, {"-x"}, "tolvanex: unrecognized option '-x'; try 'tolvanex --help'\n"},
        {kEnglish, {"2+3"}, "tolvanex: unexpected argument '2+3'; try 'tolvanex --help'\n"},
        {kPortuguese, {"--nada"}, "tolvanex-pt: opcao desconhecida '--nada'; experimente 'tolvanex-pt --help'\n"},
        {kBatch, {"--frobnicate"}, "tolvanex-batch: unrecognized option '--frobnicate'; try 'tolvanex-batch --help'\n"},
        {kBatch, {"-tz"}, "tolvanex-batch: unrecognized option '-z'; try 'tolvanex-batch --help'\n"},
        // An argument is quoted with its control bytes escaped.
        {kBatch, {"--\033c"}, "tolvanex-batch: unrecognized option '--\\x1bc'; try 'tolvanex-batch --help'\n"},
        {kBatch, {"-\t"}, "tolvanex-batch: unrecognized option '-\\t'; try 'tolvanex-batch --help'\n"},
        {kPortuguese, {"1\r2"}, "tolvanex-pt: argumento inesperado '1\\r2'; experimente 'tolvanex-pt --help'\n"},
    };
    for (const Bad& c : cases) {
        const auto run = runPiped(c.program, c.args, "1\n");
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// Every failure to read or write is reported and gives status 1; whatever was
// printed before it stays intact.
TEST(Failures, ReportedByEveryProgram) {
    const AsciiLocale ascii;
    using tvxtest::Faults;
    struct Program {
        std::string path, name, input, firstResult;
        bool portuguese;
    };
    const Program programs[] = {
        {kEnglish, "tolvanex", "2+3\n\n", kPrompt + "=5\n", false},
        {kPortuguese, "tolvanex-pt", "2+3\n\n", kPromptPt + "=5\n", true},
        {kBatch, "tolvanex-batch", "2+3\n", "5\n", false},
    };
    struct Fault {
        Faults faults;
        std::string english, portuguese;
    };
    const Fault cases[] = {
        {{Faults::In::pipe, Faults::Out::full},
         "write error: No space left on device",
         "erro de escrita: Nao ha espaco livre no dispositivo"},
        {{Faults::In::pipe, Faults::Out::closed},
         "write error: Bad file descriptor",
         "erro de escrita: Descritor de ficheiro invalido"},
        {{Faults::In::directory, Faults::Out::pipe}, "read error: Is a directory", "erro de leitura: E uma pasta"},
        {{Faults::In::closed, Faults::Out::pipe},
         "read error: Bad file descriptor",
         "erro de leitura: Descritor de ficheiro invalido"},
    };
    for (const Program& p : programs) {
        for (const Fault& f : cases) {
            const std::string& message = p.portuguese ? f.portuguese : f.english;
            const auto run = tvxtest::runWithFaults(p.path, {}, p.input, f.faults);
            EXPECT_EQ(run.err, p.name + ": " + message + "\n") << p.name;
            EXPECT_EQ(run.status, 1) << p.name << ' ' << message;
        }
        // A reader that goes away, with SIGPIPE ignored: a write error, not silence.
        Faults gone{Faults::In::pipe, Faults::Out::pipe, true, p.firstResult.size()};
        std::string input;
        while (input.size() < 400000) input += p.input;  // output beyond any pipe's buffer
        const auto run = tvxtest::runWithFaults(p.path, {}, input, gone);
        EXPECT_EQ(run.out, p.firstResult) << p.name;
        EXPECT_EQ(run.err,
                  p.name + (p.portuguese ? ": erro de escrita: Canal quebrado\n" : ": write error: Broken pipe\n"));
        EXPECT_EQ(run.status, 1);
        // With SIGPIPE as it comes, the program dies of it.
        gone.ignoreSigpipe = false;
        EXPECT_EQ(tvxtest::runWithFaults(p.path, {}, input, gone).status, 128 + 13) << p.name;
    }
    // Standard error that takes nothing: a note or message lost there gives
    // status 1, and every result is still written. The consoles' notes go
    // to standard output, so they lose nothing there.
    struct Lost {
        std::string program;
        std::vector<std::string> args;
        std::string input, out;
        Faults::Out err;
        int status;
    };
    const Lost lost[] = {
        {kBatch, {"-w"}, "3,5\n2+3\n1,5\n", "3\n5\n1\n", Faults::Out::full, 1},
        {kBatch, {"-w", "-e", "3,5", "-e", "2"}, "", "3\n2\n", Faults::Out::closed, 1},
        {kBatch, {"-", "/"}, "7\n", "7\n", Faults::Out::full, 1},  // a file that cannot be read
        {kBatch, {"-w"}, "2+3\n", "5\n", Faults::Out::closed, 0},  // no note, nothing lost
        {kEnglish,
         {"-w"},
         "3,5\n\n",
         kPrompt + "=3\n\nColumn 1: '3,5' read as 3; ',5' ignored\n" + kPause + kPrompt,
         Faults::Out::full,
         0},
    };
    for (const Lost& l : lost) {
        // valgrind will not start without a standard error of its own.
        if (l.err == Faults::Out::closed && std::getenv("TVX_TEST_WRAPPER") != nullptr) continue;
        Faults faults;
        faults.err = l.err;
        const auto run = tvxtest::runWithFaults(l.program, l.args, l.input, faults);
        EXPECT_EQ(run.out, l.out) << l.input;
        EXPECT_EQ(run.status, l.status) << l.input;
    }
}

// The history warning at a terminal, lost: status 1 at the end, after a
// session that went on as ever.
TEST(Failures, LostHistoryWarning) {
    if (!TVX_LINE_EDITING) GTEST_SKIP() << "history is the line editor's, and this build has none";
    tvxtest::TempFolder folder;
    ::setenv("TOLVANEX_HISTORY", folder.path().c_str(), 1);  // a folder: history cannot be saved
    for (const char* err : {"/dev/full", "&-"}) {
        PtySession session("/bin/sh", "xterm", false, {"-c", std::string("exec \"$0\" 2>") + err, kPortuguese});
        ASSERT_TRUE(ready(session, "Introduza dados aritmeticos:\r\n"));
        session.type("2+3\r");
        ASSERT_TRUE(session.waitFor("=5\r\n"));
        ASSERT_TRUE(ready(session, "continuar...\r\n"));
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 1) << err;
        EXPECT_EQ(session.output().find("historico"), std::string::npos) << err;
    }
    ::setenv("TOLVANEX_HISTORY", "", 1);
}

// A terminal that closes under the program: EIO after the lines read so far.
TEST(Failures, InputOutputErrorInTheMiddle) {
    const AsciiLocale ascii;
    const auto batch = tvxtest::runWithVanishingTerminalInput(kBatch, {{"", "2+3\n7*6\n"}});
    EXPECT_EQ(batch.out, "5\n42\n");
    EXPECT_EQ(batch.err, "tolvanex-batch: read error: Input/output error\n");
    EXPECT_EQ(batch.status, 1);
    const auto console = tvxtest::runWithVanishingTerminalInput(
        kPortuguese, {{kPromptPt, "2+3\n"}, {kPausePt, "\n"}, {kPromptPt + "=5\n\n" + kPausePt + kPromptPt, ""}});
    EXPECT_EQ(console.out, turn("=5", kPromptPt, kPausePt) + kPromptPt);
    EXPECT_EQ(console.err, "tolvanex-pt: erro de leitura: Erro de entrada/saida\n");
    EXPECT_EQ(console.status, 1);
}

// A program at the other end of two pipes gets each answer before it sends
// the next line: the results are handed over before every read that waits.
TEST(BatchPipes, AnswersEachLineBeforeWaitingForTheNext) {
    const auto batch = tvxtest::runWithVanishingTerminalInput(kBatch, {{"", "2+3\n"}, {"5\n", "7*6\n"}, {"42\n", ""}});
    EXPECT_EQ(batch.out, "5\n42\n");
    EXPECT_EQ(batch.status, 1);  // the terminal vanished after the last line
}

// Files, standard input and expressions given as arguments, in order, with
// res carried through all of them.
class BatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        write("a.txt", "1+1\nres*3\n");
        write("b.txt", "res+1\n3,5+1\n");
    }
    void write(const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen(path(name).c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    std::string path(const std::string& name) const { return folder_.path() + "/" + name; }
    tvxtest::TempFolder folder_;
};

TEST_F(BatchFiles, FilesStandardInputAndExpressionsInOrder) {
    struct Case {
        std::vector<std::string> args;
        std::string input, out, err;
        int status;
    };
    const std::string a = path("a.txt"), b = path("b.txt"), missing = path("missing.txt");
    const Case cases[] = {
        {{a, b}, "", "2\n6\n7\n4\n", "", 0},
        {{a, "-", b}, "res/2\n", "2\n6\n3\n4\n4\n", "", 0},
        {{"-e", "10", "--expression=res*2", a}, "99\n", "10\n20\n2\n6\n", "", 0},
        {{"-e", "10", "-e", "res+1"}, "99\n", "10\n11\n", "", 0},  // -e alone: standard input unread
        {{"-e", "5", "-"}, "res*2\n", "5\n10\n", "", 0},
        {{a, missing, b}, "", "2\n6\n7\n4\n", "tolvanex-batch: " + missing + ": No such file or directory\n", 1},
        {{a, "/", b}, "", "2\n6\n7\n4\n", "tolvanex-batch: /: Is a directory\n", 1},
        {{"-e", std::string(2000, '1'), "-e", "3"},
         "",
         "3\n",
         "tolvanex-batch: -e:1: line too long (at most 1999 characters)\n",
         1},
        {{a, "--", "-e"}, "", "2\n6\n", "tolvanex-batch: -e: No such file or directory\n", 1},  // after --, a file
    };
    for (const Case& c : cases) {
        const auto run = runPiped(kBatch, c.args, c.input);
        EXPECT_EQ(run.out, c.out) << c.args.front();
        EXPECT_EQ(run.err, c.err) << c.args.front();
        EXPECT_EQ(run.status, c.status) << c.args.front();
    }
}

// Each line of an -e text is a line of its own, as in a file, numbered on
// from the lines of the -e texts before it; no -t row holds a line ending.
TEST(BatchExpressions, EachLineOfATextIsALineOfItsOwn) {
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
        int status;
    };
    const std::string tooLong(2000, '1');
    const Case cases[] = {
        {{"-e", "1+1\n5", "-e", "res*2"}, "2\n5\n10\n", "", 0},
        {{"-t", "-e", "1+1\r\n5\n"}, "2\t1+1+(0)\n5\t5+(0)\n", "", 0},     // a final line ending ends the text
        {{"-t", "-e", "2\n\n3"}, "2\t2+(0)\n0\t+(0)\n3\t3+(0)\n", "", 0},  // an empty line between
        {{"-e", "", "-e", "\n", "-e", "4"}, "0\n0\n4\n", "", 0},           // an empty text is one empty line
        {{"-w", "-e", "1", "-e", "2\n3,5"}, "1\n2\n3\n", "-e:3:1: '3,5' read as 3; ',5' ignored\n", 0},
        {{"-e", "1\n" + tooLong, "-e", "3"},
         "1\n3\n",
         "tolvanex-batch: -e:2: line too long (at most 1999 characters)\n",
         1},
    };
    for (const Case& c : cases) {
        const auto run = runPiped(kBatch, c.args, "");
        EXPECT_EQ(run.out, c.out) << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
        EXPECT_EQ(run.status, c.status) << c.args[1];
    }
}

TEST_F(BatchFiles, LongLineNamedByFileAndLine) {
    write("long.txt", "1\n" + std::string(2000, '2') + "\n3\n");
    const auto run = runPiped(kBatch, {path("long.txt")}, "");
    EXPECT_EQ(run.out, "1\n3\n");
    EXPECT_EQ(run.err, "tolvanex-batch: " + path("long.txt") + ":2: line too long (at most 1999 characters)\n");
    EXPECT_EQ(run.status, 1);
}

TEST_F(BatchFiles, WarningsNameLineAndColumn) {
    const auto piped = runPiped(kBatch, {"-w"}, "2+2\n1.5e3\nsin(30)\n");
    EXPECT_EQ(piped.out, "4\n12.232268228065703\n30\n");  // results as without --warn
    EXPECT_EQ(piped.err,
              "2:4: lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'\n"
              "3:1: 'sin' is not a function here; the bracket's value, 30, stands\n");
    EXPECT_EQ(piped.status, 0);
    const auto files = runPiped(kBatch, {"-tw", path("b.txt")}, "");  // bundled short options
    EXPECT_EQ(files.out, "1\tres+1+(0)\n4\t3,5+1+(0)\n");
    EXPECT_EQ(files.err, path("b.txt") + ":2:1: '3,5' read as 3; ',5' ignored\n");
    const auto e = runPiped(kBatch, {"--warn", "-e", "((2)"}, "");
    EXPECT_EQ(e.err, "-e:1:1: this '(' has no partner, so the result is NAN\n");
}

// Notes and messages show the line's control bytes escaped; results and -t
// rows, which are data, keep them byte for byte.
TEST_F(BatchFiles, NotesShowNoRawControlBytes) {
    const auto batch = runPiped(kBatch, {"-tw"}, "5\033c\n");
    EXPECT_EQ(batch.out, "5\t5\033c+(0)\n");
    EXPECT_EQ(batch.err, "1:1: '5\\x1bc' read as 5; '\\x1bc' ignored\n");
    const std::string name = path("a\033]0;x\a.txt");
    write("a\033]0;x\a.txt",
          "1\t2\n\x9b"
          "5\n");
    const auto file = runPiped(kBatch, {"-w", name, path("none\r")}, "");
    const std::string shown = path("a\\x1b]0;x\\x07.txt");
    EXPECT_EQ(file.err, shown + ":1:1: '1\\t2' read as 1; '\\t2' ignored\n" + shown +
                            ":2:1: '\\x9b5' is not a number: read as 0\n"
                            "tolvanex-batch: " +
                            path("none\\r") + ": No such file or directory\n");
    const auto en = runPiped(kEnglish, {"-w"}, "2\r3\n\n");
    EXPECT_EQ(en.out, kPrompt + "=2\n\nColumn 1: '2\\r3' read as 2; '\\r3' ignored\n" + kPause + kPrompt);
    const AsciiLocale ascii;
    const auto pt = runPiped(kPortuguese, {"-w"}, "\033c\n\n");
    EXPECT_EQ(pt.out, kPromptPt + "=0\n\nColuna 1: '\\x1bc' nao e um numero: lido como 0\n" + kPausePt + kPromptPt);
}

// The notes of the readings that most often surprise, as each program tells
// them: results as without --warn.
TEST(BatchPipes, NotesOfSurprisingReadings) {
    using namespace std::string_literals;
    const std::string input = "2**3\n3-\n5=3\n10^39\n1E300^_1\n5\0 3\ncos 30\n"s;
    const auto plain = runPiped(kBatch, {}, input);
    const auto noted = runPiped(kBatch, {"-w"}, input);
    EXPECT_EQ(noted.out, plain.out);
    EXPECT_EQ(noted.out, "0\n3\n5\nINF\n0\n5\n0\n");
    const std::string single =
        "powers are computed in single precision, whose numbers run from about 1.4E-45 to 3.4E+38\n";
    EXPECT_EQ(
        noted.err,
        "1:3: no operand before '*': read as 0\n"
        "2:2: no operand after '-': read as 0\n"
        "3:3: '3' after '=' is ignored\n"
        "4:1: '10^39' is INF: " +
            single + "5:1: '1E300^_1' is 0: " + single +
            "6:2: the line ends at this NUL byte; the 2 bytes after it are ignored\n"
            "7:1: 'cos 30' is not a function here, and no bracket follows it: it is passed over and counts as 0\n");
    EXPECT_EQ(noted.status, 0);
    const auto pt = runPiped(kPortuguese, {"-w"}, "2x\n\n");
    EXPECT_EQ(pt.out,
              kPromptPt + "=0\n\nColuna 2: falta um operando depois de 'x': lido como 0\n" + kPausePt + kPromptPt);
}

// The deepest lines that the programs read cost them no more stack than any
// other: under ulimit -s 128 (which bounds the threads of -j 8 as well) each
// program gives what it gives with the usual 8 MiB.
TEST(SmallStack, DeepestLinesInEveryProgram) {
    const auto repeated = [](const std::string& unit, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += unit;
        return text;
    };
    const std::size_t depth = (tvxtest::kLongestLine - 3) / 2;    // 998: "s", the brackets and "1"
    const std::size_t names = (tvxtest::kLongestLine - 4) / 5;    // 399: "s(", "sin(" each, "2", ")" each
    const std::size_t markers = (tvxtest::kLongestLine - 4) / 3;  // 665
    const std::vector<std::string> lines = {
        "-1",
        "s(" + repeated("res(", names) + "1" + std::string(names + 1, ')'),  // res is -1: (-1)^399
        "s" + std::string(depth, '(') + "1" + std::string(depth, ')'),  // the general way, as "s(" is no name it reads
        "s(" + repeated("sin(", names) + "2" + std::string(names + 1, ')'),
        "s(" + repeated("_(", markers) + "2" + std::string(markers + 1, ')'),  // a marker at every level
        "s" + std::string(depth - 2, '(') + "lb(2)" +
            std::string(depth - 2, ')'),                          // a name that never ends, deepest down
        std::string(depth, '[') + "7" + std::string(depth, ']'),  // read in one pass
    };
    std::string input;
    for (const std::string& line : lines) {
        ASSERT_LE(line.size(), tvxtest::kLongestLine);
        ASSERT_TRUE(line.size() >= tvxtest::kLongestLine - 2 || line == "-1");
        input += line + "\n";
    }
    tvxtest::Faults small;
    small.stackLimit = 128 * 1024;
    const auto expectSame = [&](const std::string& program, const std::vector<std::string>& args,
                                const std::string& in) {
        const auto usual = runPiped(program, args, in);
        const auto run = tvxtest::runWithFaults(program, args, in, small);
        EXPECT_EQ(run.status, 0) << program << " " << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, usual.out) << program << " " << ::testing::PrintToString(args);
        EXPECT_EQ(run.err, usual.err) << program << " " << ::testing::PrintToString(args);
        return run;
    };
    const std::string results = "-1\n-1\n1\n2\n-2\nNAN\n7\n";
    EXPECT_EQ(expectSame(kBatch, {"-j", "1"}, input).out, results);
    EXPECT_EQ(expectSame(kBatch, {"-j", "8"}, input).out, results);
    const auto noted = expectSame(kBatch, {"-j", "8", "-t", "-w"}, input);
    EXPECT_NE(noted.err.find("3:1: 's' is not a function here"), std::string::npos) << noted.err;
    std::string paused;
    for (const std::string& line : lines) paused += line + "\n\n";
    EXPECT_NE(expectSame(kEnglish, {"-w"}, paused).out.find("=NAN"), std::string::npos);
    expectSame(kPortuguese, {}, paused);
}

TEST(ConsolePiped, WarnPrintsNotesBeforeThePause) {
    const auto en = runPiped(kEnglish, {"--warn"}, "3,5+1\n\n2+2\n\n");
    EXPECT_EQ(en.out, kPrompt + "=4\n\nColumn 1: '3,5' read as 3; ',5' ignored\n" + kPause + turn("=4") + kPrompt);
    const AsciiLocale ascii;
    const auto pt = runPiped(kPortuguese, {"-w"}, "((2)\n\n");
    EXPECT_EQ(pt.out, kPromptPt + "=NAN\n\nColuna 1: este '(' nao tem par, por isso o resultado e NAN\n" + kPausePt +
                          kPromptPt);
    // Without --warn the transcript is as it always was.
    EXPECT_EQ(runPiped(kEnglish, {}, "3,5+1\n\n").out, turn("=4") + kPrompt);
}

}  // namespace

"""tolvanex-pt's own texts in Portuguese with their accents where the
locale's character set is UTF-8, and without them where it is not, so that
nothing turns into stray symbols; the prompt and the pause as ever in both."""

import pytest

from notes import notes_on_screen, piped
from terminal import EN, PAUSES, PROMPTS, PT, Terminal

CONSTANT_E = "o 'e' minúsculo é a constante e (2.71828), por isso isto é um produto; um expoente escreve-se com 'E'"
PLAIN_E = "o 'e' minusculo e a constante e (2.71828), por isso isto e um produto; um expoente escreve-se com 'E'"
# (environment, whether its character set is UTF-8)
LOCALES = {
    "C.UTF-8": ({"LC_ALL": "C.UTF-8"}, True),
    "pt_PT.UTF-8": ({"LC_ALL": None, "LANG": "pt_PT.UTF-8"}, True),
    "LC_CTYPE pt_PT.UTF-8": ({"LC_ALL": None, "LANG": None, "LC_CTYPE": "pt_PT.UTF-8"}, True),
    "pt_PT (ISO-8859-1)": ({"LC_ALL": "pt_PT"}, False),
    "C": ({"LC_ALL": "C"}, False),
    "none": ({"LC_ALL": None, "LANG": None, "LC_CTYPE": None}, False),
    "a locale not installed": ({"LC_ALL": "xx_YY.UTF-8"}, False),
}


@pytest.mark.parametrize("name", sorted(LOCALES))
def test_notes_at_the_screen(name):
    env, utf8 = LOCALES[name]
    with Terminal(PT, ["-w"], rows=24, columns=80, env=env) as terminal:
        terminal.wait_for(PROMPTS[PT])
        terminal.type("1.5e3\r")
        terminal.wait_for(PAUSES[PT])
        terminal.settle(0.1)
        shown = terminal.everything()
        assert shown[:4] == [PROMPTS[PT], "1.5e3", "=12.2323", ""]
        assert [" ".join(rows) for rows in notes_on_screen(shown, PT, PAUSES[PT])] == [
            "Coluna 4: " + (CONSTANT_E if utf8 else PLAIN_E)]
        assert any(row == PAUSES[PT] for row in shown)
        terminal.type("\r")
        terminal.wait_for(PROMPTS[PT])
        terminal.type("\x04")
        assert terminal.wait_exit() == 0
        if not utf8:
            assert max(terminal.raw) < 0x80  # nothing a terminal of another character set would garble


@pytest.mark.parametrize("name", sorted(LOCALES))
def test_help_and_messages(name):
    env, utf8 = LOCALES[name]
    run = piped(PT, [], "--help", env=env)
    assert run.stdout.decode().startswith("Utilização: tolvanex-pt [OPÇÃO]..." if utf8 else
                                          "Utilizacao: tolvanex-pt [OPCAO]...")
    bad = piped(PT, [], "--digits=40", env=env)
    assert bad.stderr.decode() == ("tolvanex-pt: --digits aceita um número inteiro de 1 a 17, não '40'; "
                                   "experimente 'tolvanex-pt --help'\n").replace(
        "ú", "ú" if utf8 else "u").replace("ã", "ã" if utf8 else "a")
    # The calculator's own words, the same in every locale.
    out = piped(PT, ["2+2"], env=env).stdout.decode()
    assert out == PROMPTS[PT] + "\n=4\n\n" + PAUSES[PT] + "\n" + PROMPTS[PT] + "\n"


def test_english_is_the_same_everywhere():
    said = {name: piped(EN, ["1.5e3"], "-w", env=env).stdout for name, (env, _) in LOCALES.items()}
    assert len(set(said.values())) == 1

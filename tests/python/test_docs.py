"""What help(tolvanex) and an editor show: docstrings whose examples hold,
signatures, stubs and py.typed."""

import ast
import doctest
import inspect
import pathlib
import pydoc

import pytest

import tolvanex

PUBLIC = ["eval", "rewrite", "notes", "eval_many", "format", "Session", "Note"]
PACKAGE = pathlib.Path(tolvanex.__file__).parent


def test_version():
    assert tolvanex.__version__ == "1.3" or tolvanex.__version__.startswith("1.3.")
    assert sorted(tolvanex.__all__) == sorted(PUBLIC + ["__version__"])


@pytest.mark.parametrize("name", ["tolvanex"] + PUBLIC + ["Session.eval", "Session.rewrite", "Session.notes"])
def test_examples_in_the_docstrings(name):
    target = tolvanex
    for part in name.split(".")[1 if name == "tolvanex" else 0:]:
        target = getattr(target, part) if part != "tolvanex" else target
    assert target.__doc__ and len(target.__doc__) > 40
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner()
    for test in finder.find(target, name, globs={"tolvanex": tolvanex}):
        runner.run(test)
    assert runner.failures == 0


@pytest.mark.parametrize("function, parameters", [
    (tolvanex.eval, "(line, prev=0.0)"),
    (tolvanex.rewrite, "(line, prev=0.0)"),
    (tolvanex.notes, "(line, prev=0.0, language='en')"),
    (tolvanex.eval_many, "(lines, prev=0.0)"),
    (tolvanex.format, "(value, digits=None)"),
    (tolvanex.Session, "(res=0.0, language='en')"),
    (tolvanex.Session.eval, "(self, /, line)"),
])
def test_signatures(function, parameters):
    assert str(inspect.signature(function)) == parameters


def test_help_reads_well():
    text = pydoc.render_doc(tolvanex, renderer=pydoc.plaintext)
    for name in PUBLIC:
        assert name in text
    assert "eval_many(lines, prev=0.0)" in text
    assert "df[\"value\"] = tolvanex.eval_many(df[\"formula\"])" in text


def stub_parameters(function):
    """A stub's parameters as inspect.signature writes them: names and defaults."""
    arguments = function.args
    defaults = [None] * (len(arguments.args) - len(arguments.defaults)) + arguments.defaults
    return [name.arg if default is None else f"{name.arg}={ast.literal_eval(default)!r}"
            for name, default in zip(arguments.args, defaults)]


def test_stubs_are_shipped_and_say_what_the_module_takes():
    assert (PACKAGE / "py.typed").is_file()
    stub = ast.parse((PACKAGE / "_tolvanex.pyi").read_text())
    functions = {node.name: node for node in stub.body if isinstance(node, ast.FunctionDef)}
    classes = {node.name: node for node in stub.body if isinstance(node, ast.ClassDef)}
    assert set(functions) | set(classes) == set(PUBLIC)
    for name, function in functions.items():
        runtime = inspect.signature(getattr(tolvanex, name))
        assert stub_parameters(function) == [str(p) for p in runtime.parameters.values()], name
    session = {node.name: node for node in classes["Session"].body if isinstance(node, ast.FunctionDef)}
    runtime = inspect.signature(tolvanex.Session)
    assert stub_parameters(session["__init__"]) == ["self"] + [str(p) for p in runtime.parameters.values()]
    for method in ("eval", "rewrite", "notes"):
        runtime = inspect.signature(getattr(tolvanex.Session, method))
        assert stub_parameters(session[method]) == [str(p) for p in runtime.parameters.values()], method
    note = {node.name for node in classes["Note"].body if isinstance(node, ast.FunctionDef)}
    assert note == set(tolvanex.Note.__match_args__)


def test_readme_examples():
    readme = (pathlib.Path(__file__).parents[2] / "README.md").read_text()
    section = readme.split("## Use it from Python\n", 1)[1].split("\n## ", 1)[0]
    test = doctest.DocTestParser().get_doctest(section, {}, "README: Use it from Python", "README.md", 0)
    assert len(test.examples) >= 8
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.failures == 0

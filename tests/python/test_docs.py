"""What help(tolvanex) and an editor show: docstrings whose examples hold,
signatures, stubs and py.typed."""

import ast
import doctest
import inspect
import pathlib
import pydoc

import pytest

import tolvanex

PUBLIC = ["eval", "rewrite", "notes", "eval_many", "eval_array", "notes_many", "format", "Session", "Note"]
# Their examples need numpy and pandas.
NEEDS = {"eval_array": ["numpy", "pandas"]}
PACKAGE = pathlib.Path(tolvanex.__file__).parent


def test_version():
    assert tolvanex.__version__ == "1.4" or tolvanex.__version__.startswith("1.4.")
    assert sorted(tolvanex.__all__) == sorted(PUBLIC + ["__version__"])


@pytest.mark.parametrize("name", ["tolvanex"] + PUBLIC + ["Session.eval", "Session.rewrite", "Session.notes"])
def test_examples_in_the_docstrings(name):
    target = tolvanex
    for part in name.split(".")[1 if name == "tolvanex" else 0:]:
        target = getattr(target, part) if part != "tolvanex" else target
    assert target.__doc__ and len(target.__doc__) > 40
    for module in NEEDS.get(name, []):
        pytest.importorskip(module)
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner()
    for test in finder.find(target, name, globs={"tolvanex": tolvanex}):
        runner.run(test)
    assert runner.failures == 0


@pytest.mark.parametrize("function, parameters", [
    (tolvanex.eval, "(line, prev=0.0)"),
    (tolvanex.rewrite, "(line, prev=0.0)"),
    (tolvanex.notes, "(line, prev=0.0, language='en')"),
    (tolvanex.eval_many, "(lines, prev=0.0, *, chain=True, missing='raise')"),
    (tolvanex.eval_array, "(lines, prev=0.0, *, chain=True, missing='raise')"),
    (tolvanex.notes_many, "(lines, prev=0.0, *, chain=True, missing='raise', language='en')"),
    (tolvanex.format, "(value, digits=None)"),
    (tolvanex.Session, "(res=0.0, language='en')"),
    (tolvanex.Session.eval, "(self, /, line)"),
])
def test_signatures(function, parameters):
    signature = inspect.signature(function)
    plain = [parameter.replace(annotation=parameter.empty) for parameter in signature.parameters.values()]
    assert str(signature.replace(parameters=plain, return_annotation=signature.empty)) == parameters


def runtime_parameters(function):
    """The parameters of `function` as written, without annotations, with a * before keyword-only ones."""
    written = []
    for parameter in inspect.signature(function).parameters.values():
        if parameter.kind is parameter.KEYWORD_ONLY and "*" not in written:
            written.append("*")
        written.append(str(parameter.replace(annotation=parameter.empty)))
    return written


def test_help_reads_well():
    text = pydoc.render_doc(tolvanex, renderer=pydoc.plaintext)
    for name in PUBLIC:
        assert name in text
    assert "eval_many(lines, prev=0.0, *, chain=True, missing='raise')" in text
    assert "df[\"value\"] = tolvanex.eval_array(df[\"formula\"], chain=False)" in text
    assert "python3 -m tolvanex" in text
    for field in tolvanex.Note._fields:
        assert getattr(tolvanex.Note, field).__doc__ in pydoc.render_doc(tolvanex.Note, renderer=pydoc.plaintext)


def stub_parameters(function):
    """A stub's parameters as inspect.signature writes them: names, defaults and a * before keyword-only ones."""
    arguments = function.args
    defaults = [None] * (len(arguments.args) - len(arguments.defaults)) + arguments.defaults
    written = [name.arg if default is None else f"{name.arg}={ast.literal_eval(default)!r}"
               for name, default in zip(arguments.args, defaults)]
    if arguments.kwonlyargs:
        written.append("*")
        written += [name.arg if default is None else f"{name.arg}={ast.literal_eval(default)!r}"
                    for name, default in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    return written


def test_stubs_are_shipped_and_say_what_the_module_takes():
    assert (PACKAGE / "py.typed").is_file()
    stub = ast.parse((PACKAGE / "_tolvanex.pyi").read_text())
    functions = {node.name: node for node in stub.body if isinstance(node, ast.FunctionDef)}
    classes = {node.name: node for node in stub.body if isinstance(node, ast.ClassDef)}
    package = ast.parse((PACKAGE / "__init__.py").read_text())
    written_here = {node.name for node in package.body if isinstance(node, ast.FunctionDef)}
    assert (set(functions) | set(classes) | written_here) - {"_pandas_series"} == set(PUBLIC) | {
        "_eval_doubles", "_notes_many"}
    for name, function in functions.items():
        assert stub_parameters(function) == runtime_parameters(getattr(tolvanex._tolvanex, name)), name
    session = {node.name: node for node in classes["Session"].body if isinstance(node, ast.FunctionDef)}
    assert stub_parameters(session["__init__"]) == ["self"] + runtime_parameters(tolvanex.Session)
    for method in ("eval", "rewrite", "notes"):
        assert stub_parameters(session[method]) == runtime_parameters(getattr(tolvanex.Session, method)), method
    fields = [node.target.id for node in classes["Note"].body if isinstance(node, ast.AnnAssign)]
    assert tuple(fields) == tolvanex.Note._fields


def test_readme_examples():
    readme = (pathlib.Path(__file__).parents[2] / "README.md").read_text()
    section = readme.split("## Use it from Python\n", 1)[1].split("\n## ", 1)[0]
    test = doctest.DocTestParser().get_doctest(section, {}, "README: Use it from Python", "README.md", 0)
    assert len(test.examples) >= 8
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.failures == 0

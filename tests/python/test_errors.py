"""What each function does with bad arguments."""

import pytest

import tolvanex

NOT_STR = [b"1+1", bytearray(b"1"), None, 12, 1.5, ["1"]]


def line_calls():
    session = tolvanex.Session()
    return {
        "eval": tolvanex.eval,
        "rewrite": tolvanex.rewrite,
        "notes": tolvanex.notes,
        "Session.eval": session.eval,
        "Session.rewrite": session.rewrite,
        "Session.notes": session.notes,
        "eval_many": lambda line: tolvanex.eval_many([line]),
    }


@pytest.mark.parametrize("name", line_calls())
@pytest.mark.parametrize("line", NOT_STR, ids=repr)
def test_a_line_that_is_no_str(name, line):
    with pytest.raises(TypeError, match=r"str.* (bytes|bytearray|NoneType|int|float|list)") as raised:
        line_calls()[name](line)
    assert name.split(".")[-1] in str(raised.value)
    if isinstance(line, (bytes, bytearray)) and name != "eval_many":
        assert "decode it first" in str(raised.value)


@pytest.mark.parametrize("lines", ["2+3", b"2+3", 5, None])
def test_eval_many_of_no_iterable_of_lines(lines):
    with pytest.raises(TypeError):
        tolvanex.eval_many(lines)


def test_the_failing_item_is_named():
    with pytest.raises(TypeError, match=r"item 2 is NoneType"):
        tolvanex.eval_many(["1", "2", None])


@pytest.mark.parametrize("call", [
    lambda: tolvanex.notes("1", language="fr"),
    lambda: tolvanex.notes("1", language="EN"),
    lambda: tolvanex.notes("1", 0.0, "pt-PT"),
    lambda: tolvanex.Session(language="de"),
])
def test_unknown_language(call):
    with pytest.raises(ValueError, match="unknown language.*'en'.*'pt'"):
        call()


@pytest.mark.parametrize("call", [
    lambda: tolvanex.notes("1", language=None),
    lambda: tolvanex.notes("1", language=b"en"),
    lambda: tolvanex.Session(language=1),
])
def test_language_that_is_no_str(call):
    with pytest.raises(TypeError, match="'language' must be str"):
        call()


@pytest.mark.parametrize("call", [
    lambda: tolvanex.eval("1", prev="2"),
    lambda: tolvanex.eval("1", None),
    lambda: tolvanex.rewrite("1", prev=[2]),
    lambda: tolvanex.notes("1", prev="0"),
    lambda: tolvanex.eval_many(["1"], prev="0"),
    lambda: tolvanex.Session(res="0"),
])
def test_prev_that_is_no_number(call):
    with pytest.raises(TypeError, match="must be a real number"):
        call()


def test_res_of_a_session():
    session = tolvanex.Session()
    with pytest.raises(TypeError, match="real number"):
        session.res = "5"
    with pytest.raises(TypeError, match="cannot be deleted"):
        del session.res
    with pytest.raises(AttributeError):
        session.language = "pt"
    session.res = 5  # an int, or anything with __float__, is a number
    assert session.res == 5.0 and isinstance(session.res, float)


@pytest.mark.parametrize("call, message", [
    (lambda: tolvanex.eval(), r"eval\(\) missing required argument 'line'"),
    (lambda: tolvanex.eval("1", 2, 3), r"eval\(\) takes at most 2 arguments \(3 given\)"),
    (lambda: tolvanex.eval("1", base=2), r"eval\(\) got an unexpected keyword argument 'base'"),
    (lambda: tolvanex.eval("1", line="2"), r"eval\(\) got multiple values for argument 'line'"),
    (lambda: tolvanex.notes("1", 0, "en", 4), r"notes\(\) takes at most 3 arguments"),
    (lambda: tolvanex.format(), r"format\(\) missing required argument 'value'"),
    (lambda: tolvanex.eval_many(), r"eval_many\(\) missing required argument 'lines'"),
    (lambda: tolvanex.Session().eval(), r"Session.eval\(\) missing required argument 'line'"),
    (lambda: tolvanex.Session().notes("1", "pt"), r"Session.notes\(\) takes at most 1 argument \(2 given\)"),
    (lambda: tolvanex.Session(0, "en", 1), r"Session"),
])
def test_arguments_as_python_checks_them(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_keywords_name_the_arguments():
    assert tolvanex.eval(line="res", prev=2) == 2.0
    assert tolvanex.rewrite(prev=2, line="res") == (2.0, "res+(0)")
    assert tolvanex.notes(line="3,5", language="pt", prev=1)[0].message == "'3,5' lido como 3; ',5' ignorado"
    assert tolvanex.eval_many(lines=["res"], prev=3) == [3.0]
    assert tolvanex.format(value=0.5, digits=3) == "0.5"
    assert tolvanex.Session(language="pt", res=1).eval(line="res") == 1.0


def test_a_surrogate_that_escapes_no_byte():
    with pytest.raises(UnicodeEncodeError):
        tolvanex.eval("\ud800")
    with pytest.raises(ValueError):  # UnicodeEncodeError is one
        tolvanex.eval_many(["1", "\ud800"])

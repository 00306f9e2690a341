"""tolvanex.format: the programs' number forms."""

import math
import random
import struct

import pytest

import tolvanex


@pytest.mark.parametrize("value, digits, expected", [
    (0.1, None, "0.1"),
    (0.1 + 0.2, None, "0.30000000000000004"),
    (100.0, None, "100"),
    (1e16, None, "10000000000000000"),
    (1e17, None, "1E+17"),
    (1e20, None, "1E+20"),
    (16.5, None, "16.5"),
    (-0.0, None, "-0"),
    (5e-324, None, "5E-324"),
    (math.inf, None, "INF"),
    (-math.inf, None, "-INF"),
    (math.nan, None, "NAN"),
    (-math.nan, None, "-NAN"),
    (-math.nan, 6, "-NAN"),
    (2, None, "2"),
    (1 / 3, 6, "0.333333"),
    (123456789.0, 6, "1.23457E+08"),
    (0.0001, 6, "0.0001"),
    (0.00001, 6, "1E-05"),
    (1 / 3, 1, "0.3"),
    (1 / 3, 17, "0.33333333333333331"),
])
def test_forms(value, digits, expected):
    assert tolvanex.format(value, digits) == expected
    assert tolvanex.format(value, digits=digits) == expected


def random_doubles(count):
    rng = random.Random(2512)
    values = [struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0] for _ in range(count)]
    values += [rng.uniform(-1e6, 1e6) for _ in range(count)] + [float(rng.randint(-10**6, 10**6)) for _ in range(99)]
    return [v for v in values if math.isfinite(v)]


def test_digits_as_printf_g():
    for value in random_doubles(300):
        for digits in range(1, 18):
            assert tolvanex.format(value, digits) == "%.*G" % (digits, value), (value, digits)
        assert tolvanex.format(value, 6) == "%G" % value


def significant(text):
    """The significant digits of a number's text, whatever its layout."""
    mantissa = text.lower().lstrip("-").split("e")[0].replace(".", "")
    return mantissa.strip("0")


def test_fewest_digits_that_read_back():
    for value in random_doubles(2000):
        text = tolvanex.format(value)
        assert float(text) == value, text
        assert significant(text) == significant(repr(value)), (text, repr(value))
        assert ("E" in text) == ("E" in "%.17G" % value), text  # laid out as %.17G lays it out


@pytest.mark.parametrize("digits", [0, 18, -1, 1000])
def test_digits_out_of_range(digits):
    with pytest.raises(ValueError, match="from 1 to 17"):
        tolvanex.format(1.5, digits)


@pytest.mark.parametrize("digits", [1.5, "6", b"6"])
def test_digits_of_another_type(digits):
    with pytest.raises(TypeError, match="int or None"):
        tolvanex.format(1.5, digits)


@pytest.mark.parametrize("value", ["1.5", None, b"1", [1]])
def test_values_that_are_no_number(value):
    with pytest.raises(TypeError, match="real number"):
        tolvanex.format(value)

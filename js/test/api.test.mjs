// The package's interface: res carried, sessions, columns in a string's code
// units, escaped bytes, the no-value flag, and what each function does with
// bad arguments.
import assert from "node:assert/strict";
import { test } from "node:test";

import { batch, tolvanex } from "./helpers.mjs";

const { evaluate, evaluateMany, format, notes, rewrite, Session, version } = tolvanex;

test("res carried: evaluate's prev, evaluateMany's chain and prev, a Session", () => {
    assert.equal(evaluate("res*2", 5), 10);
    assert.equal(evaluate("res"), 0);
    assert.deepEqual([...evaluateMany(["2(1+2)^2", "res/4", "res-1"])], [18, 4.5, 3.5]);
    assert.deepEqual([...evaluateMany(["2", "res+1", "res+1"], { chain: false, prev: 10 })], [2, 11, 11]);
    assert.deepEqual([...evaluateMany(["res+1", "res+1"], { prev: 10 })], [11, 12]);
    assert.deepEqual([...evaluateMany([])], []);
    // Any iterable, in blocks: more lines than one block holds, res chained across them.
    const steps = (i) => (i * 7919) % 1000;
    const many = evaluateMany((function* () {
        for (let i = 0; i < 100_000; ++i) yield `res+${steps(i)}`;
    })());
    assert.equal(many.length, 100_000);
    let sum = 0;
    for (let i = 0; i < many.length; ++i) {
        sum += steps(i);
        if (many[i] !== sum) assert.fail(`line ${i}: ${many[i]}, not ${sum}`);
    }
    const s = new Session();
    assert.deepEqual([s.evaluate("2x3"), s.evaluate("res+1"), s.res], [6, 7, 7]);
    assert.deepEqual(s.rewrite("res(2)"), { value: 14, text: "res*(2)+(0)" });
    s.res = 1;
    assert.equal(s.notes("3,5+res")[0].value, 3);
    assert.equal(s.res, 1, "notes leave res as it was");
    assert.equal(new Session(2, "pt").notes("3,5")[0].message, "'3,5' lido como 3; ',5' ignorado");
});

test("the version is the programs'", () => {
    const printed = batch(["--version"]).stdout.toString().split("\n")[0];
    assert.equal(printed, `tolvanex-batch (Tolvanex) ${version}`);
});

test("columns count the string's code units; escaped bytes read as bytes", () => {
    // é is two bytes, 😀 four bytes and two code units, U+DCFF the byte 0xFF.
    const line = "é😀+3,5*\udcff1+e";
    const got = notes(line);
    assert.deepEqual(
        got.map((n) => [n.kind, n.column, n.endColumn, line.slice(n.column - 1, n.endColumn - 1), n.text]),
        [
            ["not_a_number", 1, 4, "é😀", "é😀"],
            ["partly_read", 5, 8, "3,5", "3,5"],
            ["not_a_number", 9, 11, "\udcff1", "\udcff1"],
        ],
    );
    assert.equal(got[2].message, "'\\xff1' is not a number: read as 0");
    assert.equal(rewrite("\udcc3\udca9").text, "é+(0)", "escaped bytes that make UTF-8 come back as the character");
    assert.deepEqual(notes("1\u00002").map((n) => [n.kind, n.column, n.text]), [["nul_ends_line", 2, "\u00002"]]);
});

test("the no-value flag: set where the line has no value", () => {
    for (const [line, kind, noValue] of [
        ["((2", "no_partner", true],
        [")2", "never_resolved", true],
        ["lb(2", "name_never_ends", true],
        ["3,5", "partly_read", false],
        ["2e2", "constant_e", false],
    ]) {
        const n = notes(line).find((x) => x.kind === kind);
        assert.ok(n, `${line}: a ${kind} note`);
        assert.equal(n.noValue, noValue, line);
        if (noValue) assert.ok(Number.isNaN(evaluate(line)));
    }
});

test("format: the batch's form, %G and each precision", () => {
    assert.deepEqual(
        [format(0.1 + 0.2), format(0.1 + 0.2, 6), format(1e6, 6), format(100000, 6), format(14), format(0.5, null)],
        ["0.30000000000000004", "0.3", "1E+06", "100000", "14", "0.5"],
    );
    assert.equal(format(Math.PI, 17), "3.1415926535897931");
    assert.equal(format(Math.PI, 1), "3");
});

test("bad arguments: a TypeError or RangeError that names the argument", () => {
    const cases = [
        [() => evaluate(2), TypeError, /evaluate\(\): line must be a string, not number/],
        [() => evaluate(), TypeError, /line must be a string, not undefined/],
        [() => evaluate("1", "2"), TypeError, /evaluate\(\): prev must be a number, not string/],
        [() => evaluate("1", null), TypeError, /prev must be a number, not null/],
        [() => evaluate("\ud800"), RangeError, /line holds a lone surrogate, U\+D800 at 0/],
        [() => rewrite(["1"]), TypeError, /rewrite\(\): line must be a string, not an array/],
        [() => notes("1", 0, "de"), RangeError, /notes\(\): language must be "en" or "pt", not "de"/],
        [() => notes("1", 0, 1), TypeError, /notes\(\): language must be a string, not number/],
        [() => notes(Buffer.from("1")), TypeError, /notes\(\): line must be a string, not object/],
        [() => evaluateMany("1+1"), TypeError, /evaluateMany\(\): lines must be an iterable of strings, not one string/],
        [() => evaluateMany(5), TypeError, /evaluateMany\(\): lines must be an iterable of strings, not number/],
        [() => evaluateMany(["1", 2]), TypeError, /evaluateMany\(\): lines\[1\] must be a string, not number/],
        [() => evaluateMany(["1", "\udbff"]), RangeError, /evaluateMany\(\): lines\[1\] holds a lone surrogate/],
        [() => evaluateMany(["1"], { chain: 1 }), TypeError, /options\.chain must be a boolean, not number/],
        [() => evaluateMany(["1"], { prev: "0" }), TypeError, /options\.prev must be a number, not string/],
        [() => evaluateMany(["1"], "chain"), TypeError, /options must be an object, not string/],
        [() => format("1"), TypeError, /format\(\): value must be a number, not string/],
        [() => format(1, "6"), TypeError, /format\(\): digits must be a number or null, not string/],
        [() => format(1, 0), RangeError, /digits must be an integer from 1 to 17, or null, not 0/],
        [() => format(1, 18), RangeError, /not 18/],
        [() => format(1, 2.5), RangeError, /not 2.5/],
        [() => new Session("0"), TypeError, /Session\(\): res must be a number, not string/],
        [() => new Session(0, "fr"), RangeError, /Session\(\): language must be "en" or "pt"/],
        [() => { new Session().res = "1"; }, TypeError, /Session.res: res must be a number, not string/],
        [() => new Session().evaluate(1), TypeError, /Session.evaluate\(\): line must be a string/],
    ];
    for (const [call, type, message] of cases) assert.throws(call, (e) => e instanceof type && message.test(e.message));
    // After a refused line the next evaluates as ever, with res as it was.
    const s = new Session(3);
    assert.throws(() => s.evaluate("\udbff"), RangeError);
    assert.equal(s.evaluate("res+1"), 4);
});

test("any line length: far past the consoles' limit", () => {
    const deep = "(".repeat(100_000) + "1" + ")".repeat(100_000);
    assert.equal(evaluate(deep), 1);
    assert.equal(evaluate("1+".repeat(200_000) + "1"), 200_001);
    assert.equal(rewrite("2".repeat(5000)).text.length, 5004);
});

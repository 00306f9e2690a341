// Numbers read and written as the native programs read and write them: the
// WebAssembly build reads with fast_float and writes with fmt, the native one
// with the standard library's from_chars and to_chars.
import assert from "node:assert/strict";
import { test } from "node:test";

import { batch, outputLines, random, tolvanex } from "./helpers.mjs";

const { evaluate, format } = tolvanex;

// Decimal texts of random doubles of every size, subnormal ones included, in
// the language's notation, with up to 40 digits and near the halfway points
// where reading must round exactly.
function numberTexts() {
    const next = random(7);
    const bits = new DataView(new ArrayBuffer(8));
    const texts = [];
    for (let i = 0; i < 20_000; ++i) {
        bits.setUint32(0, Math.floor(next() * 0x7ff00000), false);
        bits.setUint32(4, Math.floor(next() * 0x100000000), false);
        const value = bits.getFloat64(0, false);
        const digits = 1 + Math.floor(next() * 17);
        texts.push(value.toExponential(digits - 1).replace("e+", "E").replace("e-", "E-"));
        texts.push(value.toPrecision(Math.min(100, 17 + Math.floor(next() * 24))).replace(/e\+?/, "E"));
    }
    texts.push("2.4703282292062327E-324", "2.4703282292062328E-324", "4.9406564584124654E-324");
    texts.push("1.7976931348623157E308", "1.7976931348623158E308", "1.797693134862315807E308", "9007199254740993");
    texts.push("0.30000000000000004", "1E23", "8.98846567431158E307", "2.2250738585072011E-308");
    return texts;
}

test("numbers read and printed in every format as by tolvanex-batch --digits", () => {
    const texts = numberTexts();
    const input = texts.join("\n") + "\n";
    const values = texts.map((t) => evaluate(t));
    for (const digits of [0, ...Array.from({ length: 17 }, (_, k) => k + 1)]) {
        const expected = outputLines(batch(digits === 0 ? [] : [`--digits=${digits}`], input).stdout);
        assert.equal(expected.length, texts.length);
        for (let i = 0; i < texts.length; ++i) {
            const got = format(values[i], digits === 0 ? null : digits);
            if (got !== expected[i].toString("latin1")) {
                assert.fail(`${texts[i]} with ${digits} digits: ${got}, the batch ${expected[i].toString("latin1")}`);
            }
        }
    }
});

test("the sign of a not-a-number and of zero is kept", () => {
    const lines = ["0/0", "_(0/0)", "(0/0)*_1", "_0", "0*_1", "1/_0", "_1^0.5", "(_1)^0.5", "((2", "_((2", "(0/0)+1E999"];
    const expected = outputLines(batch([], lines.join("\n") + "\n").stdout).map((b) => b.toString("latin1"));
    assert.deepEqual(lines.map((l) => format(evaluate(l))), expected);
    assert.ok(expected.includes("-NAN") && expected.includes("NAN"), "both signs of NAN are among them");
});

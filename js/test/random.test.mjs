// 100,000 random lines of the language and around it, as tolvanex-batch
// reads them from a file: values, rewritten texts and notes.
import { test } from "node:test";

import { compareWithBatch } from "./compare.mjs";
import { bytesOf, random } from "./helpers.mjs";

// Pieces that lines are made of: numbers in every form, operators, all the
// brackets, names, keywords, the quirks (a comma, a lower-case e, "=",
// blanks) and characters beyond ASCII, astral ones and escaped bytes too.
const pieces = [
    "0", "1", "2", "3", "7", "12", "0.5", ".5", "12.", "3.25", "1E5", "1E-5", "2.5E300", "1E999", "1E-400",
    "123456789012345678", "0.1", "+", "-", "*", "/", "^", "^-", "x", "_", "_2", "(", ")", "[", "]", "{", "}",
    "pi", "e", "res", "sin", "cos", "lb", "abc", "b", ",", ",5", "=", " ", "\t", "é", "€", "😀", "\udc80",
    "\udcff", "\u0000", "E", "1e2", "res^2", "2^0.5", "_1^0.5", "0/0", "1/0", "(2)(3)", "2pi", "pie(2)",
];

function randomLine(next) {
    const count = next() < 0.02 ? 40 + Math.floor(next() * 400) : Math.floor(next() * 14);
    let line = "";
    for (let i = 0; i < count; ++i) line += pieces[Math.floor(next() * pieces.length)];
    return line;
}

test("100,000 random lines: values, rewritten texts and notes as tolvanex-batch gives them", () => {
    const next = random(20261221);
    const lines = Array.from({ length: 100_000 }, () => randomLine(next));
    const input = Buffer.concat(lines.flatMap((line) => [bytesOf(line), Buffer.from("\n")]));
    compareWithBatch(lines, input, "random lines");
});

// Holds the package to tolvanex-batch on a list of lines: values and
// rewritten texts against -t, res carried from line to line as the batch
// carries it, evaluateMany against the batch's plain results, and every
// note against -w.
import assert from "node:assert/strict";

import { batch, bytesOf, kMaxLine, outputLines, tolvanex, warnings } from "./helpers.mjs";

const { evaluate, evaluateMany, format, notes, rewrite } = tolvanex;

// The column that tolvanex-batch -w gives, in characters as typed from 1, of
// the unit column `column` of `line`: a pair of surrogates is one character,
// and so is a lone one (a byte that is not UTF-8, as the package reads it).
function typedColumn(line, column) {
    return [...line.slice(0, column - 1)].length + 1;
}

// `lines` are strings; `input` the bytes the batch reads, the lines with
// their endings. Lines the batch refuses (longer than it takes) are left out
// here too, and keep res as it was.
export function compareWithBatch(lines, input, where) {
    const accepted = lines.filter((line) => bytesOf(line).length <= kMaxLine);
    const shown = batch(["-t"], input);
    const plain = batch([], input);
    const warned = batch(["-w"], input);
    const shownLines = outputLines(shown.stdout);
    const plainLines = outputLines(plain.stdout);
    assert.equal(shownLines.length, accepted.length, `${where}: the batch gave a result for each line it took`);
    assert.equal(plainLines.length, accepted.length);

    const values = evaluateMany(accepted);
    assert.ok(values instanceof Float64Array);
    const told = warnings(warned.stderr.length > 0 ? filterRefusals(warned.stderr) : warned.stderr);
    let prev = 0;
    let number = 0; // the batch's line number
    let k = 0;
    for (const line of lines) {
        ++number;
        if (bytesOf(line).length > kMaxLine) continue;
        const at = `${where}, line ${number} ${JSON.stringify(line.slice(0, 80))}`;
        const tab = shownLines[k].indexOf(0x09);
        const expectedValue = shownLines[k].subarray(0, tab).toString("latin1");
        const expectedText = shownLines[k].subarray(tab + 1);
        const { value, text } = rewrite(line, prev);
        const check = (got, expected, what) => assert.equal(got, expected, `${at}: ${what}`);
        check(format(value), expectedValue, "rewrite()'s value");
        assert.ok(bytesOf(text).equals(expectedText), `${at}: the rewritten text ${JSON.stringify(text)}`);
        check(format(evaluate(line, prev)), expectedValue, "evaluate()");
        check(format(values[k]), plainLines[k].toString("latin1"), "evaluateMany()");
        const expectedNotes = told.get(number) ?? [];
        const got = notes(line, prev);
        assert.deepEqual(
            got.map((n) => typedColumn(line, n.column)),
            expectedNotes.map((n) => n.column),
            `${at}: the notes' columns`,
        );
        for (const n of got) {
            check(bytesOf(n.message).toString("latin1"), expectedNotes.shift().message.toString("latin1"), "a note");
        }
        prev = value;
        ++k;
    }
}

// -w's stderr without the batch's refusals of long lines.
function filterRefusals(stderr) {
    const kept = outputLines(stderr).filter((l) => !l.toString("latin1").startsWith("tolvanex-batch: "));
    return Buffer.concat(kept.map((l) => Buffer.concat([l, Buffer.from("\n")])));
}

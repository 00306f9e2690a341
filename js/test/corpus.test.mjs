// Every file of the fuzz corpus, line by line, as tolvanex-batch reads it.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { compareWithBatch } from "./compare.mjs";
import { corpusDir, linesOf, readBytes, stringOf } from "./helpers.mjs";

const files = readdirSync(corpusDir).sort();

test("the corpus is there", (t) => {
    if (files.length < 100) throw new Error(`only ${files.length} corpus files in ${corpusDir}`);
});

for (const name of files) {
    test(`corpus ${name}: values, rewritten texts and notes as tolvanex-batch gives them`, () => {
        const input = readBytes(join(corpusDir, name));
        compareWithBatch(linesOf(input).map(stringOf), input, name);
    });
}

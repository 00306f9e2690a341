// Times the npm package (the WebAssembly build) beside the native
// tolvanex-batch on the same 100,000 lines of numbers, + - * / and round
// brackets (bench/compare.py's kind), each in turn, several rounds, and
// prints the medians: evaluateMany over the lines in an array, the same with
// the file read and split first, and the batch on the file (its start-up
// included), with the ratios; then one evaluate() call on each typical line.
//   node bench/js_bench.mjs [--build build-release] [--package build-wasm/package] [--rounds 7]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

const { values: options } = parseArgs({
    options: {
        build: { type: "string", default: "build-release" },
        package: { type: "string", default: "build-wasm/package" },
        rounds: { type: "string", default: "7" },
    },
});
const { evaluate, evaluateMany, format } = await import(pathToFileURL(resolve(options.package, "index.js")).href);
const batchProgram = resolve(options.build, "tolvanex-batch");
const rounds = Number(options.rounds);

// The same kind of lines as bench/compare.py, from a seeded generator.
let seed = 20261220;
const next = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const integer = (low, high) => low + Math.floor(next() * (high - low + 1));
const number = () => (next() < 0.6 ? `${integer(1, 999)}` : `${integer(1, 999)}.${String(integer(1, 999)).padStart(3, "0")}`);
function expression(depth = 0) {
    if (depth > 3 || next() < 0.3) return number();
    const left = expression(depth + 1);
    const op = "+-*/"[integer(0, 3)];
    const right = op === "/" ? number() : expression(depth + 1);
    const text = `${left}${op}${right}`;
    return next() < 0.4 ? `(${text})` : text;
}
const lines = Array.from({ length: 100_000 }, () => expression());
const work = mkdtempSync(join(tmpdir(), "tolvanex-bench-"));
const file = join(work, "lines.txt");
writeFileSync(file, lines.join("\n") + "\n");

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const clock = () => Number(process.hrtime.bigint()) / 1e6; // ms
const measures = {
    "evaluateMany(array)": () => evaluateMany(lines),
    "evaluateMany(file read and split)": () => {
        const text = readFileSync(file, "utf8");
        return evaluateMany(text.slice(0, -1).split("\n"));
    },
    "tolvanex-batch FILE": () => {
        const run = spawnSync(batchProgram, [file], { maxBuffer: 1 << 28, timeout: 60_000, killSignal: "SIGKILL" });
        if (run.status !== 0) throw new Error(`tolvanex-batch failed: ${run.stderr}`);
        return run.stdout;
    },
};
const times = Object.fromEntries(Object.keys(measures).map((name) => [name, []]));
let check = null;
for (let r = 0; r < rounds; ++r) {
    for (const [name, measure] of Object.entries(measures)) {
        const start = clock();
        const result = measure();
        times[name].push(clock() - start);
        if (name === "evaluateMany(array)") check = result;
        if (name === "tolvanex-batch FILE") {
            const printed = result.toString().split("\n");
            for (let i = 0; i < lines.length; i += 997) {
                if (format(check[i]) !== printed[i]) throw new Error(`line ${i + 1}: ${format(check[i])} against ${printed[i]}`);
            }
        }
    }
}
rmSync(work, { recursive: true, force: true });
const native = median(times["tolvanex-batch FILE"]);
console.log(`100,000 lines, median of ${rounds} rounds each, in turn:`);
for (const [name, list] of Object.entries(times)) {
    const m = median(list);
    console.log(`  ${name.padEnd(36)} ${m.toFixed(1).padStart(7)} ms  ${(m * 10).toFixed(0).padStart(5)} ns a line  ${(m / native).toFixed(2)} times the batch`);
}

const typical = ["12.5+7*3-4/2", "2(1+2)^2-res/4", "2*(1+2)^2-6/4", "[3.5+2(4-1)]^2/{7-res}", "sin(30)*2pi+rad(3)^_2",
    "((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4"];
console.log("evaluate(), one call (median of 7 timings of 200,000 calls):");
for (const line of typical) {
    const samples = [];
    for (let k = 0; k < 7; ++k) {
        const start = clock();
        let sum = 0;
        for (let i = 0; i < 200_000; ++i) sum += evaluate(line, 6);
        samples.push(((clock() - start) * 1e6) / 200_000);
        if (Number.isNaN(sum)) throw new Error("no value");
    }
    console.log(`  ${line.padEnd(42)} ${median(samples).toFixed(0).padStart(5)} ns`);
}

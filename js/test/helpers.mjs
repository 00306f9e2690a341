// What the package's tests share: the package as built, the native
// tolvanex-batch to hold it to, and lines as bytes, the way the batch reads
// them.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const packageDir = process.env.TOLVANEX_PACKAGE ?? join(here, "../../build-wasm/package");
export const batchProgram = process.env.TOLVANEX_BATCH ?? join(here, "../../build/tolvanex-batch");
export const corpusDir = join(here, "../../tests/fuzz/corpus");
export const tolvanex = await import(pathToFileURL(resolve(packageDir, "index.js")).href);
export const kMaxLine = 1999; // the longest line the batch takes

// Runs tolvanex-batch with `args` and `input` on standard input; its output
// as bytes. A run that outlives its time is killed.
export function batch(args, input = "") {
    const run = spawnSync(batchProgram, args, { input, timeout: 120_000, killSignal: "SIGKILL", maxBuffer: 1 << 30 });
    if (run.error) throw run.error;
    if (run.signal) throw new Error(`tolvanex-batch ${args.join(" ")}: ended by ${run.signal}`);
    return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// The bytes of a string as the package hands them over: UTF-8, with each
// lone surrogate from U+DC80 to U+DCFF the byte it escapes.
export function bytesOf(s) {
    const parts = [];
    for (const ch of s) {
        const c = ch.codePointAt(0);
        if (c >= 0xdc80 && c <= 0xdcff) parts.push(Buffer.from([c - 0xdc00]));
        else parts.push(Buffer.from(ch, "utf8"));
    }
    return Buffer.concat(parts);
}

// The string that stands for `bytes`: each well-formed UTF-8 character as
// itself, every other byte as the lone surrogate that escapes it.
const strict = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
export function stringOf(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; ) {
        let k = 1;
        for (; k <= 4 && i + k <= bytes.length; ++k) {
            let ch;
            try {
                ch = strict.decode(bytes.subarray(i, i + k));
            } catch {
                continue;
            }
            if ([...ch].length === 1) break;
        }
        if (k <= 4 && i + k <= bytes.length) {
            s += strict.decode(bytes.subarray(i, i + k));
            i += k;
        } else {
            s += String.fromCharCode(0xdc00 + bytes[i]);
            i += 1;
        }
    }
    return s;
}

// The lines of a file's bytes as tolvanex-batch reads them: LF or CR LF ends
// a line, and a final line ending ends the text.
export function linesOf(bytes) {
    const lines = [];
    let start = 0;
    while (start < bytes.length) {
        let lf = bytes.indexOf(0x0a, start);
        if (lf < 0) lf = bytes.length;
        let end = lf;
        if (end > start && bytes[end - 1] === 0x0d) --end;
        lines.push(bytes.subarray(start, end));
        start = lf + 1;
    }
    return lines;
}

// The lines a program wrote, each as bytes, without its LF.
export function outputLines(bytes) {
    const lines = [];
    for (let start = 0; start < bytes.length; ) {
        const lf = bytes.indexOf(0x0a, start);
        if (lf < 0) throw new Error("output does not end with a line ending");
        lines.push(bytes.subarray(start, lf));
        start = lf + 1;
    }
    return lines;
}

export function readBytes(path) {
    return readFileSync(path);
}

// Notes as -w prints them for standard input, one "LINE:COLUMN: message" a
// note, by line number from 1.
export function warnings(stderr) {
    const byLine = new Map();
    for (const entry of outputLines(stderr)) {
        const text = entry.toString("latin1");
        const match = /^(\d+):(\d+): /.exec(text);
        if (!match) throw new Error(`not a note: ${JSON.stringify(text)}`);
        const line = Number(match[1]);
        if (!byLine.has(line)) byLine.set(line, []);
        byLine.get(line).push({ column: Number(match[2]), message: entry.subarray(match[0].length) });
    }
    return byLine;
}

// A seeded generator of numbers from 0 to 1, so that a failure can be run again.
export function random(seed) {
    let s = seed >>> 0 || 1;
    return () => {
        s ^= s << 13;
        s >>>= 0;
        s ^= s >>> 17;
        s ^= s << 5;
        s >>>= 0;
        return s / 4294967296;
    };
}

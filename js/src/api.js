// The package's functions over the WebAssembly build of the C interface
// (include/tolvanex/tolvanex.h). bundle.mjs puts this text between the
// module's loader and the lines that export what bindTolvanex returns, as an
// ES module for the package and as a classic script for the page.
//
// A line is a string and reaches the evaluator as its UTF-8 bytes. A lone
// surrogate from U+DC80 to U+DCFF stands for the byte 0x80 to 0xFF that it
// escapes, as in a Python str read with errors="surrogateescape", so that any
// bytes that tolvanex-batch reads can be evaluated here too; texts come back
// the same way. Columns count the string's UTF-16 code units, from 1.

/* exported bindTolvanex */
function bindTolvanex(core) {
    "use strict";

    const kinds = [
        undefined,
        "partly_read",
        "not_a_number",
        "constant_e",
        "name_passed_over",
        "no_partner",
        "never_resolved",
        "name_never_ends",
        "too_large",
        "too_small",
        "name_without_bracket",
        "empty_operand",
        "no_last_operand",
        "ignored_after_equals",
        "nul_ends_line",
        "power_too_large",
        "power_too_small",
    ];
    const languages = { en: 0, pt: 1 };
    const noteBytes = 48; // one note in the record of tvxjs_notes
    const blockBytes = 1 << 20; // the bytes of lines that evaluateMany hands over at once
    const blockLines = 1 << 15;

    // What a wrong argument is, in an error message.
    function what(value) {
        if (value === null) return "null";
        if (Array.isArray(value)) return "an array";
        return typeof value;
    }
    function line(fn, name, value) {
        if (typeof value !== "string") throw new TypeError(`${fn}: ${name} must be a string, not ${what(value)}`);
        return value;
    }
    function number(fn, name, value) {
        if (typeof value !== "number") throw new TypeError(`${fn}: ${name} must be a number, not ${what(value)}`);
        return value;
    }
    function language(fn, value) {
        if (typeof value !== "string") throw new TypeError(`${fn}: language must be a string, not ${what(value)}`);
        if (!Object.hasOwn(languages, value)) {
            throw new RangeError(`${fn}: language must be "en" or "pt", not ${JSON.stringify(value)}`);
        }
        return value;
    }

    // Memory the calls share: a line's bytes, and room for what comes back.
    // The module's memory may grow in any call, so that its view is taken
    // afresh after each.
    // A buffer that grows to the bytes asked of it and keeps its room;
    // `pointer` is where it is now.
    function growingBuffer() {
        let room = 0;
        const buffer = {
            pointer: 0,
            reserve(bytes) {
                if (bytes > room) {
                    if (buffer.pointer !== 0) core._free(buffer.pointer);
                    room = Math.max(bytes, 2 * room, 4096);
                    buffer.pointer = core._malloc(room);
                }
                return buffer.pointer;
            },
        };
        return buffer;
    }
    const lineRoom = growingBuffer();
    const out = core._malloc(64); // a double, or a number's text
    const textRoom = growingBuffer();

    // The UTF-8 bytes of `s` written from `at` on, where there is room for
    // three bytes a code unit; the end. A surrogate with no partner stands for
    // the byte it escapes, and one that escapes none cannot be written.
    function encodeInto(heap, at, s, fn, name) {
        const n = s.length;
        for (let i = 0; i < n; ++i) {
            const c = s.charCodeAt(i);
            if (c < 0x80) {
                heap[at++] = c;
            } else if (c < 0x800) {
                heap[at++] = 0xc0 | (c >> 6);
                heap[at++] = 0x80 | (c & 0x3f);
            } else if (c >= 0xd800 && c < 0xdc00 && i + 1 < n && (s.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
                const p = 0x10000 + ((c - 0xd800) << 10) + (s.charCodeAt(++i) - 0xdc00);
                heap[at++] = 0xf0 | (p >> 18);
                heap[at++] = 0x80 | ((p >> 12) & 0x3f);
                heap[at++] = 0x80 | ((p >> 6) & 0x3f);
                heap[at++] = 0x80 | (p & 0x3f);
            } else if (c >= 0xdc80 && c <= 0xdcff) {
                heap[at++] = c - 0xdc00;
            } else if (c >= 0xd800 && c < 0xe000) {
                throw new RangeError(
                    `${fn}: ${name} holds a lone surrogate, U+${c.toString(16).toUpperCase()} at ${i}, ` +
                        "that escapes no byte (only U+DC80 to U+DCFF stand for bytes)",
                );
            } else {
                heap[at++] = 0xe0 | (c >> 12);
                heap[at++] = 0x80 | ((c >> 6) & 0x3f);
                heap[at++] = 0x80 | (c & 0x3f);
            }
        }
        return at;
    }

    // `s` in the module's memory: its address and its length in bytes.
    function put(s, fn, name) {
        const at = lineRoom.reserve(3 * s.length + 1);
        return encodeInto(core.HEAPU8, at, s, fn, name) - at;
    }

    // The string of bytes [from, to) of the module's memory: UTF-8, with each
    // byte that is not part of a well-formed sequence escaped as a lone
    // surrogate (0x80 to 0xFF as U+DC80 to U+DCFF).
    function decode(heap, from, to) {
        let s = "";
        let units = [];
        for (let i = from; i < to; ) {
            const b = heap[i];
            let code = -1;
            let length = 1;
            if (b < 0x80) {
                code = b;
            } else if (b >= 0xc2 && b <= 0xdf && i + 1 < to && (heap[i + 1] & 0xc0) === 0x80) {
                code = ((b & 0x1f) << 6) | (heap[i + 1] & 0x3f);
                length = 2;
            } else if (b >= 0xe0 && b <= 0xef && i + 2 < to) {
                const low = b === 0xe0 ? 0xa0 : 0x80;
                const high = b === 0xed ? 0x9f : 0xbf;
                if (heap[i + 1] >= low && heap[i + 1] <= high && (heap[i + 2] & 0xc0) === 0x80) {
                    code = ((b & 0x0f) << 12) | ((heap[i + 1] & 0x3f) << 6) | (heap[i + 2] & 0x3f);
                    length = 3;
                }
            } else if (b >= 0xf0 && b <= 0xf4 && i + 3 < to) {
                const low = b === 0xf0 ? 0x90 : 0x80;
                const high = b === 0xf4 ? 0x8f : 0xbf;
                if (
                    heap[i + 1] >= low &&
                    heap[i + 1] <= high &&
                    (heap[i + 2] & 0xc0) === 0x80 &&
                    (heap[i + 3] & 0xc0) === 0x80
                ) {
                    code =
                        ((b & 0x07) << 18) |
                        ((heap[i + 1] & 0x3f) << 12) |
                        ((heap[i + 2] & 0x3f) << 6) |
                        (heap[i + 3] & 0x3f);
                    length = 4;
                }
            }
            if (code < 0) code = 0xdc00 + b; // a byte on its own
            if (code >= 0x10000) units.push(0xd800 + ((code - 0x10000) >> 10), 0xdc00 + ((code - 0x10000) & 0x3ff));
            else units.push(code);
            if (units.length >= 4096) {
                s += String.fromCharCode.apply(null, units);
                units = [];
            }
            i += length;
        }
        return s + String.fromCharCode.apply(null, units);
    }

    // The UTF-8 bytes of each code unit of `s` (a pair counts 4 for the
    // first and 0 for the second), for turning byte columns into units.
    function unitBytes(s) {
        const bytes = new Uint8Array(s.length);
        for (let i = 0; i < s.length; ++i) {
            const c = s.charCodeAt(i);
            if (c < 0x80 || (c >= 0xdc80 && c <= 0xdcff)) bytes[i] = 1;
            else if (c < 0x800) bytes[i] = 2;
            else if (c >= 0xd800 && c < 0xdc00 && i + 1 < s.length && (s.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
                bytes[i] = 4;
                bytes[++i] = 0;
            } else bytes[i] = 3;
        }
        return bytes;
    }
    // The unit column, from 1, of the byte column `column`, from 1: the
    // character the byte lies in, or with `after` the one after it. A column
    // past the end of the line counts on in bytes.
    function unitColumn(bytes, column, after) {
        const offset = column - 1;
        let passed = 0;
        for (let i = 0; i < bytes.length; ++i) {
            if (bytes[i] === 0) continue;
            const end = passed + bytes[i];
            if (after ? passed >= offset : end > offset) return i + 1;
            passed = end;
        }
        return bytes.length + 1 + (offset - passed);
    }

    function evaluateLine(fn, s, prev) {
        const length = put(s, fn, "line");
        return core._tvx_eval(lineRoom.pointer, length, prev);
    }

    function rewriteLine(fn, s, prev) {
        const length = put(s, fn, "line");
        let room = Math.max(256, 2 * length + 64);
        for (;;) {
            const text = textRoom.reserve(room);
            const written = core._tvx_rewrite(lineRoom.pointer, length, prev, 0, out, text, room);
            if (written < room) {
                const heap = core.HEAPU8;
                return { value: core.HEAPF64[out >> 3], text: decode(heap, text, text + written) };
            }
            room = written + 1;
        }
    }

    function notesOf(fn, s, prev, lang) {
        const length = put(s, fn, "line");
        const record = core._tvxjs_notes(lineRoom.pointer, length, prev, languages[lang], out);
        const heap = core.HEAPU8;
        const view = new DataView(heap.buffer);
        const count = view.getUint32(record, true);
        const bytes = count > 0 ? unitBytes(s) : null;
        const notes = [];
        for (let k = 0; k < count; ++k) {
            const at = record + 8 + k * noteBytes;
            const kind = view.getInt32(at, true);
            const text = record + view.getUint32(at + 16, true);
            const message = record + view.getUint32(at + 24, true);
            notes.push(
                Object.freeze({
                    kind: kinds[kind] ?? `kind_${kind}`,
                    column: unitColumn(bytes, view.getUint32(at + 4, true), false),
                    endColumn: unitColumn(bytes, view.getUint32(at + 8, true), true),
                    text: decode(heap, text, text + view.getUint32(at + 20, true)),
                    message: decode(heap, message, message + view.getUint32(at + 28, true)),
                    value: view.getFloat64(at + 40, true),
                    noValue: view.getInt32(at + 32, true) !== 0,
                }),
            );
        }
        return notes;
    }

    function evaluate(s, prev = 0) {
        return evaluateLine("evaluate()", line("evaluate()", "line", s), number("evaluate()", "prev", prev));
    }

    function rewrite(s, prev = 0) {
        return rewriteLine("rewrite()", line("rewrite()", "line", s), number("rewrite()", "prev", prev));
    }

    function notes(s, prev = 0, lang = "en") {
        const fn = "notes()";
        return notesOf(fn, line(fn, "line", s), number(fn, "prev", prev), language(fn, lang));
    }

    function evaluateMany(lines, options = {}) {
        const fn = "evaluateMany()";
        if (typeof lines === "string") {
            throw new TypeError(`${fn}: lines must be an iterable of strings, not one string: use evaluate() for it`);
        }
        if (lines === null || lines === undefined || typeof lines[Symbol.iterator] !== "function") {
            throw new TypeError(`${fn}: lines must be an iterable of strings, not ${what(lines)}`);
        }
        if (options === null || typeof options !== "object") {
            throw new TypeError(`${fn}: options must be an object, not ${what(options)}`);
        }
        const chain = options.chain ?? true;
        if (typeof chain !== "boolean") throw new TypeError(`${fn}: options.chain must be a boolean, not ${what(chain)}`);
        let prev = number(fn, "options.prev", options.prev ?? 0);

        let values = new Float64Array(Array.isArray(lines) ? lines.length : 1024);
        let done = 0;
        // A block: the lines' bytes in the module's memory, and where each
        // ends. The ends and the values are handed over in memory of the
        // block's own size, so that the block's bound decides its speed alone.
        let room = blockBytes;
        let bytes = core._malloc(room);
        const lineEnds = new Uint32Array(blockLines);
        let used = 0;
        let count = 0;
        const flush = () => {
            const ends = core._malloc(4 * count);
            const results = core._malloc(8 * count);
            try {
                core.HEAPU32.set(lineEnds.subarray(0, count), ends >> 2);
                if (!core._tvxjs_eval_many(bytes, used, ends, count, prev, chain ? 1 : 0, results)) {
                    throw new Error(`${fn}: the block of lines handed over is not whole`);
                }
                if (done + count > values.length) {
                    const more = new Float64Array(Math.max(2 * values.length, done + count));
                    more.set(values.subarray(0, done));
                    values = more;
                }
                values.set(core.HEAPF64.subarray(results >> 3, (results >> 3) + count), done);
            } finally {
                core._free(ends);
                core._free(results);
            }
            if (chain) prev = values[done + count - 1];
            done += count;
            used = 0;
            count = 0;
        };
        try {
            let heap = core.HEAPU8;
            let index = 0;
            for (const s of lines) {
                if (typeof s !== "string") throw new TypeError(`${fn}: lines[${index}] must be a string, not ${what(s)}`);
                const most = 3 * s.length;
                if (used + most > room || count === blockLines) {
                    if (count > 0) flush();
                    if (most > room) {
                        core._free(bytes);
                        room = most;
                        bytes = core._malloc(room);
                    }
                    heap = core.HEAPU8;
                }
                used = encodeInto(heap, bytes + used, s, fn, `lines[${index}]`) - bytes;
                lineEnds[count++] = used;
                ++index;
            }
            if (count > 0) flush();
        } finally {
            core._free(bytes);
        }
        return done === values.length ? values : values.slice(0, done);
    }

    function format(value, digits = null) {
        const fn = "format()";
        number(fn, "value", value);
        let form = 0;
        if (digits !== null && digits !== undefined) {
            if (typeof digits !== "number") {
                throw new TypeError(`${fn}: digits must be a number or null, not ${what(digits)}`);
            }
            if (!Number.isInteger(digits) || digits < 1 || digits > 17) {
                throw new RangeError(`${fn}: digits must be an integer from 1 to 17, or null, not ${digits}`);
            }
            form = digits;
        }
        const length = core._tvx_format(value, form, out, 64);
        return decode(core.HEAPU8, out, out + length);
    }

    const versionPointer = core._tvx_version();
    const heapAtStart = core.HEAPU8;
    const version = decode(heapAtStart, versionPointer, heapAtStart.indexOf(0, versionPointer));

    // Lines one after another, as at the calculator: each result is kept as
    // res for the next.
    class Session {
        #res;
        #language;
        constructor(res = 0, lang = "en") {
            this.#res = number("Session()", "res", res);
            this.#language = language("Session()", lang);
        }
        get res() {
            return this.#res;
        }
        set res(value) {
            this.#res = number("Session.res", "res", value);
        }
        get language() {
            return this.#language;
        }
        set language(value) {
            this.#language = language("Session.language", value);
        }
        evaluate(s) {
            const fn = "Session.evaluate()";
            this.#res = evaluateLine(fn, line(fn, "line", s), this.#res);
            return this.#res;
        }
        rewrite(s) {
            const fn = "Session.rewrite()";
            const result = rewriteLine(fn, line(fn, "line", s), this.#res);
            this.#res = result.value;
            return result;
        }
        notes(s) {
            const fn = "Session.notes()";
            return notesOf(fn, line(fn, "line", s), this.#res, this.#language);
        }
    }

    return Object.freeze({ evaluate, rewrite, notes, evaluateMany, format, version, Session });
}

// The consoles' own texts, for the page: the prompt, the result, the refusal
// of a long line and a note, as printf formats, in each language; and the
// longest line the consoles take. bundle.mjs adds this to the page's script.

/* exported consoleTextsOf */
function consoleTextsOf(core) {
    "use strict";
    const read = (pointer) => {
        const heap = core.HEAPU8;
        return new TextDecoder().decode(heap.subarray(pointer, heap.indexOf(0, pointer)));
    };
    const texts = { maxLine: core._tvxjs_max_line() };
    for (const [name, number] of [
        ["en", 0],
        ["pt", 1],
    ]) {
        texts[name] = Object.freeze({
            prompt: read(core._tvxjs_console_text(number, 0)),
            result: read(core._tvxjs_console_text(number, 1)),
            lineTooLong: read(core._tvxjs_console_text(number, 2)),
            noteLine: read(core._tvxjs_console_text(number, 3)),
        });
    }
    return Object.freeze(texts);
}

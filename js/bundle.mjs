// Wraps the module that emscripten made (tolvanex-core.js and .wasm) and
// src/api.js into the package's index.js, an ES module, and the page's
// tolvanex.js, a classic script (a page opened from a folder may not load
// modules), each with the module's bytes embedded, so that nothing is
// fetched.
//   node js/bundle.mjs CORE.js CORE.wasm PACKAGE/index.js PAGE/tolvanex.js
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const [core, wasm, moduleOut, scriptOut] = process.argv.slice(2);
if (!scriptOut) {
    console.error("usage: node bundle.mjs CORE.js CORE.wasm PACKAGE/index.js PAGE/tolvanex.js");
    process.exit(2);
}
const loader = readFileSync(core, "utf8");
const source = (name) => readFileSync(fileURLToPath(new URL(`src/${name}`, import.meta.url)), "utf8");
const api = source("api.js");
const consoleTexts = source("console-texts.js");
const bytes = readFileSync(wasm).toString("base64");

const start = `${loader}
${api}
// The module's bytes, in base64.
const tolvanexWasm = "${bytes}";
function tolvanexWasmBytes() {
    const text = atob(tolvanexWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}
`;
const banner = "// Tolvanex, the calculator's expression language, in WebAssembly. MIT licence.\n";

writeFileSync(
    moduleOut,
    `${banner}${start}
const tolvanex = bindTolvanex(await createTolvanexCore({ wasmBinary: tolvanexWasmBytes() }));
export const { evaluate, rewrite, notes, evaluateMany, format, version, Session } = tolvanex;
export default tolvanex;
`,
);
writeFileSync(
    scriptOut,
    `${banner}// A classic script: globalThis.tolvanexReady is a promise of the package's
// functions, and of the consoles' texts as consoleTexts.
(function () {
${start}
${consoleTexts}
globalThis.tolvanexReady = createTolvanexCore({ wasmBinary: tolvanexWasmBytes() }).then((core) =>
    Object.freeze({ ...bindTolvanex(core), consoleTexts: consoleTextsOf(core) }),
);
})();
`,
);

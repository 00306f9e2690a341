// The package as npm packs it: its files, its size, and a project that
// installs the tarball and imports "tolvanex" by name.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { gzipSync } from "node:zlib";

import { packageDir } from "./helpers.mjs";

function run(command, args, cwd) {
    const r = spawnSync(command, args, { cwd, encoding: "utf8", timeout: 120_000, killSignal: "SIGKILL" });
    if (r.error) throw r.error;
    assert.equal(r.status, 0, `${command} ${args.join(" ")}: ${r.stderr}`);
    return r.stdout;
}

test("npm pack makes the package, and a project imports it by name", () => {
    const work = mkdtempSync(join(tmpdir(), "tolvanex-pack-"));
    try {
        const packed = JSON.parse(run("npm", ["pack", "--json", "--pack-destination", work], packageDir))[0];
        assert.deepEqual(packed.files.map((f) => f.path).sort(), [
            "LICENSE",
            "README.md",
            "index.d.ts",
            "index.js",
            "package.json",
        ]);
        const project = join(work, "project");
        run("mkdir", [project]);
        writeFileSync(join(project, "package.json"), JSON.stringify({ name: "consumer", private: true, type: "module" }));
        run("npm", ["install", "--offline", "--no-audit", "--no-fund", join(work, packed.filename)], project);
        writeFileSync(
            join(project, "use.mjs"),
            'import tolvanex, { evaluate, format, version } from "tolvanex";\n' +
                'console.log(format(evaluate("2(1+2)^2-res/4", 6)), version, typeof tolvanex.Session);\n',
        );
        const version = JSON.parse(readFileSync(join(packageDir, "package.json"), "utf8")).version;
        assert.equal(run("node", ["use.mjs"], project), `16.5 ${version} function\n`);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});

test("the package's JavaScript and WebAssembly, gzipped, take at most 150 KB", () => {
    const code = readFileSync(join(packageDir, "index.js"));
    const size = gzipSync(code, { level: 9 }).length;
    assert.ok(size <= 150 * 1024, `index.js gzipped is ${size} bytes`);
});

// The calculator in the page, the consoles' way: the prompt, a line, "=" and
// the result as the consoles print it (%G, or the digits chosen), res carried
// to the next line, Up and Down through the history the browser keeps, and
// the notes of --warn under the line with the columns they are about marked
// in the typed text. The consoles' own texts come from tolvanex.js.
"use strict";

(function () {
    const historyKey = "tolvanex.history";
    const languageKey = "tolvanex.language";
    const digitsKey = "tolvanex.digits";
    const kHistoryEntries = 1000; // as the consoles keep

    // The page's own words; the consoles' come from the library.
    const words = {
        en: {
            language: "Language",
            digits: "Digits",
            notes: "Notes",
            help: "Type an expression and press Enter; res is the previous result. Up and Down bring back earlier lines. Everything runs in this page: nothing is sent anywhere.",
            loading: "Loading…",
            failed: "The calculator could not start in this browser.",
        },
        pt: {
            language: "Língua",
            digits: "Algarismos",
            notes: "Notas",
            help: "Escreva uma expressão e prima Enter; res é o resultado anterior. As setas para cima e para baixo trazem de volta as linhas anteriores. Tudo corre nesta página: nada é enviado para lado nenhum.",
            loading: "A carregar…",
            failed: "A calculadora não conseguiu arrancar neste navegador.",
        },
    };

    const $ = (id) => document.getElementById(id);
    const form = $("console");
    const input = $("line");
    const languageChoice = $("language");
    const digitsChoice = $("digits");

    // Storage may be refused (a private window, a policy): then the history
    // lasts as long as the page.
    const storage = {
        get(key) {
            try {
                return window.localStorage.getItem(key);
            } catch {
                return null;
            }
        },
        set(key, value) {
            try {
                window.localStorage.setItem(key, value);
            } catch {
                // kept in memory only
            }
        },
    };

    function loadHistory() {
        try {
            const entries = JSON.parse(storage.get(historyKey) ?? "[]");
            return Array.isArray(entries) ? entries.filter((e) => typeof e === "string").slice(-kHistoryEntries) : [];
        } catch {
            return [];
        }
    }

    // printf's %s and %zu, in order.
    function filled(format, ...args) {
        let k = 0;
        return format.replace(/%(?:zu|s)/g, () => String(args[k++])).replace(/\n+$/, "");
    }

    function utf8Length(s) {
        return new TextEncoder().encode(s).length;
    }

    function start(tolvanex) {
        const texts = tolvanex.consoleTexts;
        const session = new tolvanex.Session(0, "en");
        const history = loadHistory();
        let place = history.length; // where Up and Down are; history.length is the line being typed
        let draft = "";
        let shown = null; // the last line: its text, the res it was read with, and its value

        for (let n = 1; n <= 17; ++n) digitsChoice.add(new Option(String(n), String(n)));
        digitsChoice.value = /^([1-9]|1[0-7])$/.test(storage.get(digitsKey) ?? "") ? storage.get(digitsKey) : "6";
        const stored = storage.get(languageKey);
        const language =
            stored === "en" || stored === "pt" ? stored : /^pt\b/i.test(navigator.language ?? "") ? "pt" : "en";
        languageChoice.value = language;
        $("version").textContent = tolvanex.version;

        function setLanguage(lang) {
            session.language = lang;
            document.documentElement.lang = lang === "pt" ? "pt-PT" : "en";
            const w = words[lang];
            $("prompt").textContent = filled(texts[lang].prompt);
            $("language-label").textContent = w.language;
            $("digits-label").textContent = w.digits;
            $("notes-heading").textContent = w.notes;
            $("help").textContent = w.help;
            if (shown) show(shown);
        }

        // The typed line with the columns of each note marked and numbered.
        function markedLine(line, notes) {
            const typed = $("typed");
            typed.replaceChildren();
            const bounds = new Set([0, line.length]);
            const spans = notes.map((n) => {
                const from = Math.min(n.column - 1, line.length);
                const to = Math.max(from, Math.min(n.endColumn - 1, line.length));
                bounds.add(from);
                bounds.add(to);
                return [from, to];
            });
            const cuts = [...bounds].sort((a, b) => a - b);
            for (let i = 0; i + 1 < cuts.length; ++i) {
                const [from, to] = [cuts[i], cuts[i + 1]];
                const text = line.slice(from, to);
                const about = spans.flatMap(([a, b], k) => (a <= from && to <= b && a < b ? [k + 1] : []));
                if (about.length === 0) {
                    typed.append(text);
                    continue;
                }
                const mark = document.createElement("mark");
                mark.textContent = text;
                mark.dataset.notes = about.join(" ");
                const numbers = document.createElement("sup");
                numbers.textContent = about.join(",");
                numbers.setAttribute("aria-hidden", "true");
                mark.append(numbers);
                typed.append(mark);
            }
            typed.hidden = false;
        }

        function show(entry) {
            const lang = session.language;
            const notes = tolvanex.notes(entry.line, entry.prev, lang);
            markedLine(entry.line, notes);
            $("result").textContent = filled(texts[lang].result, tolvanex.format(entry.value, Number(digitsChoice.value)));
            const list = $("notes");
            list.replaceChildren(
                ...notes.map((n) => {
                    const item = document.createElement("li");
                    item.textContent = filled(texts[lang].noteLine, n.column, n.message);
                    item.dataset.kind = n.kind;
                    return item;
                }),
            );
            $("notes-section").hidden = notes.length === 0;
        }

        function remember(line) {
            history.push(line);
            if (history.length > kHistoryEntries) history.splice(0, history.length - kHistoryEntries);
            storage.set(historyKey, JSON.stringify(history));
        }

        form.addEventListener("submit", (event) => {
            event.preventDefault();
            const line = input.value;
            if (line !== "") remember(line);
            place = history.length;
            draft = "";
            input.value = "";
            if (utf8Length(line) > texts.maxLine) {
                shown = null;
                $("typed").hidden = true;
                $("notes-section").hidden = true;
                $("result").textContent = filled(texts[session.language].lineTooLong, texts.maxLine);
                return;
            }
            const prev = session.res;
            const value = session.evaluate(line);
            shown = { line, prev, value };
            show(shown);
        });

        input.addEventListener("keydown", (event) => {
            if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
            if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
            event.preventDefault();
            if (place === history.length) draft = input.value;
            place = event.key === "ArrowUp" ? Math.max(0, place - 1) : Math.min(history.length, place + 1);
            input.value = place === history.length ? draft : history[place];
            input.setSelectionRange(input.value.length, input.value.length);
        });

        languageChoice.addEventListener("change", () => {
            storage.set(languageKey, languageChoice.value);
            setLanguage(languageChoice.value);
        });
        digitsChoice.addEventListener("change", () => {
            storage.set(digitsKey, digitsChoice.value);
            if (shown) show(shown);
        });

        setLanguage(language);
        input.disabled = false;
        input.focus();
        document.body.dataset.ready = "true";
    }

    $("help").textContent = words.en.loading;
    if (!globalThis.tolvanexReady) {
        $("help").textContent = words.en.failed;
        return;
    }
    globalThis.tolvanexReady.then(start, () => {
        $("help").textContent = words.en.failed;
    });
})();

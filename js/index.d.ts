// Tolvanex, the calculator's expression language, in WebAssembly: the values,
// rewritten texts, notes and number forms of the programs and the C library,
// bit for bit.

/** A language of notes: the English of tolvanex, or the Portuguese (pt-PT) of tolvanex-pt. */
export type Language = "en" | "pt";

/** What a note is about. A kind this package does not yet name comes as "kind_N". */
export type NoteKind =
    | "partly_read"
    | "not_a_number"
    | "constant_e"
    | "name_passed_over"
    | "no_partner"
    | "never_resolved"
    | "name_never_ends"
    | "too_large"
    | "too_small"
    | "name_without_bracket"
    | "empty_operand"
    | "no_last_operand"
    | "ignored_after_equals"
    | "nul_ends_line"
    | "power_too_large"
    | "power_too_small"
    | `kind_${number}`;

/**
 * One place where a line may not be read as its writer meant, as
 * tolvanex-batch --warn tells it. Columns count the line's UTF-16 code units
 * from 1: `line.slice(column - 1, endColumn - 1)` is what the note is about.
 */
export interface Note {
    readonly kind: NoteKind;
    /** Where it begins. */
    readonly column: number;
    /** One past where it ends. */
    readonly endColumn: number;
    /** What was typed there. */
    readonly text: string;
    /** The sentence --warn prints for it, in the language asked for. */
    readonly message: string;
    /** What the operand, the bracket or the power counts as. */
    readonly value: number;
    /** Whether the note means that the line has no value: its result is NaN. */
    readonly noValue: boolean;
}

/** A line's value and the line as the evaluator rewrote it (tolvanex-batch -t). */
export interface Rewritten {
    readonly value: number;
    readonly text: string;
}

export interface EvaluateManyOptions {
    /** Each line's res is the value of the line before it (true, as tolvanex-batch does), or always `prev`. */
    chain?: boolean;
    /** The first line's res. */
    prev?: number;
}

/**
 * The value of one line, `prev` its res. A line may be of any length; every
 * line has a value (an infinity or a not-a-number, too).
 * @throws {TypeError} if `line` is not a string or `prev` not a number
 * @throws {RangeError} if `line` holds a lone surrogate outside U+DC80 to U+DCFF
 */
export function evaluate(line: string, prev?: number): number;

/** The value and the rewritten text of one line. Throws as evaluate() does. */
export function rewrite(line: string, prev?: number): Rewritten;

/**
 * The notes of one line, in column order, their sentences in `language`.
 * @throws {RangeError} for a language other than "en" and "pt"
 */
export function notes(line: string, prev?: number, language?: Language): Note[];

/**
 * The values of many lines, one after another.
 * @throws {TypeError} if `lines` is a string or no iterable, or one of them is no string (the message names it)
 */
export function evaluateMany(lines: Iterable<string>, options?: EvaluateManyOptions): Float64Array;

/**
 * A number as the programs print it: with `digits` null or left out, as
 * tolvanex-batch does (the fewest digits that read back: 0.30000000000000004);
 * 1 to 17, printf's %.NG, as --digits=N; 6 is the calculators' %G.
 * @throws {RangeError} for digits other than an integer from 1 to 17
 */
export function format(value: number, digits?: number | null): string;

/** The library's version, as the programs' --version prints it. */
export const version: string;

/** Lines one after another, as at the calculator: each result is kept as `res` for the next line. */
export class Session {
    constructor(res?: number, language?: Language);
    /** The result of the last line evaluated or rewritten; may be set. */
    res: number;
    /** The language of notes; may be set. */
    language: Language;
    evaluate(line: string): number;
    rewrite(line: string): Rewritten;
    /** The line's notes, read with res; res stays. */
    notes(line: string): Note[];
}

declare const tolvanex: {
    evaluate: typeof evaluate;
    rewrite: typeof rewrite;
    notes: typeof notes;
    evaluateMany: typeof evaluateMany;
    format: typeof format;
    version: typeof version;
    Session: typeof Session;
};
export default tolvanex;

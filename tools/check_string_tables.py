#!/usr/bin/python3
"""Checks the installer's string tables against the English one.

Every res/strings/<culture>.rc must hold exactly the ids of en-US.rc, no empty text where
English has one, the language names (258-280) as in English, and in every text the same
placeholders as English, counted as a multiset: bracket tokens such as [PRODUCTNAME],
printf conversions such as %s or %d, <a ...> and </a> link tags, and line breaks (\\n).

    check_string_tables.py [--stamp FILE] [FOLDER]   check FOLDER (default: res/strings)
    check_string_tables.py --self-test               show that broken tables are caught

Exit status 0 when every table is sound, 1 with one line per fault otherwise.
"""
import collections
import os
import re
import sys

REFERENCE = "en-US.rc"
LANGUAGE_NAME_IDS = range(258, 281)

_LANGUAGE = re.compile(r"^\s*LANGUAGE\s+(\w+)\s*,\s*(\w+)", re.M)
_ENTRY = re.compile(r'^\s*(\d+|[A-Za-z_]\w*)\s*,?\s*L?"((?:[^"]|"")*)"\s*(?://.*)?$')
_DEFINE = re.compile(r"^#define\s+([A-Za-z_]\w*)\s+(\d+)\s*$", re.M)
_PLACEHOLDER = re.compile(
    r"\[[A-Za-z0-9 _]+\]"                       # [PRODUCTNAME], [DOWNLOAD LINK], [30]
    r"|%%"                                      # a literal percent sign (dropped below)
    r"|%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|I64|I32|w|z|j|t|L)?[diouxXeEfgGaAcCsSpn]"
    r"|<a(?:\s[^>]*)?>|</a>"                    # link tags
    r"|\n")                                     # line breaks
_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "\\": "\\", '"': '"'}


class Table:
    def __init__(self, name, language=None, texts=None, problems=None):
        self.name = name              # culture, e.g. "de-DE"
        self.language = language      # e.g. "LANG_GERMAN, SUBLANG_GERMAN"
        self.texts = texts if texts is not None else {}
        self.problems = problems if problems is not None else []


def decode(literal):
    """The text of an rc string literal body: "" is a quote, backslash escapes as the rc compiler reads them."""
    out, i = [], 0
    while i < len(literal):
        c = literal[i]
        if c == '"' and literal.startswith('""', i):
            out.append('"')
            i += 2
        elif c == "\\" and i + 1 < len(literal):
            n = literal[i + 1]
            if n in _ESCAPES:
                out.append(_ESCAPES[n])
                i += 2
            elif n in "xX":
                m = re.match(r"[0-9A-Fa-f]{1,4}", literal[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else n)
                i += 2 + (len(m.group(0)) if m else 0)
            else:
                out.append(c)
                i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_id_names(header):
    """The numbers of the id names that the tables and the code share (res/string_ids.h)."""
    with open(header, encoding="utf-8") as f:
        return {name: int(number) for name, number in _DEFINE.findall(f.read())}


def parse(name, source, id_names=None):
    """Reads one table file: its LANGUAGE statement and the entries of its STRINGTABLE blocks.
    Ids are numbers or names of id_names."""
    id_names = id_names or {}
    table = Table(name)
    languages = _LANGUAGE.findall(source)
    if len(languages) != 1:
        table.problems.append("%d LANGUAGE statements, expected 1" % len(languages))
    else:
        table.language = "%s, %s" % languages[0]
    inside = False
    for number, line in enumerate(source.splitlines(), 1):
        stripped = line.strip()
        if not inside:
            if stripped == "BEGIN" or stripped == "{":
                inside = True
            continue
        if stripped in ("END", "}"):
            inside = False
            continue
        if not stripped or stripped.startswith("//"):
            continue
        entry = _ENTRY.match(line)
        if not entry:
            table.problems.append("line %d is not an entry: %s" % (number, stripped))
            continue
        key = entry.group(1)
        if key.isdigit():
            string_id = int(key)
        elif key in id_names:
            string_id = id_names[key]
        else:
            table.problems.append("line %d names an unknown id: %s" % (number, key))
            continue
        if string_id in table.texts:
            table.problems.append("id %d appears twice" % string_id)
        table.texts[string_id] = decode(entry.group(2))
    if inside:
        table.problems.append("STRINGTABLE block not closed")
    return table


def placeholders(text):
    return collections.Counter(t for t in _PLACEHOLDER.findall(text) if t != "%%")


def describe(counter):
    return ", ".join("%s x%d" % (repr(k), v) if v > 1 else repr(k) for k, v in sorted(counter.items())) or "none"


def compare(reference, table):
    """The faults of `table` measured against `reference`, one text per fault."""
    where = "%s (%s)" % (table.name, table.language or "no language")
    faults = ["%s: %s" % (where, p) for p in table.problems]
    for string_id in sorted(set(reference.texts) - set(table.texts)):
        faults.append("%s: id %d is missing" % (where, string_id))
    for string_id in sorted(set(table.texts) - set(reference.texts)):
        faults.append("%s: id %d is not in the English table" % (where, string_id))
    for string_id in sorted(set(reference.texts) & set(table.texts)):
        english, text = reference.texts[string_id], table.texts[string_id]
        if string_id in LANGUAGE_NAME_IDS:
            if text != english:
                faults.append("%s: id %d is the language name %r, not %r" % (where, string_id, text, english))
            continue
        if english.strip() and not text.strip():
            faults.append("%s: id %d is empty" % (where, string_id))
            continue
        want, have = placeholders(english), placeholders(text)
        if want != have:
            missing, extra = want - have, have - want
            detail = []
            if missing:
                detail.append("lacks " + describe(missing))
            if extra:
                detail.append("adds " + describe(extra))
            faults.append("%s: id %d placeholders differ from English: %s" % (where, string_id, "; ".join(detail)))
    return faults


def check(tables):
    """All faults of a set of tables keyed by culture; the English one is the reference."""
    reference = tables.get(REFERENCE[:-3])
    if reference is None:
        return ["the English table %s is missing" % REFERENCE]
    faults = ["%s: %s" % (reference.name, p) for p in reference.problems]
    seen = collections.defaultdict(list)
    for name in sorted(tables):
        seen[tables[name].language].append(name)
        if name != reference.name:
            faults += compare(reference, tables[name])
    for language, names in sorted(seen.items(), key=lambda item: str(item[0])):
        if language is not None and len(names) > 1:
            faults.append("LANGUAGE %s is used by %s" % (language, ", ".join(names)))
    return faults


def load_folder(folder):
    header = os.path.join(folder, os.pardir, "string_ids.h")
    id_names = read_id_names(header) if os.path.exists(header) else {}
    tables = {}
    for entry in sorted(os.listdir(folder)):
        if entry.endswith(".rc"):
            with open(os.path.join(folder, entry), encoding="utf-8-sig") as f:
                tables[entry[:-3]] = parse(entry[:-3], f.read(), id_names)
    return tables


def self_test():
    """Runs the checker on small in-memory tables, each with one known fault."""
    english = '''LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
STRINGTABLE
BEGIN
    140 "We improved [PRODUCTNAME]. [DOWNLOAD LINK]"
    255 "Retry"
    258 "中文 (繁體)"
    348 "Done.  <a>Learn more...</a>"
    356 "Close after [30] seconds."
    400 "%s (%ds)\\nagain"
    401 "Say ""hi"" 100%%"
END
'''
    good = {
        140: '"Wir haben [PRODUCTNAME] verbessert. [DOWNLOAD LINK]"',
        255: '"Wiederholen"',
        258: '"中文 (繁體)"',
        348: '"Fertig.  <a>Mehr erfahren...</a>"',
        356: '"Schließt in [30] Sekunden."',
        400: '"%s (%ds)\\nnochmals"',
        401: '"Sag ""hallo"" 100 %%"',
    }

    def german(**changes):
        rows = dict(good)
        for key, value in changes.items():
            string_id = int(key[1:])
            if value is None:
                del rows[string_id]
            else:
                rows[string_id] = value
        body = "".join("    %d %s\n" % (k, v) for k, v in sorted(rows.items()))
        return "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\nSTRINGTABLE\nBEGIN\n" + body + "END\n"

    cases = [
        # (what is broken, German table source, text one fault line must hold, expected fault count)
        ("nothing", german(), None, 0),
        ("missing id", german(i255=None), "id 255 is missing", 1),
        ("extra id", german(i999='"Extra"'), "id 999 is not in the English table", 1),
        ("dropped bracket token", german(i140='"Wir haben es verbessert. [DOWNLOAD LINK]"'), "id 140 placeholders", 1),
        ("translated bracket token", german(i356='"Schließt in [30 Sekunden]."'), "id 356 placeholders", 1),
        ("duplicated bracket token", german(i140='"[PRODUCTNAME] [PRODUCTNAME]. [DOWNLOAD LINK]"'), "id 140 placeholders", 1),
        ("%d turned into %s", german(i400='"%s (%ss)\\nnochmals"'), "id 400 placeholders", 1),
        ("printf conversion dropped", german(i400='"%s\\nnochmals"'), "id 400 placeholders", 1),
        ("line break dropped", german(i400='"%s (%ds) nochmals"'), "id 400 placeholders", 1),
        ("link closing tag dropped", german(i348='"Fertig. <a>Mehr erfahren..."'), "id 348 placeholders", 1),
        ("empty text", german(i255='""'), "id 255 is empty", 1),
        ("language name translated", german(i258='"Chinesisch (traditionell)"'), "id 258 is the language name", 1),
        ("id twice", german().replace("    255", '    255 "Nochmal"\n    255', 1), "id 255 appears twice", 1),
        ("broken entry line", german().replace('    255 "Wiederholen"', '    255 Wiederholen'), "not an entry", 2),  # and so id 255 is missing
    ]
    failures = 0
    for what, source, needle, count in cases:
        faults = check({"en-US": parse("en-US", english), "de-DE": parse("de-DE", source)})
        ok = (len(faults) == count and all("de-DE" in f for f in faults)
              and (needle is None or any(needle in f for f in faults)))
        if not ok:
            failures += 1
            print("self-test FAILED: %s: %r" % (what, faults))
    same_language = check({"en-US": parse("en-US", english), "de-DE": parse("de-DE", german()),
                           "de-AT": parse("de-AT", german())})
    if not (len(same_language) == 1 and "used by de-AT, de-DE" in same_language[0]):
        failures += 1
        print("self-test FAILED: two tables under one LANGUAGE: %r" % same_language)
    if decode('a""b\\n\\\\') != 'a"b\n\\':
        failures += 1
        print("self-test FAILED: decoding of escapes")
    print("self-test: %d passed, %d failed" % (len(cases) + 2 - failures, failures))
    return 1 if failures else 0


def main(argv):
    args = list(argv)
    if args == ["--self-test"]:
        return self_test()
    stamp = None
    if len(args) >= 2 and args[0] == "--stamp":
        stamp = args[1]
        args = args[2:]
    if len(args) > 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "strings")
    tables = load_folder(folder)
    faults = check(tables)
    for fault in faults:
        print("check_string_tables: " + fault, file=sys.stderr)
    if faults:
        return 1
    reference = tables[REFERENCE[:-3]]
    print("check_string_tables: %d tables, %d ids each, placeholders as in English" % (len(tables), len(reference.texts)))
    if stamp:
        with open(stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes the PE fixtures of tst_peversionreader into this folder, byte by byte.

Every file is a small PE32 or PE32+ image (a .text section holding one `ret` and a .rsrc
section) or a deliberately broken copy of one. Run it again after changing it and commit the
files it writes; the test reads the committed files and checks exact results, so the layout
below is part of the test (for example, the version block is always the last thing in the file).
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

FILE_ALIGN = 0x200
SECTION_ALIGN = 0x1000
PE_HEADER_AT = 0x80
TEXT_RVA = 0x1000
RSRC_RVA = 0x2000

RT_ICON = 3
RT_VERSION = 16
RT_MANIFEST = 24


def align(n, a):
    return (n + a - 1) // a * a


def pad4(buf):
    buf.extend(b"\0" * (align(len(buf), 4) - len(buf)))


# ---- VS_VERSIONINFO ------------------------------------------------------------------------


def node(key, value=b"", text=False, children=(), value_length=None, length=None, wtype=None):
    """One node: wLength, wValueLength, wType, key, padding, value, padding, children."""
    out = bytearray(6)
    out += (key + "\0").encode("utf-16-le")
    pad4(out)
    out += value
    for child in children:
        pad4(out)
        out += child
    if value_length is None:
        value_length = len(value) // 2 if text else len(value)
    if length is None:
        length = len(out)
    if wtype is None:
        wtype = 1 if text else 0
    struct.pack_into("<HHH", out, 0, length, value_length, wtype)
    return bytes(out)


def string(key, value, **kw):
    return node(key, (value + "\0").encode("utf-16-le"), text=True, **kw)


def fixed_file_info():
    return struct.pack(
        "<13I", 0xFEEF04BD, 0x00010000, 0x00010002, 0x00030004, 0x00010002, 0x00030004,
        0x3F, 0, 0x00040004, 1, 0, 0, 0)


def translation(pairs, **kw):
    value = b"".join(struct.pack("<HH", lang, cp) for lang, cp in pairs)
    return node("Translation", value, **kw)


def version_block(tables, pairs, var_kw=None, root_kw=None):
    """tables: [(table key, [string nodes])]; pairs: translation pairs, or None for no VarFileInfo."""
    children = []
    if tables is not None:
        children.append(node("StringFileInfo", children=[node(k, children=s, text=True) for k, s in tables],
                             text=True))
    if pairs is not None:
        children.append(node("VarFileInfo", children=[translation(pairs, **(var_kw or {}))], text=True))
    return node("VS_VERSION_INFO", fixed_file_info(), children=children, **(root_kw or {}))


def three_keys(description, product, version, extra=()):
    return [string("FileDescription", description), string("ProductName", product),
            string("FileVersion", version)] + list(extra)


# ---- resource section -----------------------------------------------------------------------


def resource_section(resources, rva, sort=True):
    """resources: [(type id, name id, language id, data)]. Returns (bytes, offsets of interest).

    Layout: root directory, type directories, name directories, data entries, then the data,
    each datum aligned to 4 bytes. Offsets in `marks` are relative to the start of the section.
    """
    tree = {}
    for rtype, name, lang, data in resources:
        tree.setdefault(rtype, {}).setdefault(name, {})[lang] = data
    order = sorted if sort else list

    types = order(tree)
    at = 16 + 8 * len(types)
    type_dirs = {}
    for t in types:
        type_dirs[t] = at
        at += 16 + 8 * len(tree[t])
    name_dirs = {}
    for t in types:
        for n in order(tree[t]):
            name_dirs[(t, n)] = at
            at += 16 + 8 * len(tree[t][n])
    data_entries = {}
    for t in types:
        for n in order(tree[t]):
            for l in order(tree[t][n]):
                data_entries[(t, n, l)] = at
                at += 16
    data_at = {}
    for t in types:
        for n in order(tree[t]):
            for l in order(tree[t][n]):
                at = align(at, 4)
                data_at[(t, n, l)] = at
                at += len(tree[t][n][l])

    out = bytearray(at)
    marks = {}

    def directory(offset, entries):
        struct.pack_into("<IIHHHH", out, offset, 0, 0, 4, 0, 0, len(entries))
        for i, (ident, value) in enumerate(entries):
            struct.pack_into("<II", out, offset + 16 + 8 * i, ident, value)
        return offset + 16

    first = directory(0, [(t, 0x80000000 | type_dirs[t]) for t in types])
    for i, t in enumerate(types):
        marks[("type", t)] = first + 8 * i
        first_name = directory(type_dirs[t], [(n, 0x80000000 | name_dirs[(t, n)]) for n in order(tree[t])])
        for j, n in enumerate(order(tree[t])):
            marks[("name", t, n)] = first_name + 8 * j
            langs = order(tree[t][n])
            first_lang = directory(name_dirs[(t, n)], [(l, data_entries[(t, n, l)]) for l in langs])
            for k, l in enumerate(langs):
                marks[("lang", t, n, l)] = first_lang + 8 * k
                entry = data_entries[(t, n, l)]
                marks[("entry", t, n, l)] = entry
                data = tree[t][n][l]
                struct.pack_into("<IIII", out, entry, rva + data_at[(t, n, l)], len(data), 0, 0)
                out[data_at[(t, n, l)]:data_at[(t, n, l)] + len(data)] = data
                marks[("data", t, n, l)] = data_at[(t, n, l)]
    for t in types:
        marks[("typedir", t)] = type_dirs[t]
    for key, value in name_dirs.items():
        marks[("namedir",) + key] = value
    return bytes(out), marks


# ---- PE image -------------------------------------------------------------------------------


def pe_image(pe64, rsrc=None):
    """A two-section image (.text, .rsrc) or, with rsrc None, one without resources.

    Returns (bytearray, marks) with file offsets of the fields the broken copies patch.
    """
    sections = [(b".text", TEXT_RVA, b"\xc3", 0x60000020)]
    if rsrc is not None:
        sections.append((b".rsrc", RSRC_RVA, rsrc, 0x40000040))
    opt_size = 240 if pe64 else 224
    header_end = PE_HEADER_AT + 24 + opt_size + 40 * len(sections)
    size_of_headers = align(header_end, FILE_ALIGN)

    raw_at = size_of_headers
    layout = []
    for name, rva, data, flags in sections:
        raw_size = align(len(data), FILE_ALIGN)
        layout.append((name, rva, data, flags, raw_at, raw_size))
        raw_at += raw_size
    image = bytearray(raw_at)
    size_of_image = align(sections[-1][1] + len(sections[-1][2]), SECTION_ALIGN)

    struct.pack_into("<2s", image, 0, b"MZ")
    struct.pack_into("<I", image, 0x3C, PE_HEADER_AT)
    struct.pack_into("<4sHHIIIHH", image, PE_HEADER_AT, b"PE\0\0", 0x8664 if pe64 else 0x14C, len(sections),
                     0, 0, 0, opt_size, 0x0022 if pe64 else 0x0102)
    opt = PE_HEADER_AT + 24
    if pe64:
        std = struct.pack("<HBBIIIII", 0x20B, 14, 0, FILE_ALIGN, FILE_ALIGN, 0, TEXT_RVA, TEXT_RVA)
        win = struct.pack("<QIIHHHHHHIIIIHHQQQQII", 0x140000000, SECTION_ALIGN, FILE_ALIGN, 6, 0, 0, 0, 6, 0,
                          0, size_of_image, size_of_headers, 0, 2, 0x8160, 0x100000, 0x1000, 0x100000,
                          0x1000, 0, 16)
    else:
        std = struct.pack("<HBBIIIIII", 0x10B, 14, 0, FILE_ALIGN, FILE_ALIGN, 0, TEXT_RVA, TEXT_RVA, RSRC_RVA)
        win = struct.pack("<IIIHHHHHHIIIIHHIIIIII", 0x400000, SECTION_ALIGN, FILE_ALIGN, 6, 0, 0, 0, 6, 0,
                          0, size_of_image, size_of_headers, 0, 2, 0x8140, 0x100000, 0x1000, 0x100000,
                          0x1000, 0, 16)
    image[opt:opt + len(std) + len(win)] = std + win
    directories = opt + len(std) + len(win)
    assert directories - opt == (112 if pe64 else 96)
    marks = {"opt": opt, "directories": directories, "resource_dir": directories + 16,
             "section_count": PE_HEADER_AT + 6, "section_table": opt + opt_size}
    if rsrc is not None:
        struct.pack_into("<II", image, directories + 16, RSRC_RVA, len(rsrc))

    for i, (name, rva, data, flags, raw_at, raw_size) in enumerate(layout):
        at = opt + opt_size + 40 * i
        struct.pack_into("<8sIIIIIIHHI", image, at, name, len(data), rva, raw_size, raw_at, 0, 0, 0, 0, flags)
        image[raw_at:raw_at + len(data)] = data
        marks[name.decode().strip(".")] = raw_at
        marks[name.decode().strip(".") + "_header"] = at
    return image, marks


def pe_with_resources(pe64, resources, sort=True):
    rsrc, rmarks = resource_section(resources, RSRC_RVA, sort)
    image, marks = pe_image(pe64, rsrc)
    for key, value in rmarks.items():
        marks[key] = marks["rsrc"] + value
    return image, marks


def version_only(pe64, block, lang=0x0409, name=1):
    return pe_with_resources(pe64, [(RT_VERSION, name, lang, block)])


# ---- the fixtures ---------------------------------------------------------------------------

US, RU = (0x0409, 0x04B0), (0x0419, 0x04E3)
VERSION_KEY = ("data", RT_VERSION, 1, 0x0409)

TWO_TRANSLATIONS = version_block(
    [("040904B0", three_keys("Verdalo test tool", "Verdalo", "1.2.3.4",
                             [string("CompanyName", "Verdalo Team")])),
     ("041904E3", three_keys("Тестовая утилита", "Вердало", "1.2.3.4 ru"))],
    [US, RU])


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes(data))


def patch(image, offset, fmt, *values):
    copy = bytearray(image)
    struct.pack_into(fmt, copy, offset, *values)
    return copy


def main():
    for old in os.listdir(HERE):
        if old.endswith((".exe", ".msi")):
            os.remove(os.path.join(HERE, old))

    pe32, m32 = version_only(False, TWO_TRANSLATIONS)
    write("pe32-two-translations.exe", pe32)

    # Stored order is not sorted order; the resource is filed under the neutral language.
    pe64_block = version_block(
        [("041904e3", three_keys("Утилита 64", "Вердало 64", "6.4.0.0")),
         ("040904b0", three_keys("Test tool 64", "Verdalo 64", "6.4.0.0"))],
        [RU, US])
    pe64, m64 = version_only(True, pe64_block, lang=0)
    write("pe64-two-translations.exe", pe64)

    # An empty value, an "I", a node without any value space, a text whose wValueLength is 0 and
    # a value whose wValueLength counts bytes instead of characters.
    write("empty-and-i.exe", version_only(False, version_block(
        [("040904b0", three_keys("", "I", "2.5", [
            node("Comments", text=True),
            string("InternalName", "tool", value_length=0),
            string("LegalCopyright", "(c) Verdalo", value_length=2 * len("(c) Verdalo\0"))]))],
        [US]))[0])

    write("no-version.exe", pe_with_resources(False, [
        (RT_ICON, 1, 0x0409, b"\x28\0\0\0" + b"\0" * 36),
        (RT_MANIFEST, 1, 0x0409, b"<assembly/>")])[0])
    write("no-resources.exe", pe_image(True)[0])
    write("no-translation.exe", version_only(False, version_block(
        [("040904B0", three_keys("No list", "Verdalo", "1.0"))], None))[0])
    # German first in the directory, US English chosen.
    write("two-languages.exe", pe_with_resources(False, [
        (RT_VERSION, 1, 0x0407, version_block([("040704B0", three_keys("Werkzeug", "Verdalo", "1.0"))],
                                              [(0x0407, 0x04B0)])),
        (RT_VERSION, 1, 0x0409, version_block([("040904B0", three_keys("Tool", "Verdalo", "1.0"))], [US]))])[0])
    # Several version resources, each stored out of language order, so that neither the lowest
    # language nor the first stored one passes for the rule: neutral, else US English, else the
    # first stored.
    def by_language(lang, description):
        table = "%04X04B0" % lang
        return (RT_VERSION, 1, lang, version_block([(table, three_keys(description, "Verdalo", "1.0"))],
                                                   [(lang, 0x04B0)]))
    write("languages-us-neutral.exe", pe_with_resources(False, [
        by_language(0x0409, "US"), by_language(0x0000, "Neutral")], sort=False)[0])
    write("languages-other-us.exe", pe_with_resources(False, [
        by_language(0x0419, "Russian"), by_language(0x0409, "US")], sort=False)[0])
    write("languages-other-other.exe", pe_with_resources(False, [
        by_language(0x0419, "Russian"), by_language(0x0407, "German")], sort=False)[0])
    write("languages-other-neutral.exe", pe_with_resources(False, [
        by_language(0x0419, "Russian"), by_language(0x0000, "Neutral")], sort=False)[0])
    # The same table twice (names differ in case): a lookup stops at the first one.
    write("duplicate-tables.exe", version_only(False, version_block(
        [("040904B0", [string("FileDescription", "First")]),
         ("040904b0", [string("FileDescription", "Second"), string("ProductName", "Only second")])],
        [US]))[0])
    write("version-name-2.exe", version_only(False, TWO_TRANSLATIONS, name=2)[0])
    # Type directory not in ascending order.
    write("unsorted-directory.exe", pe_with_resources(False, [
        (RT_VERSION, 1, 0x0409, TWO_TRANSLATIONS), (RT_MANIFEST, 1, 0x0409, b"<assembly/>")], sort=False)[0])

    # Not PE at all: an OLE compound file header, a DOS program, nothing.
    write("installer.msi", bytes.fromhex("d0cf11e0a1b11ae1") + b"\0" * 16 + struct.pack("<HHH", 0x3E, 3, 0xFFFE)
          + b"\0" * (512 - 30))
    dos = bytearray(128)
    dos[0:2] = b"MZ"
    dos[0x40:0x44] = b"\xb4\x4c\xcd\x21"
    write("dos-only.exe", dos)
    write("empty.exe", b"")

    # Truncated copies of the PE32 file.
    data_at = m32[VERSION_KEY]
    write("truncated-in-headers.exe", pe32[:0x100])
    write("truncated-in-directory.exe", pe32[:m32["rsrc"] + 40])
    write("truncated-in-version.exe", pe32[:data_at + len(TWO_TRANSLATIONS) // 2])

    # Corrupt copies: offsets out of the file, arithmetic that would wrap, loops, huge counts.
    write("corrupt-pe-offset.exe", patch(pe32, 0x3C, "<I", 0xFFFFFFF0))
    write("corrupt-resource-rva.exe", patch(pe32, m32["resource_dir"], "<I", 0x00900000))
    write("corrupt-data-rva.exe", patch(pe32, m32[("entry", RT_VERSION, 1, 0x0409)], "<I", 0xFFFFFFF0))
    write("corrupt-data-size.exe", patch(pe32, m32[("entry", RT_VERSION, 1, 0x0409)] + 4, "<I", 0xFFFFFFFF))
    # The section claims far more raw data than the file holds and the resource lies beyond the end.
    beyond = patch(pe32, m32["rsrc_header"] + 16, "<I", 0x10000000)
    write("corrupt-data-past-end.exe", patch(beyond, m32[("entry", RT_VERSION, 1, 0x0409)], "<I", RSRC_RVA + 0x100000))
    # Only the start of the resource is inside the section's raw data, although the file goes on.
    write("resource-past-section.exe", patch(pe32, m32["rsrc_header"] + 16, "<I", 0x100))
    write("corrupt-section-offset.exe", patch(pe32, m32["rsrc_header"] + 20, "<I", 0xFFFFFE00))
    # The type entry leads back to the root; the name entry to its own directory.
    write("loop-to-root.exe", patch(pe32, m32[("type", RT_VERSION)] + 4, "<I", 0x80000000))
    write("loop-to-self.exe", patch(pe32, m32[("name", RT_VERSION, 1)] + 4, "<I",
                                    0x80000000 | (m32[("typedir", RT_VERSION)] - m32["rsrc"])))
    write("directory-count-huge.exe", patch(pe32, m32["rsrc"] + 12, "<HH", 0xFFFF, 0xFFFF))
    write("section-count-huge.exe", patch(pe32, m32["section_count"], "<H", 0xFFFF))
    write("no-data-directory.exe", patch(pe32, m32["directories"] - 4, "<I", 2))

    # Broken version trees inside an intact PE.
    sfi = data_at + len(node("VS_VERSION_INFO", fixed_file_info()))
    first_table = sfi + len(node("StringFileInfo"))
    write("version-zero-length-node.exe", patch(pe32, first_table, "<H", 0))
    write("version-node-too-long.exe", patch(pe32, first_table, "<H", 0xFFFF))
    write("version-root-too-long.exe", patch(pe32, data_at, "<H", 0xFFFF))
    write("version-key-unterminated.exe", patch(pe32, data_at, "<H", 20))
    write("translation-too-long.exe", version_only(False, version_block(
        [("040904B0", three_keys("Long list", "Verdalo", "1.0"))], [US, RU],
        var_kw={"value_length": 0xFFF0}))[0])
    write("ansi-block.exe", version_only(False, b"\x5c\x00\x34\x00VS_VERSION_INFO\0" + b"\0" * 72)[0])


if __name__ == "__main__":
    main()

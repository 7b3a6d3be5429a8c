#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs into fuzz/corpus/<target>/: a few small,
well-formed files of every kind, so that the fuzzers start inside the
formats instead of at their first check."""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def q3(width, height, bits, palette=(), top_down=False, fill=0x5A):
    row = ((bits * width + 31) // 32) * 4
    table = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in palette)
    offset = 54 + len(table)
    pixels = bytes((fill + i) & 0xFF for i in range(row * height))
    header = b"Q3" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0, len(pixels),
                       2835, 2835, len(palette), 0)
    return header + info + table + pixels


def pictures():
    put("picture", "24bit-3x2.dat", q3(3, 2, 24))
    put("picture", "24bit-magenta-corner.dat", q3(2, 2, 24, fill=0xFF))
    put("picture", "24bit-top-down.dat", q3(4, 3, 24, top_down=True))
    put("picture", "8bit-palette.dat", q3(5, 2, 8, palette=[0x000000 + i * 0x010101 for i in range(256)]))
    put("picture", "4bit-palette.dat", q3(7, 3, 4, palette=[i * 0x111111 for i in range(16)]))
    put("picture", "1bit-palette.dat", q3(9, 2, 1, palette=[0x000000, 0xFFFFFF]))
    put("picture", "16bit.dat", q3(3, 3, 16))
    put("picture", "32bit.dat", q3(2, 3, 32))


def page(records):
    data = struct.pack("<i", 8) + b"PLUMWIK3" + struct.pack("<i", 768)
    for r in records:
        data += struct.pack("<5i", *r)
    return data


def pages():
    put("page_file", "empty.sav", page([]))
    put("page_file", "three-stickers.sav", page([(0, 10, 20, 13, 0), (5, 400, 300, 12, 1), (223, -15, 580, 11, 0)]))
    put("page_file", "cut-record.sav", page([(1, 1, 2, 11, 0)])[:16 + 30])
    put("page_file", "full-page.sav", page([(k % 224, (k * 37) % 844, (k * 53) % 588, 110 - k, k % 2) for k in range(100)]))


def options():
    sig = struct.pack("<i", 8) + b"STKROPTN" + struct.pack("<i", 0x300)
    put("options", "defaults.dta", sig + struct.pack("<4i", 1, 1, 1, 1))
    put("options", "seen-some.dta", sig + struct.pack("<4i", 0, 1, 5, 0))
    put("options", "cut-in-flags.dta", sig + struct.pack("<i", 0))


def streams():
    put("binary_stream", "ints.bin", b"\x00" + struct.pack("<3i", 768, -1, 0x7FFFFFFF)[:-1])
    put("binary_stream", "strings.bin", b"\xFF\x00\x00" + struct.pack("<i", 3) + b"abc" + struct.pack("<i", 0))
    put("binary_stream", "mixed.bin", b"\x05\x00\x00\x00" + struct.pack("<i", 5) + b"hello" + struct.pack("<ii", 2, 9))


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    body = b"".join(vlq(delta) + data for delta, data in events) + b"\x00\xFF\x2F\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def smf(fmt, tracks, division=96):
    return b"MThd" + struct.pack(">IhhH", 6, fmt, len(tracks), division) + b"".join(tracks)


def songs():
    notes = [(0, b"\xFF\x51\x03\x07\xA1\x20"), (0, b"\xC0\x05"), (0, b"\x90\x3C\x64"), (48, b"\x3E\x64"),
             (48, b"\x80\x3C\x00"), (0, b"\x3E\x00"), (0, b"\xB0\x07\x64"), (0, b"\xF0\x03\x7E\x7F\xF7"),
             (0, b"\xFF\x07\x03abc"), (0, b"\xE0\x00\x40"), (0, b"\xD0\x20")]
    put("midi", "format0.mid", smf(0, [track(notes)]))
    put("midi", "format1.mid", smf(1, [track([(0, b"\xFF\x03\x04name")]), track(notes)]))
    bare = smf(0, [track(notes)])
    put("midi", "riff.mid", b"RIFF" + struct.pack("<I", len(bare) + 12) + b"RMIDdata" + struct.pack("<I", len(bare)) + bare)
    put("midi", "long-delta.mid", smf(0, [track([(0x0FFFFFFF, b"\x90\x40\x40")])]))


def wide(text):
    return text.encode("utf-16-le") + b"\x00\x00"


def align4(data):
    return data + b"\x00" * ((4 - len(data) % 4) % 4)


def dialog(items, font=True, menu=b"\x00\x00", cls=b"\x00\x00"):
    style = 0x80C80040 if font else 0x80C80000
    data = struct.pack("<IIHhhhh", style, 0, len(items), 10, 10, 200, 100) + menu + cls + wide("Hint")
    if font:
        data += struct.pack("<H", 8) + wide("Sans")
    for item_style, ordinal, text, extra in items:
        data = align4(data)
        data += struct.pack("<IIhhhhH", item_style, 0, 5, 5, 40, 14, 1) + b"\xFF\xFF" + struct.pack("<H", ordinal)
        data += text + struct.pack("<H", len(extra)) + extra
    return data


def dialogs():
    put("dialog_template", "one-button.dlg", dialog([(0x5000000B, 0x0080, wide("OK"), b"")]))
    put("dialog_template", "two-items.dlg",
        dialog([(0x5000000B, 0x0080, b"\xFF\xFF\x64\x00", b""), (0x50000000, 0x0082, wide("text"), b"\x01\x02")]))
    put("dialog_template", "no-font-menu-ordinal.dlg", dialog([], font=False, menu=b"\xFF\xFF\x01\x00", cls=wide("Cls")))


def scripts():
    put("script", "every-command.txt", b"# every command once\ntrace t.txt\nmove 10 20\npress left\nrelease left\n"
        b"click right\nkey Return\nkey Q\nwait 100\nanswer ok\nanswer cancel\nactivate 0\nactivate 1\nshot a.png\nclose\n")
    put("script", "bad-line.txt", b"move 1\n")
    put("script", "modifiers.txt", b"key Ctrl+Z\nkey Shift+Ctrl+Z\nkey Ctrl+Y\nkey Alt+Shift+Ctrl+S\nkey Ctrl+\n")
    put("script", "keys.txt", b"key Space\nkey Escape\nkey PageUp\nkey PageDown\nkey Up\nkey Down\nkey A\n\twait\t0\n")


def settings_files():
    put("settings", "every-key.conf", b"# every key once\nquit = hold\nkeyboard-grab = yes\nprint = no\n"
        b"print-delay = 30\nmusic = off\nmusic-volume = 40\neffects-volume = 60\nstart-pages = /srv/pages\n"
        b"lock = quit, music\n")
    put("settings", "bad-lines.conf", b"colour = blue\nquit = maybe\nmusic-volume = 101\nno equals\r\n=\n")


def kept(records, version=1, count=None):
    body = b"PWKEPT\r\n" + struct.pack("<II", version, len(records) if count is None else count)
    body += b"".join(struct.pack("<iiii", *r) for r in records)
    return body + struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF)


def kept_pages():
    put("kept_page", "empty.kept", kept([]))
    put("kept_page", "two.kept", kept([(3, 100, 120, 0), (17, -20, 400, 1)]))
    put("kept_page", "full.kept", kept([(i % 224, (i * 37) % 800, (i * 53) % 560, i % 2) for i in range(100)]))



if __name__ == "__main__":
    for make in (pictures, pages, options, streams, songs, dialogs, scripts, settings_files, kept_pages):
        make()
    sys.exit(0)

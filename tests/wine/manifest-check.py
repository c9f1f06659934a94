#!/usr/bin/env python3
"""Every program of the Windows folder carries the application manifest, read back from the .exe
as the system reads it (resource type 24, id 1): long paths, UTF-8 as the ANSI code page,
per-monitor DPI awareness (V2), Windows 10 among the supported systems, common controls 6.
    manifest-check.py FOLDER      (every .exe in FOLDER; at least the three programs)
"""
import pathlib
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_MANIFEST = 24
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def manifest_of(data):
    """The bytes of resource RT_MANIFEST, id 1, of a PE image; None when there is none."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    if resource_rva == 0:
        return None
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    def find(directory, wanted):
        for name, target in entries(directory):
            if name == wanted or wanted is None:
                return target
        return None

    types = find(0, RT_MANIFEST)
    if types is None or not types & 0x80000000:
        return None
    ids = find(types & 0x7FFFFFFF, 1)
    if ids is None or not ids & 0x80000000:
        return None
    language = find(ids & 0x7FFFFFFF, None)  # the one language the resource has
    data_rva, size = struct.unpack_from("<II", data, base + language)
    start = offset(data_rva)
    return data[start:start + size]


def texts(root, tag):
    return [element.text.strip() for element in root.iter() if element.tag.endswith("}" + tag) and element.text]


def problems_of(manifest):
    root = ElementTree.fromstring(manifest)
    found = []
    if texts(root, "longPathAware") != ["true"]:
        found.append("no longPathAware true")
    if texts(root, "activeCodePage") != ["UTF-8"]:
        found.append("no activeCodePage UTF-8")
    if not any("PerMonitorV2" in t for t in texts(root, "dpiAwareness")):
        found.append("no per-monitor (V2) DPI awareness")
    if texts(root, "dpiAware") != ["true/pm"]:
        found.append("no per-monitor dpiAware for the systems before Windows 10")
    supported = [e.get("Id", "").lower() for e in root.iter() if e.tag.endswith("}supportedOS")]
    if WINDOWS_10 not in supported:
        found.append("Windows 10 and 11 not among the supported systems")
    controls = [e for e in root.iter() if e.tag.endswith("}assemblyIdentity")
                and e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or not controls[0].get("version", "").startswith("6."):
        found.append("no dependency on the common controls 6")
    return found


def main(folder):
    programs = sorted(pathlib.Path(folder).glob("*.exe"))
    names = {p.name for p in programs}
    failed = [f"{name}: missing from {folder}" for name in ("hillwright.exe", "hillwright-cli.exe",
                                                             "hillwright-view.exe") if name not in names]
    for program in programs:
        manifest = manifest_of(program.read_bytes())
        if manifest is None:
            failed.append(f"{program.name}: no manifest (resource 24, id 1)")
            continue
        failed += [f"{program.name}: {problem}" for problem in problems_of(manifest)]
    for line in failed:
        print(line, file=sys.stderr)
    if not failed:
        print(f"{len(programs)} programs, each with its manifest: {', '.join(sorted(names))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

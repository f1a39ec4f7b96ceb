"""Tables: the spatial properties under their limit, the run index, checks and the C++ writer."""

import collections
import heapq
import math
import os

import numpy as np

from common import GRID, MAX_PROPERTIES, VANISH_PENALTY, alpha2_key, base37, morton, subdivision_key
from layout import (CELL_CODE_BITS, CELL_CODE_MASK, COUNTRY_ZONE, INDEX, PROPERTY, PROPERTY_HIGH_SHIFT, SUBDIVISION_ZONE)


class Properties:
    """The spatial properties under their limit and what the merges dropped."""

    def __init__(self, records, cell_prop, initial, dropped, vanished_subs, vanished_zones):
        self.records = records            # [(zone offset, part, country key)], by property index
        self.cell_prop = cell_prop        # property index per cell, GRID x GRID
        self.initial = initial
        self.dropped = dropped
        self.vanished_subs = vanished_subs
        self.vanished_zones = vanished_zones


def build_properties(stats, zones, offsets, no_zone, merge):
    """Distinct (zone, country, subdivision) triples, reduced below the limit by
    dropping, cheapest first (by the merge weights, set from each layer's headroom),
    the subdivision, the zone or the country of properties, where the coarser property
    exists."""
    MERGE_WEIGHT = merge.weight
    countries, subdivisions = stats['countries'], stats['subdivisions']
    cz, cc, cs = stats['cell_zone'].ravel(), stats['cell_country'].ravel(), stats['cell_sub'].ravel()
    weight = stats['cell_weight'].ravel()
    triple = (cz << 32) | (cc << 16) | cs
    utrip, inverse = np.unique(triple, return_inverse=True)
    area = np.bincount(inverse, weights=weight)
    cells = np.bincount(inverse)
    props = {int(t): [float(a), int(n)] for t, a, n in zip(utrip, area, cells)}
    props.setdefault(0, [0.0, 0])

    def unpack(t):
        return t >> 32, (t >> 16) & 0xFFFF, t & 0xFFFF

    merged_into = {}
    dropped = collections.defaultdict(lambda: [0, 0.0, 0])   # what -> [properties, area, cells]
    initial = len(props)
    sub_props = collections.Counter(unpack(t)[2] for t in props)
    zone_props = collections.Counter(unpack(t)[0] for t in props)
    country_props = collections.Counter(unpack(t)[1] for t in props)
    zone_country_props = collections.Counter(unpack(t)[:2] for t in props)

    # A merge gives the cells of a property to an existing coarser one and so
    # loses one value in them: the subdivision, the zone, or (where neither is
    # known) the country. Its cost is the area, weighted by what is lost. Taking
    # the last property of a subdivision off the map costs far more than thinning
    # its border cells; a zone is never taken out of a country whose list names
    # it (nor off the map), and a country never off the map.
    def cost(t, kind):
        z, c, s = unpack(t)
        if (kind == 'zone' and (zone_props[z] == 1 or (c and zone_country_props[(z, c)] == 1))) \
                or (kind == 'country' and country_props[c] == 1):
            return math.inf
        a = props[t][0] * MERGE_WEIGHT[kind]
        if kind == 'subdivision' and sub_props[s] == 1:
            a *= VANISH_PENALTY
        return a

    def target_of(t, kind):
        z, c, s = unpack(t)
        if kind == 'subdivision':
            return (z << 32) | (c << 16) if s else None
        if kind == 'zone':
            return (c << 16) | s if z else None
        return 0 if c and not z and not s else None

    heap = []
    for t in props:
        for kind in MERGE_WEIGHT:
            target = target_of(t, kind)
            if target is not None and target in props:
                heapq.heappush(heap, (cost(t, kind), kind, t))
    while len(props) > MAX_PROPERTIES and heap:
        old_cost, kind, t = heapq.heappop(heap)
        if t not in props:
            continue
        now = cost(t, kind)
        if now == math.inf:
            continue
        if now != old_cost:
            heapq.heappush(heap, (now, kind, t))
            continue
        z, c, s = unpack(t)
        target = target_of(t, kind)
        if target not in props:
            continue
        props[target][0] += props[t][0]
        props[target][1] += props[t][1]
        what = {'subdivision': lambda: 'subdivision ' + subdivisions[s - 1], 'zone': lambda: 'zone ' + zones[z],
                'country': lambda: 'country ' + countries[c - 1]}[kind]()
        dropped[what][0] += 1
        dropped[what][1] += props[t][0]
        dropped[what][2] += props[t][1]
        del props[t]
        merged_into[t] = target
        sub_props[s] -= 1
        zone_props[z] -= 1
        country_props[c] -= 1
        zone_country_props[(z, c)] -= 1

    vanished_subs = sorted(subdivisions[s - 1] for s, n in sub_props.items() if s and n == 0)
    vanished_zones = sorted(zones[z] for z, n in zone_props.items() if z and n == 0)

    def resolve(t):
        while t in merged_into:
            t = merged_into[t]
        return t

    def sort_key(t):
        z, c, s = unpack(t)
        return (zones[z].encode() if z else b'', countries[c - 1] if c else '', s and base37(subdivisions[s - 1].split('-')[1]))

    order = sorted(props, key=sort_key)
    assert order[0] == 0
    index_of = {t: i for i, t in enumerate(order)}
    final = np.array([index_of[resolve(int(t))] for t in utrip], dtype=np.int64)
    cell_prop = final[inverse].reshape(GRID, GRID)
    records = []
    for t in order:
        z, c, s = unpack(t)
        zone_off = offsets[zones[z]] if z else no_zone
        part = base37(subdivisions[s - 1].split('-')[1]) if s else 0
        ckey = alpha2_key(countries[c - 1]) if c else 0
        records.append((zone_off, part, ckey))
    return Properties(records, cell_prop, initial, dropped, vanished_subs, vanished_zones)


def build_index(cell_prop):
    rows, cols = np.meshgrid(np.arange(GRID, dtype=np.uint32), np.arange(GRID, dtype=np.uint32), indexing='ij')
    codes = morton(rows.ravel(), cols.ravel())
    by_code = np.empty(GRID * GRID, dtype=np.int64)
    by_code[codes] = cell_prop.ravel()
    starts = np.nonzero(np.concatenate(([True], by_code[1:] != by_code[:-1])))[0]
    if by_code[0] == 0:
        starts = starts[1:]     # cells before the first record already read as no data
    return starts.astype(np.uint32), by_code[starts]


# ---------------------------------------------------------------------------
# Checks of the finished tables, byte by byte, before anything is written

def verify_tables(blob, ctab, stab, ptab, itab):
    names = blob[:-1].split(b'\0')[:-1]
    assert blob.endswith(b'\0\0') and len(blob) - 1 < 65536, 'name table end'
    assert names == sorted(names) and len(set(names)) == len(names), 'names ascending, unique'
    starts = set()
    pos = 0
    for n in names:
        assert n and all(32 < b < 127 for b in n), 'ASCII names'
        starts.add(pos)
        pos += len(n) + 1
    no_zone = len(blob) - 1
    name_at = lambda off: blob[off:blob.index(b'\0', off)]

    crecs = COUNTRY_ZONE.records(ctab)
    ckeys = [k for k, _ in crecs]
    assert ckeys == sorted(set(ckeys)), 'country table ascending, one record per country'
    assert all(z in starts for _, z in crecs)

    srecs = SUBDIVISION_ZONE.records(stab)
    skeys = [k for k, _ in srecs]
    assert skeys == sorted(skeys), 'subdivision table ascending'
    assert all(z in starts for _, z in srecs), 'subdivision zones are names, never the no-zone offset'
    per_key = collections.defaultdict(list)
    for k, z in srecs:
        per_key[k].append(z)
    assert all(len(v) == len(set(v)) for v in per_key.values()), 'a zone once per subdivision'
    assert not ({k >> 16 for k in skeys} & set(ckeys)), 'no country in both tables'

    props = PROPERTY.records(ptab)
    assert 0 < len(props) <= MAX_PROPERTIES, 'property count'
    assert props[0] == (no_zone, 0), 'record 0 is no data'
    assert all((a & 0xFFFF) in starts or (a & 0xFFFF) == no_zone for a, _ in props)
    order = [(name_at(a & 0xFFFF), c >> 8, c & 0xFF, a >> 16) for a, c in props]
    assert order == sorted(order) and len(set(order)) == len(order), 'properties sorted, unique'

    recs = INDEX.records(itab)
    codes = [u & CELL_CODE_MASK for u, _ in recs]
    pidx = [((u >> PROPERTY_HIGH_SHIFT) << 8) | b for u, b in recs]
    assert all((u >> CELL_CODE_BITS) & 0x3F == 0 for u, _ in recs), 'bits 22-27 zero'
    assert all(b < a for b, a in zip(codes, codes[1:])), 'cell codes strictly ascending'
    assert all(p < len(props) for p in pidx), 'property index in range'
    assert all(p != q for p, q in zip(pidx, pidx[1:])), 'no redundant records'
    assert pidx and pidx[0] != 0, 'a leading no-data run is implicit'


def grid_tables(lists, zones, offsets, props, starts, pidx):
    """The bytes of the country zone, subdivision zone, property and index tables."""
    ctab = b''.join(COUNTRY_ZONE.pack(alpha2_key(c), offsets[zones[lists.single[c][0]]])
                    for c in sorted(lists.single, key=alpha2_key))
    stab = bytearray()
    for code in lists.listed_subdivisions:
        for z in lists.sub_lists[code]:
            stab += SUBDIVISION_ZONE.pack(subdivision_key(code), offsets[zones[z]])
    ptab = b''.join(PROPERTY.pack(zone_off | (part << 16), ckey) for zone_off, part, ckey in props.records)
    itab = b''.join(INDEX.pack(code | ((p >> 8) << PROPERTY_HIGH_SHIFT), p & 0xFF)
                    for code, p in zip(starts.tolist(), pidx.tolist()))
    return bytes(ctab), bytes(stab), bytes(ptab), bytes(itab)


# ---------------------------------------------------------------------------
# Output

def escape_bytes(data, width=100, text=False):
    """C++ string literal lines; octal escapes are always three digits long so
    that a following digit can never be read as part of them. Binary tables
    (text=False) escape letters as well, so that their bytes never read as words
    to a reader or a tool scanning the source."""
    lines, cur = [], []
    n = 0
    for b in data:
        letter = 65 <= b <= 90 or 97 <= b <= 122
        if 32 <= b < 127 and b not in (34, 92, 63) and (text or not letter):
            piece = chr(b)
        else:
            piece = '\\%03o' % b
        cur.append(piece)
        n += len(piece)
        if n >= width:
            lines.append('"' + ''.join(cur) + '"')
            cur, n = [], 0
    if cur or not lines:
        lines.append('"' + ''.join(cur) + '"')
    return '\n'.join(lines)


class Table:
    """A generated array and its size constant."""

    def __init__(self, name, data, size_name, size, comment, text=False):
        self.name, self.data, self.size_name, self.size, self.comment, self.text = \
            name, data, size_name, size, comment, text

    def definition(self):
        return ['', '// ' + self.comment,
                'const %s %s[] =' % ('char' if self.text else 'unsigned char', self.name),
                escape_bytes(self.data, text=self.text) + ';',
                'const quint32 %s = %d;' % (self.size_name, self.size)]

    def declaration(self):
        return ['', '// ' + self.comment,
                'extern const %s %s[];' % ('char' if self.text else 'unsigned char', self.name),
                'extern const quint32 %s;' % self.size_name]


class Scalar:
    """A generated constant."""

    def __init__(self, name, ctype, value, comment):
        self.name, self.ctype, self.value, self.comment = name, ctype, value, comment

    def definition(self):
        return ['', '// ' + self.comment, 'const %s %s = %d;' % (self.ctype, self.name, self.value)]

    def declaration(self):
        return ['', '// ' + self.comment, 'extern const %s %s;' % (self.ctype, self.name)]


def write_text(path, text):
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, path)


def write_cpp(path, header_lines, items):
    out = ['// ' + line for line in header_lines]
    out += ['', '#include "lyzonedata_p.h"', '', 'namespace LyZoneData {']
    for item in items:
        out += item.definition()
    out += ['', '} // namespace LyZoneData', '']
    write_text(path, '\n'.join(out))


def write_declarations(path, header_lines, items):
    """The header declaring every generated table and constant."""
    out = ['// ' + line for line in header_lines]
    out += ['', '#ifndef LYZONEDATA_P_H', '#define LYZONEDATA_P_H', '',
            '//', '//  W A R N I N G', '//  -------------', '//',
            '// This file is not part of the LyI18n API. It may change from version to version',
            '// without notice, or even be removed.', '//', '',
            '// The generated zone and spatial tables (lyzonedata.cpp, lylocationdata.cpp); their',
            '// record layouts are in lyzonelayout_p.h. All multi-byte fields are little-endian',
            '// and packed without gaps; readers must read them unaligned.', '',
            '#include "lyzonelayout_p.h"', '', '#include <QtGlobal>', '', 'namespace LyZoneData {']
    for item in items:
        out += item.declaration()
    out += ['', '} // namespace LyZoneData', '', '#endif // LYZONEDATA_P_H', '']
    write_text(path, '\n'.join(out))

"""The precise layer: finer answers inside the grid cells that a border crosses.

A cell of the grid either lies in one area (a zone with its country, `areas.py`) and
one subdivision, and then the grid's answer stands, or it gets a record of its own
here. A look-up first finds the area at the point, which gives the zone and the
country, then the subdivision among those of that country in the cell.

Area layer: the area polygons clipped to the cell, simplified and quantised to 8 bits
per axis of the cell (about 75 x 30 m at the equator), in the order of the overlap
rule, so the winner of an overlap is tested first; a point in none of them has the
record's default area (the cell's area that loses to all the others where areas
overlap in the cell, else the one with the most vertices, which saves the most).

Subdivision layer: one group per country of the cell's areas, with its default
subdivision and polygons for its other subdivisions. Only the group of the area's
country is read, so the admin-1 features need no border where a country meets
another, and there the country's border is the area's, accurate to metres. Where a
country has several subdivisions in the cell, each polygon but the default's is its
admin-1 feature widened by BORDER_REACH_KM and cut back by the country's other
features, so that the strip between the admin-1 border and the accurate one goes to
the subdivision beside it. A country of the cell with no admin-1 feature there gets
the nearest one's subdivision.

Cell index: per cell with a record, in Z order, a varint (7 bits a byte, low first; a
set top bit means more follow): the step from the previous such cell's code (from -1).
The records follow each other without gaps; a record's size follows from its counts.

Record (fields in layout.py): the header {u16 default area, u8 area polygons, u8
groups}, the area polygons, then per group {u16 country key, u16 default subdivision
part, u8 polygons} and its polygons. A polygon: {u16 value (area number or base-37
subdivision part), u8 vertex count (or 255 and a u16 count)}, per run of 16 edges
(edges 16r to 16r + 15 join vertices 16r to 16r + 16; the last run holds the rest)
its y range u8 y0, y1 (a ray at a height outside it crosses none of its edges), then
the vertices, u8 x, y. A polygon's rings are concatenated, each closed, and the whole
closed back to its first vertex, so that the even-odd rule over consecutive vertices
counts each ring once (the joining edges are walked once each way and cancel).
Area numbers index the area table {u16 zone name offset, u16 country key}; area 0 is
no zone and no country.
"""

import collections
import json
import math
import multiprocessing
import warnings

import numpy as np
from shapely import affinity, wkb as shapely_wkb
from shapely.geometry import box, shape
from shapely.ops import unary_union

from common import GRID, LAT_MAX, LAT_MIN, LON_MAX, LON_MIN, alpha2_key, base37, log, morton
from layout import (EDGES_PER_RUN, LONG_COUNT, POINT_UNITS, PRECISE_AREA, PRECISE_GROUP, PRECISE_HEADER, PRECISE_POLYGON,
                    PRECISE_VALUE, QUANT, VERTEX_SCALE)

warnings.filterwarnings('ignore', 'STRtree will be changed')

CELL_W = (LON_MAX - LON_MIN) / GRID
CELL_H = (LAT_MAX - LAT_MIN) / GRID
# Simplification, in quantisation steps.
SIMPLIFY = {'area': 3.0, 'subdivision': 3.0}
TILE = 64             # cells per side of a work tile
# How far a subdivision's polygon reaches past its admin-1 feature, to cover the strip
# between the admin-1 border and the accurate one: the admin-1 lines are drawn at 1:10
# million and lie up to a few hundred metres, rarely more than a kilometre, off.
BORDER_REACH_KM = 2.0
# A country of a cell that has no admin-1 feature there takes the subdivision of the
# nearest one within this many degrees.
NEAREST_FEATURE_DEGREES = 0.5
# The sample value of land whose admin-1 feature is another country's than its area's.
GAP = 0xFFFF
# A feature whose bounding box spans at most this many cells may fall between the
# samples of the grid's rasteriser (the Vatican is smaller than a sample's area); the
# cells under its box count as mixed, so that its polygon is kept.
SMALL_FEATURE_CELLS = 16


def feature_parts(admin):
    """Per admin-1 feature its country and base-37 subdivision part (0: none)."""
    out = [(None, 0)]
    for i in range(1, admin.count + 1):
        c, s = admin.country[i], admin.subdivision[i]
        out.append((c, base37(s.split('-', 1)[1]) if c and s else 0))
    return out


def small_feature_cells(area_polys, admin_polys):
    out = np.zeros(GRID * GRID, dtype=bool)

    def mark(bounds):
        x0, y0, x1, y1 = bounds
        c0, c1 = int((x0 - LON_MIN) // CELL_W), int((x1 - LON_MIN) // CELL_W)
        r0, r1 = int((y0 - LAT_MIN) // CELL_H), int((y1 - LAT_MIN) // CELL_H)
        if (c1 - c0 + 1) * (r1 - r0 + 1) > SMALL_FEATURE_CELLS:
            return
        for r in range(max(r0, 0), min(r1, GRID - 1) + 1):
            for c in range(max(c0, 0), min(c1, GRID - 1) + 1):
                out[r * GRID + c] = True

    # An area's box is that of all its pieces (the source cuts zones into tiles).
    boxes = {}
    for a, _, b, _ in area_polys:
        o = boxes.get(a)
        boxes[a] = b if o is None else (min(o[0], b[0]), min(o[1], b[1]), max(o[2], b[2]), max(o[3], b[3]))
    for a in sorted(boxes):
        mark(boxes[a])
    for _, _, _, b in admin_polys:
        mark(b)
    return out


def cell_values(gathered, area_country, f_country, f_part):
    """Per cell: whether it holds two areas, the area where it holds one, whether a
    country of it has two subdivision values there (the strip between the admin-1
    and the accurate border counting as one), and the (country key, part) where the
    cell's land has one value."""
    key = gathered['key']
    cell = key >> 32
    a = (key >> 16) & 0xFFFF
    f = key & 0xFFFF
    n_cells = GRID * GRID
    ckey = np.where(a > 0, area_country[a], f_country[f])
    part = np.where(f_country[f] == ckey, f_part[f], GAP)
    land = (f > 0) & (ckey > 0)

    def distinct(mask, values):
        u = np.unique(cell[mask] * (1 << 33) + values[mask])
        c, v = u >> 33, u & ((1 << 33) - 1)
        counts = np.bincount(c, minlength=n_cells)
        single = np.full(n_cells, -1, dtype=np.int64)
        only = counts[c] == 1
        single[c[only]] = v[only]
        return counts, single

    area_counts, area_single = distinct(a > 0, a)
    admin_counts, admin_single = distinct(land, (ckey << 16) | part)
    # Two values of one country: more admin values than countries among them.
    country_counts, _ = distinct(land, ckey)
    gap = np.bincount(cell[land & (part == GAP)], minlength=n_cells) > 0
    admin_mixed = (admin_counts > country_counts) | gap
    admin_single = np.where(admin_mixed, -1, np.where(admin_counts == 1, admin_single, -1))
    return area_counts > 1, area_single, admin_mixed, admin_single


def local(geom, col, row):
    """The geometry in cell units (0..QUANT), for simplification in those units."""
    lon0 = LON_MIN + col * CELL_W
    lat0 = LAT_MIN + row * CELL_H
    g = affinity.translate(geom, -lon0, -lat0)
    return affinity.scale(g, QUANT / CELL_W, QUANT / CELL_H, origin=(0, 0))


def encode_polygon(value, verts):
    n = len(verts)
    out = bytearray(PRECISE_POLYGON.pack(value, n if n < LONG_COUNT else LONG_COUNT))
    if n >= LONG_COUNT:
        out += n.to_bytes(2, 'little')
    ys = [v[1] for v in verts]
    for c in range(0, n - 1, EDGES_PER_RUN):
        run = ys[c:c + EDGES_PER_RUN + 1]
        out += bytes([min(run), max(run)])
    for x, y in verts:
        out += bytes([x, y])
    return bytes(out)


def decode_polygon(blob, p):
    """(value, run y ranges, vertices, end) of the polygon at p."""
    v, n = PRECISE_POLYGON.unpack(blob, p)
    p += PRECISE_POLYGON.size
    if n == LONG_COUNT:
        n = int.from_bytes(blob[p:p + 2], 'little')
        p += 2
    runs = (n - 1 + EDGES_PER_RUN - 1) // EDGES_PER_RUN if n > 1 else 0
    ranges = [(blob[p + 2 * r], blob[p + 2 * r + 1]) for r in range(runs)]
    p += 2 * runs
    verts = [(blob[p + 2 * k], blob[p + 2 * k + 1]) for k in range(n)]
    return v, ranges, verts, p + 2 * n


def clipped(geom, clip):
    try:
        g = geom.intersection(clip)
    except Exception:
        g = geom.buffer(0).intersection(clip)
    if g.is_empty or g.area <= 0:
        return None
    return g


def clipped_to_cell(geom, cell_box, col, row):
    """The geometry inside the cell, in cell units; None when nothing of it is."""
    g = clipped(geom, cell_box)
    if g is None:
        return None
    g = local(g, col, row)
    return g if g.is_valid else g.buffer(0)


def vertices(g, tolerance):
    """The polygon's rings, simplified and quantised, as one closed vertex list."""
    if g is None or g.is_empty:
        return None
    g = g.simplify(tolerance, preserve_topology=False)
    if g.is_empty:
        return None
    pts = []
    for p in getattr(g, 'geoms', [g]):
        if p.geom_type != 'Polygon' or p.is_empty:
            continue
        for ring in [p.exterior] + list(p.interiors):
            c = np.asarray(ring.coords)
            if len(c) < 4:
                continue
            x = np.clip(np.rint(c[:, 0]), 0, QUANT).astype(np.int64)
            y = np.clip(np.rint(c[:, 1]), 0, QUANT).astype(np.int64)
            keep = np.concatenate(([True], (x[1:] != x[:-1]) | (y[1:] != y[:-1])))
            x, y = x[keep], y[keep]
            if len(x) < 4:
                continue
            if x[0] != x[-1] or y[0] != y[-1]:
                x = np.append(x, x[0])
                y = np.append(y, y[0])
            pts.extend(zip(x.tolist(), y.tolist()))
    if not pts:
        return None
    if pts[-1] != pts[0]:
        pts.append(pts[0])
    return pts


def reach_polygons(by_part, cell_box, col, row):
    """Per subdivision part of one country in the cell, in cell units: its features
    widened by BORDER_REACH_KM and cut back by the country's other features."""
    lat_c = LAT_MIN + (row + 0.5) * CELL_H
    kx = 111.32 * max(math.cos(math.radians(lat_c)), 0.01)
    ky = 110.57
    lon0, lat0 = LON_MIN + col * CELL_W, LAT_MIN + row * CELL_H
    margin = box(cell_box.bounds[0] - BORDER_REACH_KM / kx, cell_box.bounds[1] - BORDER_REACH_KM / ky,
                 cell_box.bounds[2] + BORDER_REACH_KM / kx, cell_box.bounds[3] + BORDER_REACH_KM / ky)

    def km(g):
        return affinity.scale(affinity.translate(g, -lon0, -lat0), kx, ky, origin=(0, 0))

    near = {}
    for part, geoms in by_part.items():
        g = clipped(unary_union(geoms) if len(geoms) > 1 else geoms[0], margin)
        if g is not None:
            near[part] = km(g if g.is_valid else g.buffer(0))
    cell_km = km(cell_box)
    out = {}
    for part in sorted(near):
        others = [near[p] for p in near if p != part]
        # Mitred, so that the widened outline has no more vertices than the feature's.
        g = near[part].buffer(BORDER_REACH_KM, resolution=1, join_style=2, mitre_limit=2.0)
        if others:
            g = g.difference(unary_union(others))
        g = clipped(g, cell_km)
        if g is None:
            continue
        g = affinity.scale(g, QUANT / (CELL_W * kx), QUANT / (CELL_H * ky), origin=(0, 0))
        out[part] = g if g.is_valid else g.buffer(0)
    return out


# Work shared with the worker processes (set before the pool forks).
_W = {}


def _tile_job(tile):
    """Records of the precise cells of one tile of TILE x TILE cells."""
    ty, tx = tile
    W = _W
    cells = W['tiles'][tile]
    r0, c0 = ty * TILE, tx * TILE
    reach_lon = NEAREST_FEATURE_DEGREES
    tile_box = box(LON_MIN + c0 * CELL_W - reach_lon, LAT_MIN + r0 * CELL_H - reach_lon,
                   LON_MIN + (c0 + TILE) * CELL_W + reach_lon, LAT_MIN + (r0 + TILE) * CELL_H + reach_lon)
    tb = tile_box.bounds

    def in_tile(b):
        return not (b[2] < tb[0] or b[0] > tb[2] or b[3] < tb[1] or b[1] > tb[3])

    # One geometry per area and tile, so that a cell meets each area once.
    by_area = collections.defaultdict(list)
    order = {}
    for value, g, b, rank in W['area_polys']:
        if in_tile(b):
            piece = clipped(g, tile_box)
            if piece is not None:
                by_area[value].append(piece)
                order[value] = rank
    area_pieces = []
    for value in sorted(by_area, key=lambda v: (order[v], v)):
        g = by_area[value][0] if len(by_area[value]) == 1 else unary_union(by_area[value])
        area_pieces.append((value, g, g.bounds, order[value]))
    admin_pieces = []
    for c, p, g, b in W['admin_polys']:
        if in_tile(b):
            piece = clipped(g, tile_box)
            if piece is not None:
                admin_pieces.append((c, p, piece, piece.bounds))
    area_country = W['area_country']
    value_of = W['value_of']

    results = []
    for cellno, area_mixed, area_default, admin_mixed in cells:
        row, col = divmod(cellno, GRID)
        cb = box(LON_MIN + col * CELL_W, LAT_MIN + row * CELL_H,
                 LON_MIN + (col + 1) * CELL_W, LAT_MIN + (row + 1) * CELL_H)
        b = cb.bounds

        def touching(gb):
            return not (gb[2] < b[0] or gb[0] > b[2] or gb[3] < b[1] or gb[1] > b[3])

        # Areas.
        polys = []
        default = area_default
        present = set()
        geoms, rank = {}, {}
        for v, g, gb, o in area_pieces:
            if touching(gb):
                c = clipped_to_cell(g, cb, col, row)
                if c is not None:
                    geoms[v], rank[v] = c, o
        present.update(geoms)
        if area_default > 0:
            present.add(area_default)
        if area_mixed:
            values = sorted(geoms, key=lambda v: (rank[v], v))
            # Where two areas overlap in the cell, the polygons go in the order of the
            # overlap rule, exactly as the source draws them, and the default is the
            # area that loses to all the others. Otherwise any area can be the default:
            # the one with the most vertices, which saves the most.
            overlap = any(geoms[values[i]].intersection(geoms[values[k]]).area > 1e-6
                          for i in range(len(values)) for k in range(i + 1, len(values)))
            found = [(v, vertices(geoms[v], SIMPLIFY['area'])) for v in values]
            found = [(v, pts) for v, pts in found if pts]
            if found:
                last = len(found) - 1 if overlap else max(range(len(found)), key=lambda k: (len(found[k][1]), -k))
                default = found[last][0]
                polys = [(v, pts) for k, (v, pts) in enumerate(found) if k != last]
            elif geoms:
                default = max(sorted(geoms), key=lambda v: geoms[v].area)
        body = bytearray(PRECISE_HEADER.pack(max(default, 0), len(polys), 0))
        for v, pts in polys:
            body += encode_polygon(v, pts)

        # Subdivisions, per country of the cell's areas.
        countries = sorted({area_country[v] for v in present if area_country[v]})
        groups = 0
        for ckey in countries:
            by_part = collections.defaultdict(list)
            for c, p, g, gb in admin_pieces:
                if c == ckey and touching(gb) and g.intersects(cb):
                    by_part[p].append(g)
            if not by_part:
                # No feature of the country in the cell: the nearest one's subdivision.
                best = None
                for c, p, g, gb in admin_pieces:
                    if c == ckey:
                        d = g.distance(cb)
                        if d <= NEAREST_FEATURE_DEGREES and (best is None or (d, p) < best):
                            best = (d, p)
                body += PRECISE_GROUP.pack(value_of[(ckey, best[1] if best else 0)], 0)
                groups += 1
                continue
            if len(by_part) == 1 or not admin_mixed:
                def inside_area(p):
                    return sum(g.intersection(cb).area for g in by_part[p])
                part = next(iter(by_part)) if len(by_part) == 1 else max(sorted(by_part), key=inside_area)
                body += PRECISE_GROUP.pack(value_of[(ckey, part)], 0)
                groups += 1
                continue
            shapes = reach_polygons(by_part, cb, col, row)
            found = [(p, vertices(shapes[p], SIMPLIFY['subdivision'])) for p in sorted(shapes)]
            found = [(p, pts) for p, pts in found if pts]
            if not found:
                body += PRECISE_GROUP.pack(value_of[(ckey, sorted(by_part)[0])], 0)
                groups += 1
                continue
            best = max(range(len(found)), key=lambda k: (len(found[k][1]), -k))
            rest = [(p, pts) for k, (p, pts) in enumerate(found) if k != best]
            body += PRECISE_GROUP.pack(value_of[(ckey, found[best][0])], len(rest))
            for p, pts in rest:
                body += encode_polygon(value_of[(ckey, p)], pts)
            groups += 1
        assert groups < 256 and len(polys) < 256
        body[PRECISE_HEADER.offset['groups']] = groups
        results.append((cellno, bytes(body)))
    return results


class PreciseResult:
    """The records by cell and the area table."""

    def __init__(self, records, area_table, values, counts):
        self.records = records
        self.area_table = area_table      # [(zone name offset, country key)] by area number
        self.values = values              # [country key << 16 | part] by value number, ascending
        self.counts = counts


def build_precise(gathered, areas, admin, priority, zone_offset, no_zone, grid_value, region=None, workers=4):
    """The precise records by cell. `zone_offset` maps zone numbers to name offsets;
    `grid_value(cells)` gives the grid's (zone offset, country key, part) at cells, to
    find the uniform cells whose grid answer is another."""
    area_country = np.array([alpha2_key(c) if c else 0 for c in areas.country] + [0] * (65536 - len(areas.country)),
                            dtype=np.int64)
    parts = feature_parts(admin)
    f_country = np.array([alpha2_key(c) if c else 0 for c, _ in parts], dtype=np.int64)
    f_part = np.array([p for _, p in parts], dtype=np.int64)
    area_mixed, area_single, admin_mixed, admin_single = cell_values(gathered, area_country, f_country, f_part)

    area_polys = []
    with open(areas.path, encoding='utf-8') as f:
        for line in f:
            feat = json.loads(line)
            a = feat['properties']['a']
            g = shape(feat['geometry'])
            area_polys.append((a, g, g.bounds, priority[areas.zone[a]]))
    admin_polys = []
    for i in range(1, admin.count + 1):
        if admin.wkb[i] is None or not f_country[i]:
            continue
        g = shapely_wkb.loads(admin.wkb[i])
        admin_polys.append((int(f_country[i]), int(f_part[i]), g, g.bounds))

    n_cells = GRID * GRID
    all_cells = np.arange(n_cells)
    small = small_feature_cells(area_polys, admin_polys)
    area_mixed |= small
    admin_mixed |= small
    gz, gc, gp = grid_value(all_cells)
    single = np.maximum(area_single, 0)
    area_table = [(no_zone, 0)] + [(zone_offset[areas.zone[a]], int(area_country[a])) for a in range(1, len(areas.zone))]
    az = np.array([z for z, _ in area_table] + [no_zone] * (65536 - len(area_table)), dtype=np.int64)
    # A uniform cell agrees with the grid, or it needs a record to say better.
    area_differs = ~area_mixed & (area_single > 0) & ((gz != az[single]) | (gc != area_country[single]))
    admin_differs = ~admin_mixed & (admin_single >= 0) & (((admin_single >> 16) != gc) | ((admin_single & 0xFFFF) != gp))
    touched = area_mixed | admin_mixed | area_differs | admin_differs
    if region:
        la0, la1, lo0, lo1 = (float(v) for v in region.split(','))
        rows, cols = all_cells // GRID, all_cells % GRID
        touched &= (rows >= (la0 - LAT_MIN) / CELL_H) & (rows <= (la1 - LAT_MIN) / CELL_H) \
            & (cols >= (lo0 - LON_MIN) / CELL_W) & (cols <= (lo1 - LON_MIN) / CELL_W)
    counts = dict(cells=int(touched.sum()), area_mixed=int(area_mixed.sum()), admin_mixed=int(admin_mixed.sum()),
                  area_differs=int(area_differs.sum()), admin_differs=int(admin_differs.sum()))
    log('precise: %s' % counts)

    tiles = collections.defaultdict(list)
    for cellno in np.nonzero(touched)[0].tolist():
        row, col = divmod(cellno, GRID)
        default = int(area_single[cellno]) if not area_mixed[cellno] and area_single[cellno] > 0 else 0
        tiles[(row // TILE, col // TILE)].append((cellno, bool(area_mixed[cellno]), default,
                                                  bool(admin_mixed[cellno])))
    # Subdivision values: every (country, part) of the features, and (country, none) for
    # every country of an area, ascending, so that a country's are consecutive.
    values = sorted({(int(c), int(p)) for c, p, _, _ in admin_polys} | {(int(c), 0) for c in area_country if c})
    assert len(values) < 65536
    value_of = {v: i for i, v in enumerate(values)}
    _W.update(tiles=tiles, area_polys=area_polys, admin_polys=admin_polys, value_of=value_of,
              area_country=[int(v) for v in area_country[:len(areas.zone)]])
    records = {}
    keys = sorted(tiles)
    log('precise: %d tiles' % len(keys))
    with multiprocessing.get_context('fork').Pool(workers) as pool:
        for n, res in enumerate(pool.imap(_tile_job, keys, chunksize=1)):
            for cellno, body in res:
                records[cellno] = body
            if n % 100 == 0:
                log('precise: tile %d/%d' % (n + 1, len(keys)))
    _W.clear()
    return PreciseResult(records, area_table, [(c << 16) | p for c, p in values], counts)


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


class PreciseTables:
    """The cells that have a record, in Z order, as varint steps from the previous cell
    code, and the records in that order."""

    def __init__(self, result):
        records = result.records
        cells = np.array(sorted(records), dtype=np.int64)
        rows, cols = cells // GRID, cells % GRID
        codes = morton(rows.astype(np.uint32), cols.astype(np.uint32)).astype(np.int64)
        order = np.argsort(codes)
        index = bytearray()
        blob = bytearray()
        previous = -1
        sizes = []
        for i in order.tolist():
            rec = records[int(cells[i])]
            code = int(codes[i])
            index += varint(code - previous)
            previous = code
            blob += rec
            sizes.append(len(rec))
        self.cells = bytes(index)
        self.records = bytes(blob)
        self.count = len(cells)
        self.codes = codes[order]
        self.sizes = sizes
        # A country's subdivision values are consecutive: each area names their range.
        first, end = {}, {}
        for i, v in enumerate(result.values):
            first.setdefault(v >> 16, i)
            end[v >> 16] = i + 1
        self.area_table = [(z, c, first.get(c, 0), end.get(c, 0)) for z, c in result.area_table]
        self.areas = b''.join(PRECISE_AREA.pack(*a) for a in self.area_table)
        self.values = result.values
        self.value_table = b''.join(PRECISE_VALUE.pack(v) for v in result.values)

    @property
    def size(self):
        return len(self.cells) + len(self.records) + len(self.areas) + len(self.value_table)


class PreciseLookup:
    """The precise look-up exactly as the library does it."""

    def __init__(self, grid_lookup, tables):
        self.grid = grid_lookup
        self.tables = tables
        self.code_index = {int(c): i for i, c in enumerate(tables.codes)}
        self.offsets = np.concatenate(([0], np.cumsum(np.array(tables.sizes, dtype=np.int64))))

    def __call__(self, lat, lon):
        lat = np.asarray(lat, dtype=np.float64)
        lon = np.asarray(lon, dtype=np.float64)
        gz, gp, gc = self.grid(lat.astype(np.float32), lon.astype(np.float32))
        gz = gz.astype(np.int64).copy()
        gp = gp.astype(np.int64).copy()
        gc = gc.astype(np.int64).copy()
        lat32 = lat.astype(np.float32)
        lon32 = lon.astype(np.float32)
        ok = ~np.isnan(lat) & ~np.isnan(lon) & (lat32 >= -60) & (lat32 < 80) & (lon32 >= -180) & (lon32 < 180)
        with np.errstate(invalid='ignore'):
            y = (lat32 + np.float32(60)) / np.float32(140)
            x = (lon32 + np.float32(180)) / np.float32(360)
            row = np.minimum(np.where(ok, y * np.float32(GRID), 0).astype(np.uint32), GRID - 1)
            col = np.minimum(np.where(ok, x * np.float32(GRID), 0).astype(np.uint32), GRID - 1)
        codes = morton(row, col)
        blob = self.tables.records
        for i in np.nonzero(ok)[0].tolist():
            j = self.code_index.get(int(codes[i]))
            if j is None:
                continue
            fx = (lon[i] - (LON_MIN + int(col[i]) * CELL_W)) / CELL_W
            fy = (lat[i] - (LAT_MIN + int(row[i]) * CELL_H)) / CELL_H
            qx = min(max(int(fx * POINT_UNITS), 0), POINT_UNITS - 1)
            qy = min(max(int(fy * POINT_UNITS), 0), POINT_UNITS - 1)
            zone, country, part = find_in_record(blob, int(self.offsets[j]), qx, qy, self.tables.area_table,
                                                 self.tables.values)
            gz[i], gc[i], gp[i] = zone, country, part
        return gz, gp, gc


def _contains(ranges, verts, qx, qy):
    inside = False
    for r, (ylo, yhi) in enumerate(ranges):
        if qy < ylo * VERTEX_SCALE or qy >= yhi * VERTEX_SCALE:
            continue
        run = verts[r * EDGES_PER_RUN:r * EDGES_PER_RUN + EDGES_PER_RUN + 1]
        px, py = run[0][0] * VERTEX_SCALE, run[0][1] * VERTEX_SCALE
        for vx, vy in run[1:]:
            x, y = vx * VERTEX_SCALE, vy * VERTEX_SCALE
            if (py > qy) != (y > qy):
                # x coordinate of the edge at qy, compared without division
                lhs = (qx - px) * (y - py)
                rhs = (x - px) * (qy - py)
                if (lhs < rhs) == (y > py):
                    inside = not inside
            px, py = x, y
    return inside


def find_in_record(blob, off, qx, qy, area_table, values):
    """(zone name offset, country key, subdivision part) at the point in the record."""
    area, n_polys, n_groups = PRECISE_HEADER.unpack(blob, off)
    p = off + PRECISE_HEADER.size
    found = False
    for _ in range(n_polys):
        v, ranges, verts, p = decode_polygon(blob, p)
        if not found and _contains(ranges, verts, qx, qy):
            area, found = v, True
    zone, country, first, end = area_table[area]
    part = 0
    for _ in range(n_groups):
        default, n = PRECISE_GROUP.unpack(blob, p)
        p += PRECISE_GROUP.size
        mine = first <= default < end
        if mine:
            part = values[default] & 0xFFFF
        held = False
        for _ in range(n):
            v, ranges, verts, p = decode_polygon(blob, p)
            if mine and not held and _contains(ranges, verts, qx, qy):
                part, held = values[v] & 0xFFFF, True
    return zone, country, part

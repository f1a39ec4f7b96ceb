"""The precise layer: finer answers inside the grid cells that a border crosses.

A cell of the grid either lies in one zone, one country and one subdivision, and then
the grid's answer stands, or it gets a record of its own here. A record holds, per
layer, a default value and the source polygons of the other values clipped to the
cell, simplified and quantised to 8 bits per axis of the cell (about 75 x 30 m at the
equator). A look-up tests the point against each polygon of a layer in turn, even-odd
crossing rule, and takes the first that holds it, else the layer's default. Land and
sea need not be told apart (the sea is not measured), so only cells where two values
of a layer meet get polygons; a cell that one value fills but whose grid answer is
another (a subdivision dropped for the property limit, Kosovo) gets a record without
polygons.

Layers: the zone (polygons in the order of the overlap rule, so the winner of an
overlap is tested first; the default is the cell's zone that loses to all the others),
and country with subdivision together, from the admin-1 features; a zone that claims
its land for its country (Western Sahara, Bu:singen, the Vatican) is tested before the
admin-1 polygons with that country and no subdivision.

Cell index: per cell with a record, in Z order, a varint (7 bits a byte, low first; a
set top bit means more follow): the step from the previous such cell's code (from -1).
The records follow each other without gaps; a record's size follows from its counts.

Record layout (little-endian, no padding), records in Z order of their cells:
  u16 number of the pair of defaults (table of {u16 zone number or 0xFFFF for none,
  u16 admin-1 value number}), u8 zone polygons, u8 admin-1 polygons, then the
  polygons, zones first:
    u16 value (zone number, or admin-1 value number), the vertex count n (u8, or 255
    and a u16), then per run of 16 edges (edges 16r to 16r + 15 join vertices 16r to
    16r + 16; the last run holds the rest) its y range, u8 y0, y1 (a ray at a height
    outside it crosses none of its edges), then the n vertices, u8 x, y.
Zone numbers index the zone table (name offsets), admin-1 value numbers the table of
values country key << 16 | subdivision part (0: neither), ascending.
A polygon's rings are concatenated, each closed, and the whole closed back to its
first vertex, so that the even-odd rule over consecutive vertices counts each ring
once (the joining edges are walked once each way and cancel).
"""

import collections
import json
import multiprocessing
import os

import numpy as np
from osgeo import ogr
from shapely import affinity, wkb as shapely_wkb
from shapely.geometry import box
from shapely.ops import unary_union

from common import GRID, LAT_MAX, LAT_MIN, LON_MAX, LON_MIN, alpha2_key, log, morton, subdivision_key

CELL_W = (LON_MAX - LON_MIN) / GRID
CELL_H = (LAT_MAX - LAT_MIN) / GRID
QUANT = 255           # vertex coordinates 0..255 across a cell
# Simplification, in quantisation steps (the admin-1 boundaries are coarse already and
# lose few vertices to it; the detailed zone boundaries many).
SIMPLIFY = {'zone': 3.0, 'admin': 3.0}
NO_ZONE = 0xFFFF
TILE = 64             # cells per side of a work tile


def admin_values(admin, claims, zones_count):
    """Per admin-1 feature its value country << 16 | part (0 where none)."""
    values = [0]
    for i in range(1, admin.count + 1):
        c, s = admin.country[i], admin.subdivision[i]
        v = alpha2_key(c) << 16 if c else 0
        if c and s:
            v = subdivision_key(s)
        values.append(v)
    return values


# A feature whose bounding box spans at most this many cells may fall between the
# samples of the grid's rasteriser (the Vatican is smaller than a sample's area); the
# cells under its box count as mixed, so that its polygon is kept.
SMALL_FEATURE_CELLS = 16


def small_feature_cells(args, admin, claims):
    out = {'zone': np.zeros(GRID * GRID, dtype=bool), 'admin': np.zeros(GRID * GRID, dtype=bool)}

    def mark(layer, bounds):
        x0, y0, x1, y1 = bounds
        c0, c1 = int((x0 - LON_MIN) // CELL_W), int((x1 - LON_MIN) // CELL_W)
        r0, r1 = int((y0 - LAT_MIN) // CELL_H), int((y1 - LAT_MIN) // CELL_H)
        if (c1 - c0 + 1) * (r1 - r0 + 1) > SMALL_FEATURE_CELLS:
            return
        for r in range(max(r0, 0), min(r1, GRID - 1) + 1):
            for c in range(max(c0, 0), min(c1, GRID - 1) + 1):
                out[layer][r * GRID + c] = True

    # A zone's box is that of all its pieces (the source cuts zones into tiles).
    boxes = {}
    ds = ogr.Open(os.path.join(args.cache, 'zone-pieces.geojsons'))
    for f in ds.GetLayer(0):
        env = f.GetGeometryRef().GetEnvelope()
        z = f.GetField('z')
        b = boxes.get(z)
        boxes[z] = (env[0], env[2], env[1], env[3]) if b is None else \
            (min(b[0], env[0]), min(b[1], env[2]), max(b[2], env[1]), max(b[3], env[3]))
    del ds
    for z in sorted(boxes):
        mark('zone', boxes[z])
        if z in claims:
            mark('admin', boxes[z])
    for i in range(1, admin.count + 1):
        if admin.wkb[i] is not None:
            g = ogr.CreateGeometryFromWkb(admin.wkb[i])
            env = g.GetEnvelope()
            mark('admin', (env[0], env[2], env[1], env[3]))
    return out


def mixed_cells(gathered, admin_value, claim_value):
    """Per cell: whether each layer has two values in it, and the value of each
    layer where it has one. A claiming zone gives the admin-1 samples inside it the
    claimed country and no subdivision (or theirs, if they are that country's)."""
    key = gathered['key']
    cell = key >> 32
    z = (key >> 16) & 0xFFFF
    a = key & 0xFFFF
    av = admin_value[a]
    cv = claim_value[z]
    claimed = (cv > 0) & (a > 0)
    av = np.where(claimed & ((av >> 16) != (cv >> 16)), cv, av)
    n_cells = GRID * GRID

    def layer(mask, values):
        u = np.unique(cell[mask] * (1 << 33) + values[mask])
        c, v = u >> 33, u & ((1 << 33) - 1)
        counts = np.bincount(c, minlength=n_cells)
        single = np.full(n_cells, -1, dtype=np.int64)
        only = counts[c] == 1
        single[c[only]] = v[only]
        return counts > 1, single

    zone_mixed, zone_single = layer(z > 0, z)
    # 1 + value, so that a feature with no value (Kosovo) differs from none.
    admin_mixed, admin_single = layer(a > 0, av + 1)
    admin_single = np.where(admin_single > 0, admin_single - 1, -1)
    return zone_mixed, zone_single, admin_mixed, admin_single


def local(geom, col, row):
    """The geometry in cell units (0..QUANT), for simplification in those units."""
    lon0 = LON_MIN + col * CELL_W
    lat0 = LAT_MIN + row * CELL_H
    g = affinity.translate(geom, -lon0, -lat0)
    return affinity.scale(g, QUANT / CELL_W, QUANT / CELL_H, origin=(0, 0))


CHUNK = 16   # edges per run


def encode_polygon(value, verts):
    """u16 value, the vertex count (u8, or 255 and a u16), the y range of each run of
    CHUNK edges, then the vertices."""
    n = len(verts)
    out = bytearray(value.to_bytes(2, 'little'))
    out += bytes([n]) if n < 255 else bytes([255]) + n.to_bytes(2, 'little')
    ys = [v[1] for v in verts]
    for c in range(0, n - 1, CHUNK):
        run = ys[c:c + CHUNK + 1]
        out += bytes([min(run), max(run)])
    for x, y in verts:
        out += bytes([x, y])
    return bytes(out)


def decode_polygon(blob, p):
    """(value, run y ranges, vertices, end) of the polygon at p."""
    v = int.from_bytes(blob[p:p + 2], 'little')
    n = blob[p + 2]
    p += 3
    if n == 255:
        n = int.from_bytes(blob[p:p + 2], 'little')
        p += 2
    runs = (n - 1 + CHUNK - 1) // CHUNK if n > 1 else 0
    ranges = [(blob[p + 2 * r], blob[p + 2 * r + 1]) for r in range(runs)]
    p += 2 * runs
    verts = [(blob[p + 2 * k], blob[p + 2 * k + 1]) for k in range(n)]
    return v, ranges, verts, p + 2 * n


def clipped_to_cell(geom, cell_box, col, row):
    """The geometry inside the cell, in cell units; None when nothing of it is."""
    try:
        g = geom.intersection(cell_box)
    except Exception:
        g = geom.buffer(0).intersection(cell_box)
    if g.is_empty or g.area <= 0:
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


# Work shared with the worker processes (set before the pool forks).
_W = {}


def _tile_job(tile):
    """Records of the precise cells of one tile of TILE x TILE cells."""
    ty, tx = tile
    W = _W
    cells = W['tiles'][tile]
    r0, c0 = ty * TILE, tx * TILE
    tile_box = box(LON_MIN + c0 * CELL_W, LAT_MIN + r0 * CELL_H,
                   LON_MIN + (c0 + TILE) * CELL_W, LAT_MIN + (r0 + TILE) * CELL_H)
    tb = tile_box.bounds

    def clip_all(polys):
        out = []
        for value, g, b, order in polys:
            if b[2] < tb[0] or b[0] > tb[2] or b[3] < tb[1] or b[1] > tb[3]:
                continue
            try:
                piece = g.intersection(tile_box)
            except Exception:
                piece = g.buffer(0).intersection(tile_box)
            if not piece.is_empty and piece.area > 0:
                out.append((value, piece, piece.bounds, order))
        return out

    zone_pieces = clip_all(W['zone_polys'])
    admin_pieces = clip_all(W['admin_polys'])
    claim_pieces = clip_all(W['claim_polys'])
    # One geometry per value and tile, so a cell meets each value once.
    def merged(pieces):
        by = collections.defaultdict(list)
        order = {}
        for value, g, _, o in pieces:
            by[value].append(g)
            order[value] = o
        out = []
        for value in sorted(by, key=lambda v: (order[v], v)):
            g = by[value][0] if len(by[value]) == 1 else unary_union(by[value])
            out.append((value, g, g.bounds, order[value]))
        return out
    zone_pieces = merged(zone_pieces)
    admin_pieces = merged(admin_pieces)
    claim_pieces = merged(claim_pieces)

    results = []
    for cellno, zone_mixed, zone_default, admin_mixed, admin_default in cells:
        row, col = divmod(cellno, GRID)
        cb = box(LON_MIN + col * CELL_W, LAT_MIN + row * CELL_H,
                 LON_MIN + (col + 1) * CELL_W, LAT_MIN + (row + 1) * CELL_H)
        b = cb.bounds

        def inside(pieces):
            return [(v, g, o) for v, g, gb, o in pieces
                    if not (gb[2] < b[0] or gb[0] > b[2] or gb[3] < b[1] or gb[1] > b[3])]

        zpolys = []
        zdef = zone_default
        if zone_mixed:
            geoms, order = {}, {}
            for v, g, o in inside(zone_pieces):
                c = clipped_to_cell(g, cb, col, row)
                if c is not None:
                    geoms[v], order[v] = c, o
            values = sorted(geoms, key=lambda v: (order[v], v))
            # Where two zones overlap in the cell, the polygons go in the order of the
            # overlap rule, exactly as the source draws them, and the default is the zone
            # that loses to all the others. Otherwise any zone can be the default: the
            # one with the most vertices, which saves the most.
            overlap = any(geoms[values[i]].intersection(geoms[values[k]]).area > 1e-6
                          for i in range(len(values)) for k in range(i + 1, len(values)))
            shapes = geoms
            found = [(v, vertices(shapes[v], SIMPLIFY['zone'])) for v in values]
            found = [(v, pts) for v, pts in found if pts]
            if found:
                last = len(found) - 1 if overlap else max(range(len(found)), key=lambda k: (len(found[k][1]), -k))
                zdef = found[last][0]
                zpolys = [(v, pts) for k, (v, pts) in enumerate(found) if k != last]
        apolys = []
        adef = admin_default
        for v, g, o in inside(claim_pieces):
            pts = vertices(clipped_to_cell(g, cb, col, row), SIMPLIFY['zone'])
            if pts:
                apolys.append((v, pts))
        if admin_mixed:
            geoms = {}
            for v, g, o in inside(admin_pieces):
                c = clipped_to_cell(g, cb, col, row)
                if c is not None:
                    geoms[v] = c
            shapes = geoms
            found = [(v, vertices(shapes[v], SIMPLIFY['admin'])) for v in sorted(geoms)]
            found = [(v, pts) for v, pts in found if pts]
            if found:
                # The default is the value with the most vertices, which saves the most
                # to store (admin-1 features do not overlap, so any value will do).
                best = max(range(len(found)), key=lambda k: (len(found[k][1]), -k))
                adef = found[best][0]
                apolys += [(v, pts) for k, (v, pts) in enumerate(found) if k != best]
        body = bytearray(bytes([len(zpolys), len(apolys)]))
        for v, pts in zpolys:
            body += encode_polygon(v, pts)
        for v, pts in apolys:
            body += encode_polygon(W['admin_index'][v], pts)
        defaults = (zdef if zdef >= 0 else NO_ZONE, W['admin_index'][adef if adef >= 0 else 0])
        results.append((cellno, defaults, bytes(body)))
    return results


def build_precise(args, gathered, admin, claims, priority, zones, zone_number, grid_value, region=None, workers=4):
    """The precise records by cell. `zone_number` maps source zone numbers to the
    precise layer's zone numbers; `grid_value(cells)` gives the grid's (zone number,
    admin value) at cells, to find the uniform cells whose grid answer is another."""
    admin_value = np.array(admin_values(admin, claims, len(zones)), dtype=np.int64)
    claim_value = np.zeros(65536, dtype=np.int64)
    for z, c in claims.items():
        claim_value[z] = alpha2_key(c) << 16
    zone_mixed, zone_single, admin_mixed, admin_single = mixed_cells(gathered, admin_value, claim_value)
    zmap = np.full(65536, -1, dtype=np.int64)
    for z, n in zone_number.items():
        zmap[z] = n
    zone_single_n = np.where(zone_single > 0, zmap[np.maximum(zone_single, 0)], -1)

    n_cells = GRID * GRID
    all_cells = np.arange(n_cells)
    small = small_feature_cells(args, admin, claims)
    zone_mixed |= small['zone']
    admin_mixed |= small['admin']
    gz, ga = grid_value(all_cells)
    # A uniform layer agrees with the grid, or the cell needs a record to say better.
    zone_differs = ~zone_mixed & (zone_single_n >= 0) & (gz != zone_single_n)
    admin_differs = ~admin_mixed & (admin_single >= 0) & (ga != admin_single)
    touched = zone_mixed | admin_mixed | zone_differs | admin_differs
    if region:
        la0, la1, lo0, lo1 = (float(v) for v in region.split(','))
        rows, cols = all_cells // GRID, all_cells % GRID
        touched &= (rows >= (la0 - LAT_MIN) / CELL_H) & (rows <= (la1 - LAT_MIN) / CELL_H) \
            & (cols >= (lo0 - LON_MIN) / CELL_W) & (cols <= (lo1 - LON_MIN) / CELL_W)
    log('precise: %d cells (zone mixed %d, admin mixed %d, grid differs %d/%d)' % (
        int(touched.sum()), int(zone_mixed.sum()), int(admin_mixed.sum()), int(zone_differs.sum()),
        int(admin_differs.sum())))

    # The polygons.
    zone_polys, claim_polys, admin_polys = [], [], []
    with open(os.path.join(args.cache, 'zone-pieces.geojsons'), encoding='utf-8') as f:
        for line in f:
            feat = json.loads(line)
            z = feat['properties']['z']
            g = shapely_wkb.loads(bytes(ogr.CreateGeometryFromJson(json.dumps(feat['geometry'])).ExportToWkb()))
            if z in zone_number:
                zone_polys.append((zone_number[z], g, g.bounds, priority[z]))
            if z in claims:
                claim_polys.append((int(claim_value[z]), g, g.bounds, 0))
    for i in range(1, admin.count + 1):
        if admin.wkb[i] is None:
            continue
        g = shapely_wkb.loads(admin.wkb[i])
        admin_polys.append((int(admin_value[i]), g, g.bounds, 0))

    tiles = collections.defaultdict(list)
    for cellno in np.nonzero(touched)[0].tolist():
        row, col = divmod(cellno, GRID)
        zd = int(zone_single_n[cellno]) if not zone_mixed[cellno] else -1
        ad = int(admin_single[cellno]) if not admin_mixed[cellno] else -1
        tiles[(row // TILE, col // TILE)].append((cellno, bool(zone_mixed[cellno]), zd,
                                                  bool(admin_mixed[cellno]), ad))
    values = sorted({0} | {int(v) for v in admin_value} | {int(v) for v in claim_value if v}
                    | {int(v) for v in np.unique(admin_single) if v > 0})
    assert len(values) < 65536
    admin_index = {v: i for i, v in enumerate(values)}
    _W.update(tiles=tiles, zone_polys=zone_polys, admin_polys=admin_polys, claim_polys=claim_polys,
              admin_index=admin_index)
    records = {}
    keys = sorted(tiles)
    log('precise: %d tiles' % len(keys))
    with multiprocessing.get_context('fork').Pool(workers) as pool:
        for n, res in enumerate(pool.imap(_tile_job, keys, chunksize=1)):
            for cellno, defaults, body in res:
                records[cellno] = (defaults, body)
            if n % 100 == 0:
                log('precise: tile %d/%d' % (n + 1, len(keys)))
    _W.clear()
    # The pairs of defaults are few: each record names its pair by number.
    pairs = sorted({d for d, _ in records.values()})
    pair_index = {d: i for i, d in enumerate(pairs)}
    assert len(pairs) < 65536
    records = {c: pair_index[d].to_bytes(2, 'little') + body for c, (d, body) in records.items()}
    return records, values, pairs


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def precise_tables(records):
    """The cells that have a record, in Z order, as varint steps from the previous cell
    code, and the records in that order."""
    cells = np.array(sorted(records), dtype=np.int64)
    rows, cols = cells // GRID, cells % GRID
    codes = morton(rows.astype(np.uint32), cols.astype(np.uint32)).astype(np.int64)
    order = np.argsort(codes)
    index = bytearray()
    blob = bytearray()
    previous = -1
    for i in order.tolist():
        rec = records[int(cells[i])]
        code = int(codes[i])
        index += varint(code - previous)
        previous = code
        blob += rec
    return bytes(index), bytes(blob), len(cells), codes[order], [len(records[int(cells[i])]) for i in order.tolist()]


class PreciseLookup:
    """The precise look-up exactly as the library does it."""

    def __init__(self, grid_lookup, codes, sizes, blob, zone_offsets, admin_values, pairs, no_zone):
        self.admin_values = admin_values
        self.pairs = pairs
        self.grid = grid_lookup
        sz = np.array(sizes, dtype=np.int64)
        self.code_index = {int(c): i for i, c in enumerate(codes)}
        self.offsets = np.concatenate(([0], np.cumsum(sz)))
        self.blob = blob
        self.zone_offsets = zone_offsets
        self.no_zone = no_zone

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
        for i in np.nonzero(ok)[0].tolist():
            j = self.code_index.get(int(codes[i]))
            if j is None:
                continue
            fx = (lon[i] - (LON_MIN + int(col[i]) * CELL_W)) / CELL_W
            fy = (lat[i] - (LAT_MIN + int(row[i]) * CELL_H)) / CELL_H
            qx = min(max(int(fx * 65536), 0), 65535)
            qy = min(max(int(fy * 65536), 0), 65535)
            zone, number = decode_and_find(self.blob, int(self.offsets[j]), qx, qy, self.pairs)
            value = self.admin_values[number]
            country = value >> 16
            gz[i] = self.zone_offsets[zone] if zone != NO_ZONE else self.no_zone
            gc[i] = country
            gp[i] = value & 0xFFFF
        return gz, gp, gc


def _contains(ranges, verts, qx, qy):
    inside = False
    for r, (ylo, yhi) in enumerate(ranges):
        if qy < ylo * 257 or qy >= yhi * 257:
            continue
        run = verts[r * CHUNK:r * CHUNK + CHUNK + 1]
        px, py = run[0][0] * 257, run[0][1] * 257
        for vx, vy in run[1:]:
            x, y = vx * 257, vy * 257
            if (py > qy) != (y > qy):
                # x coordinate of the edge at qy, compared without division
                lhs = (qx - px) * (y - py)
                rhs = (x - px) * (qy - py)
                if (lhs < rhs) == (y > py):
                    inside = not inside
            px, py = x, y
    return inside


def decode_and_find(blob, off, qx, qy, pairs):
    zdef, adef = pairs[int.from_bytes(blob[off:off + 2], 'little')]
    nz, na = blob[off + 2], blob[off + 3]
    p = off + 4
    result = [zdef, adef]
    for layer, count in ((0, nz), (1, na)):
        found = False
        for _ in range(count):
            v, ranges, verts, p = decode_polygon(blob, p)
            if not found and _contains(ranges, verts, qx, qy):
                result[layer] = v
                found = True
    return result[0], result[1]

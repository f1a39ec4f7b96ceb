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

Record layout (little-endian, no padding), records in Z order of their cells:
  u16 default zone number (0xFFFF none), u32 default country key << 16 | subdivision part,
  u8 zone polygons, u8 admin-1 polygons, then the polygons, zones first:
    value (u16 zone number, or u32 country << 16 | part), u16 vertex count n,
    u8 x0, y0, x1, y1 (bounding box), n x (u8 x, u8 y).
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
SIMPLIFY = 0.35       # in quantisation steps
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


def encode_polygon(value, value_bytes, verts):
    xs = [v[0] for v in verts]
    ys = [v[1] for v in verts]
    out = bytearray(value.to_bytes(value_bytes, 'little'))
    out += len(verts).to_bytes(2, 'little')
    out += bytes([min(xs), min(ys), max(xs), max(ys)])
    for x, y in verts:
        out += bytes([x, y])
    return bytes(out)


def polygon_in_cell(geom, cell_box, col, row):
    try:
        g = geom.intersection(cell_box)
    except Exception:
        g = geom.buffer(0).intersection(cell_box)
    if g.is_empty or g.area <= 0:
        return None
    g = local(g, col, row).simplify(SIMPLIFY, preserve_topology=False)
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
            cand = inside(zone_pieces)
            found = []
            for v, g, o in cand:
                pts = polygon_in_cell(g, cb, col, row)
                if pts:
                    found.append((o, v, pts))
            found.sort()
            if found:
                zdef = found[-1][1]
                zpolys = [(v, pts) for _, v, pts in found[:-1]]
        apolys = []
        adef = admin_default
        cand_claims = inside(claim_pieces)
        for v, g, o in cand_claims:
            pts = polygon_in_cell(g, cb, col, row)
            if pts:
                apolys.append((v, pts))
        if admin_mixed or apolys:
            cand = inside(admin_pieces)
            found = []
            for v, g, o in cand:
                pts = polygon_in_cell(g, cb, col, row)
                if pts:
                    found.append((v, pts))
            if admin_mixed and found:
                # The default is the value whose polygon is largest (most vertices
                # would be the costliest to store, but area is what is right most).
                area = collections.Counter()
                for v, pts in found:
                    area[v] += abs(_shoelace(pts))
                best = max(sorted(area), key=lambda v: area[v])
                adef = best
                found = [(v, pts) for v, pts in found if v != best]
            elif not admin_mixed:
                found = []
            apolys += found
        rec = bytearray()
        rec += (zdef if zdef >= 0 else NO_ZONE).to_bytes(2, 'little')
        rec += (adef if adef >= 0 else 0).to_bytes(4, 'little')
        rec += bytes([len(zpolys), len(apolys)])
        for v, pts in zpolys:
            rec += encode_polygon(v, 2, pts)
        for v, pts in apolys:
            rec += encode_polygon(v, 4, pts)
        results.append((cellno, bytes(rec)))
    return results


def _shoelace(pts):
    s = 0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        s += x0 * y1 - x1 * y0
    return s / 2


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
    _W.update(tiles=tiles, zone_polys=zone_polys, admin_polys=admin_polys, claim_polys=claim_polys)
    records = {}
    keys = sorted(tiles)
    log('precise: %d tiles' % len(keys))
    with multiprocessing.get_context('fork').Pool(workers) as pool:
        for n, res in enumerate(pool.imap(_tile_job, keys, chunksize=1)):
            for cellno, rec in res:
                records[cellno] = rec
            if n % 100 == 0:
                log('precise: tile %d/%d' % (n + 1, len(keys)))
    _W.clear()
    return records


def precise_tables(records):
    """The bitmap of precise cells by Z-order code, the record sizes and the records,
    in Z order."""
    cells = np.array(sorted(records), dtype=np.int64)
    rows, cols = cells // GRID, cells % GRID
    codes = morton(rows.astype(np.uint32), cols.astype(np.uint32)).astype(np.int64)
    order = np.argsort(codes)
    bitmap = np.zeros(1 << 22, dtype=np.uint8)
    bitmap[codes] = 1
    bits = np.packbits(bitmap, bitorder='little').tobytes()
    sizes = bytearray()
    blob = bytearray()
    for i in order.tolist():
        rec = records[int(cells[i])]
        assert len(rec) < 65536
        sizes += len(rec).to_bytes(2, 'little')
        blob += rec
    return bits, bytes(sizes), bytes(blob), len(cells)


class PreciseLookup:
    """The precise look-up exactly as the library does it."""

    def __init__(self, grid_lookup, bits, sizes, blob, zone_offsets, zone_territory, no_zone):
        self.grid = grid_lookup
        bm = np.unpackbits(np.frombuffer(bits, dtype=np.uint8), bitorder='little')
        codes = np.nonzero(bm)[0]
        sz = np.frombuffer(sizes, dtype='<u2').astype(np.int64)
        self.code_index = {int(c): i for i, c in enumerate(codes)}
        self.offsets = np.concatenate(([0], np.cumsum(sz)))
        self.blob = blob
        self.zone_offsets = zone_offsets
        self.zone_territory = zone_territory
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
            zone, value = decode_and_find(self.blob, int(self.offsets[j]), qx, qy)
            country = value >> 16
            if zone != NO_ZONE:
                t = self.zone_territory[zone]
                if t and country and t != country:
                    zone = NO_ZONE
            gz[i] = self.zone_offsets[zone] if zone != NO_ZONE else self.no_zone
            gc[i] = country
            gp[i] = value & 0xFFFF
        return gz, gp, gc


def _contains(blob, p, n, qx, qy):
    inside = False
    px = blob[p] * 257
    py = blob[p + 1] * 257
    for k in range(1, n):
        x = blob[p + 2 * k] * 257
        y = blob[p + 2 * k + 1] * 257
        if (py > qy) != (y > qy):
            # x coordinate of the edge at qy, compared without division
            lhs = (qx - px) * (y - py)
            rhs = (x - px) * (qy - py)
            if (lhs < rhs) == (y > py):
                inside = not inside
        px, py = x, y
    return inside


def decode_and_find(blob, off, qx, qy):
    zdef = int.from_bytes(blob[off:off + 2], 'little')
    adef = int.from_bytes(blob[off + 2:off + 6], 'little')
    nz, na = blob[off + 6], blob[off + 7]
    p = off + 8
    zone = zdef
    found = False
    for _ in range(nz):
        v = int.from_bytes(blob[p:p + 2], 'little')
        n = int.from_bytes(blob[p + 2:p + 4], 'little')
        x0, y0, x1, y1 = blob[p + 4:p + 8]
        if not found and x0 * 257 <= qx <= x1 * 257 and y0 * 257 <= qy <= y1 * 257 and _contains(blob, p + 8, n, qx, qy):
            zone = v
            found = True
        p += 8 + 2 * n
    value = adef
    for _ in range(na):
        v = int.from_bytes(blob[p:p + 4], 'little')
        n = int.from_bytes(blob[p + 4:p + 6], 'little')
        x0, y0, x1, y1 = blob[p + 6:p + 10]
        if x0 * 257 <= qx <= x1 * 257 and y0 * 257 <= qy <= y1 * 257 and _contains(blob, p + 10, n, qx, qy):
            value = v
            break
        p += 10 + 2 * n
    return zone, value

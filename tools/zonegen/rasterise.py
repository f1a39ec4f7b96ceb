"""Rasterisation: per grid cell, how many samples fall in each (zone, admin-1 feature) pair."""

import collections
import math
import os

import numpy as np
from osgeo import gdal, ogr, osr

from common import GRID, LAT_MAX, LAT_MIN, LON_MAX, LON_MIN, cell_weights, log

# Where two zones of the source overlap (Asia/Urumqi lies on top of Asia/Shanghai in
# Xinjiang), the zone of the smaller area is the answer: it is the more local claim.
# The source stores its zones in quadtree tiles, and burning them in file order let
# the answer switch at tile edges (78.75, 84.375 and 90 degrees east in Xinjiang).
OVERLAP_RULE = 'smaller zone wins'


def zone_areas(path):
    """The area of each zone number in the unpacked zone file, in square degrees
    scaled by the cosine of the latitude (enough to rank zones by size)."""
    areas = collections.defaultdict(float)
    ds = ogr.Open(path)    # kept: a layer must not outlive its data source
    for feature in ds.GetLayer(0):
        g = feature.GetGeometryRef()
        env = g.GetEnvelope()
        areas[feature.GetField('z')] += g.Area() * math.cos(math.radians((env[2] + env[3]) / 2))
    return dict(areas)


def zone_priority(areas):
    """Rank of each zone under the overlap rule: 0 wins over every other zone."""
    order = sorted(areas, key=lambda z: (areas[z], z))
    return {z: i for i, z in enumerate(order)}


def rasterise(path, attribute, ss, fid_burn=False):
    """Burns a polygon file into a (GRID*ss)^2 UInt16 raster covering the grid.
    Later features are burnt over earlier ones."""
    size = GRID * ss
    ds = gdal.GetDriverByName('MEM').Create('', size, size, 1, gdal.GDT_UInt16)
    ds.SetGeoTransform((LON_MIN, (LON_MAX - LON_MIN) / size, 0.0,
                        LAT_MAX, 0.0, -(LAT_MAX - LAT_MIN) / size))
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    ds.SetProjection(srs.ExportToWkt())
    src = ogr.Open(path)
    layer = src.GetLayer(0)
    if fid_burn:
        # Burn the feature's position in the file (1-based), in a memory copy.
        mem = ogr.GetDriverByName('Memory').CreateDataSource('')
        copy = mem.CreateLayer('f', srs=srs, geom_type=ogr.wkbMultiPolygon)
        copy.CreateField(ogr.FieldDefn('i', ogr.OFTInteger))
        for n, feature in enumerate(layer, start=1):
            out = ogr.Feature(copy.GetLayerDefn())
            out.SetField('i', n)
            out.SetGeometry(feature.GetGeometryRef())
            copy.CreateFeature(out)
        layer, attribute = copy, 'i'
    gdal.RasterizeLayer(ds, [1], layer, options=['ATTRIBUTE=' + attribute])
    return ds


def gather_cells(zone_ds, admin_ds, ss):
    """How many samples of each cell fall in each (zone, admin-1 feature) pair.

    Returns sorted int64 keys cell << 32 | zone << 16 | feature (cells numbered
    row * GRID + column, row 0 in the south) and their sample counts. Cells that
    neither layer touches are left out. This is everything later steps need, and
    it does not depend on any rule, so it is what --reuse-cells keeps."""
    strip = 16
    zb, ab = zone_ds.GetRasterBand(1), admin_ds.GetRasterBand(1)
    samples = ss * ss
    keys, counts = [], []
    for top in range(0, GRID, strip):          # raster rows run north to south
        Z = zb.ReadAsArray(0, top * ss, GRID * ss, strip * ss).astype(np.int64)
        A = ab.ReadAsArray(0, top * ss, GRID * ss, strip * ss).astype(np.int64)
        Z = Z.reshape(strip, ss, GRID, ss).transpose(0, 2, 1, 3).reshape(strip * GRID, samples)
        A = A.reshape(strip, ss, GRID, ss).transpose(0, 2, 1, 3).reshape(strip * GRID, samples)
        rows = GRID - 1 - (top + np.arange(strip))       # cell rows, south = 0
        base = np.repeat(rows * GRID, GRID) + np.tile(np.arange(GRID), strip)   # cell numbers
        uniform = (Z.min(1) == Z.max(1)) & (A.min(1) == A.max(1))
        touched = (Z.max(1) > 0) | (A.max(1) > 0)
        uni = np.nonzero(uniform & touched)[0]
        keys.append((base[uni] << 32) | (Z[uni, 0] << 16) | A[uni, 0])
        counts.append(np.full(len(uni), samples, dtype=np.int64))
        mixed = np.nonzero(~uniform & touched)[0]
        if len(mixed):
            k = (np.repeat(base[mixed], samples) << 32) | (Z[mixed].ravel() << 16) | A[mixed].ravel()
            uk, n = np.unique(k, return_counts=True)
            keys.append(uk)
            counts.append(n.astype(np.int64))
        if top % 256 == 0:
            log('cells: strip %d/%d' % (top // strip + 1, GRID // strip))
    key = np.concatenate(keys)
    count = np.concatenate(counts)
    order = np.argsort(key, kind='stable')
    return {'key': key[order], 'count': count[order], 'ss': ss}




def ordered_zone_file(path, priority, out_path):
    """The unpacked zone file with its features in burning order under the overlap
    rule: lowest priority first, so that the winner of an overlap is burnt last."""
    with open(path, encoding='utf-8') as f:
        lines = f.readlines()
    zone_of = [int(line[line.index('"z":') + 4:line.index('}', line.index('"z":'))]) for line in lines]
    order = sorted(range(len(lines)), key=lambda i: (-priority[zone_of[i]], i))
    with open(out_path + '.tmp', 'w', encoding='utf-8') as f:
        f.writelines(lines[i] for i in order)
    os.replace(out_path + '.tmp', out_path)
    return out_path


def zone_overlaps(path, priority, work, ss=4):
    """Every pair of zones whose polygons overlap, with the rule's choice and the
    overlapping area in square kilometres, from two coarse burns in opposite orders
    of priority: where they differ, two zones overlap."""
    reverse = {z: -r for z, r in priority.items()}
    forward_path = ordered_zone_file(path, priority, os.path.join(work, 'zone-pieces-ordered.geojsons'))
    reverse_path = ordered_zone_file(path, reverse, os.path.join(work, 'zone-pieces-reversed.geojsons'))
    forward = rasterise(forward_path, 'z', ss)     # kept: a band must not outlive its data set
    a = forward.GetRasterBand(1).ReadAsArray()
    del forward
    backward = rasterise(reverse_path, 'z', ss)
    b = backward.GetRasterBand(1).ReadAsArray()
    del backward
    os.remove(reverse_path)
    rows, cols = np.nonzero(a != b)
    cell_rows = GRID - 1 - rows // ss
    # A sample's area: the cell's area (about 19.5 x 7.6 km at the equator) over ss^2.
    cell_km2 = (360.0 / GRID * 111.32) * (140.0 / GRID * 110.57)
    w = cell_weights(cell_rows * GRID) * cell_km2 / (ss * ss)
    pairs = collections.defaultdict(float)
    for winner, loser, area in zip(a[rows, cols].tolist(), b[rows, cols].tolist(), w.tolist()):
        if winner and loser:
            pairs[(winner, loser)] += area
    return sorted(((w_, l_, s_) for (w_, l_), s_ in pairs.items()), key=lambda t: (-t[2], t[0], t[1]))

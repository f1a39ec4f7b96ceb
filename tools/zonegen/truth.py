"""What the source data says at a point: exact point-in-polygon tests (GEOS) of the
same polygons the tables are built from, the areas and the admin-1 features."""

import json
import math

import numpy as np
from shapely import wkb as shapely_wkb
from shapely.geometry import shape
import shapely.vectorized

from common import LAT_MIN, LON_MIN, alpha2_key, subdivision_key


class PointIndex:
    """Candidate points bucketed by whole degrees for polygon tests."""

    def __init__(self, lat, lon):
        self.lat, self.lon = lat, lon
        r = np.floor(lat.astype(np.float64) - LAT_MIN).astype(np.int64)
        c = np.floor(lon.astype(np.float64) - LON_MIN).astype(np.int64)
        bucket = r * 360 + c
        self.order = np.argsort(bucket, kind='stable')
        self.sorted_bucket = bucket[self.order]
        self.x = lon.astype(np.float64)[self.order]
        self.y = lat.astype(np.float64)[self.order]

    def inside(self, geom, bounds, rect=False):
        x0, y0, x1, y1 = bounds
        r0 = max(int(math.floor(y0 - LAT_MIN)), 0)
        r1 = min(int(math.floor(y1 - LAT_MIN)), 139)
        c0 = max(int(math.floor(x0 - LON_MIN)), 0)
        c1 = min(int(math.floor(x1 - LON_MIN)), 359)
        if r0 > r1 or c0 > c1:
            return np.zeros(0, dtype=np.int64)
        lo = np.searchsorted(self.sorted_bucket, np.arange(r0, r1 + 1) * 360 + c0, side='left')
        hi = np.searchsorted(self.sorted_bucket, np.arange(r0, r1 + 1) * 360 + c1, side='right')
        idx = np.concatenate([np.arange(a, b) for a, b in zip(lo, hi)]) if len(lo) else np.zeros(0, np.int64)
        if not len(idx):
            return idx
        x, y = self.x[idx], self.y[idx]
        m = (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1)
        idx = idx[m]
        if not rect and len(idx):
            idx = idx[shapely.vectorized.contains(geom, self.x[idx], self.y[idx])]
        return self.order[idx]


def truth_by_polygons(points, polygons, n, rank=None):
    """Two distinct values of the polygons containing each point: the first two
    found or, with `rank` (value -> rank), the winner of the overlap rule first."""
    t1 = np.zeros(n, dtype=np.int64)
    t2 = np.zeros(n, dtype=np.int64)
    for value, geom, bounds, rect in polygons:
        idx = points.inside(geom, bounds, rect)
        if not len(idx):
            continue
        if rank is not None:
            beaten = idx[(t1[idx] != 0) & (t1[idx] != value) & (rank[t1[idx]] > rank[value])]
            t2[beaten] = t1[beaten]
            t1[beaten] = value
        first = t1[idx] == 0
        t1[idx[first]] = value
        rest = idx[~first]
        rest = rest[(t1[rest] != value) & (t2[rest] == 0)]
        t2[rest] = value
    return t1, t2


class Source:
    """The source polygons and what they answer, in table terms: zone name offsets,
    alpha-2 keys, subdivision keys."""

    def __init__(self, areas, admin, priority, offsets, zones, no_zone):
        self.areas = areas
        self.area_polys = []
        with open(areas.path, encoding='utf-8') as f:
            for line in f:
                feat = json.loads(line)
                g = shape(feat['geometry'])
                geo = feat['geometry']
                rect = geo['type'] == 'Polygon' and len(geo['coordinates']) == 1 \
                    and len(geo['coordinates'][0]) == 5 and g.equals(g.envelope)
                self.area_polys.append((feat['properties']['a'], g, g.bounds, rect))
        self.admin_polys = []
        for i in range(1, admin.count + 1):
            if admin.wkb[i] is not None:
                g = shapely_wkb.loads(admin.wkb[i])
                self.admin_polys.append((i, g, g.bounds, False))
        n = len(areas.zone)
        self.area_rank = np.array([priority.get(areas.zone[a], 0) for a in range(n)], dtype=np.int64)
        self.area_zone_off = np.array([no_zone] + [offsets[zones[areas.zone[a]]] for a in range(1, n)], dtype=np.int64)
        self.area_ckey = np.array([alpha2_key(c) if c else 0 for c in areas.country], dtype=np.int64)
        self.f_ckey = np.array([0] + [alpha2_key(c) if c else 0 for c in admin.country[1:]], dtype=np.int64)
        self.f_skey = np.array([0] + [subdivision_key(s) if s else 0 for s in admin.subdivision[1:]], dtype=np.int64)
        self.no_zone = no_zone

    def at(self, lat, lon):
        """(area 1, area 2, feature 1, feature 2) at the points: two values where two
        polygons overlap, the winner of the overlap rule first for areas."""
        pts = PointIndex(lat, lon)
        a1, a2 = truth_by_polygons(pts, self.area_polys, len(lat), self.area_rank)
        f1, f2 = truth_by_polygons(pts, self.admin_polys, len(lat))
        return a1, a2, f1, f2

    def expected(self, area, feature):
        """The country key and subdivision key: the area's country (the feature's
        outside every area), and the feature's subdivision where it is that country's."""
        ckey = np.where(area > 0, self.area_ckey[area], self.f_ckey[feature])
        skey = np.where((self.f_skey[feature] >> 16) == ckey, self.f_skey[feature], 0)
        return ckey, skey

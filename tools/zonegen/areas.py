"""Zone areas: the zone polygons split by the country they lie in.

The country layer is taken from the zone polygons rather than from the admin-1
features: the zone boundaries follow OpenStreetMap's borders to within metres, the
admin-1 features are drawn at 1:10 million and put border towns hundreds of metres
into the neighbour's country. In the full data set nearly every zone lies in one
country (the one tzdata's zone.tab, and so Qt, gives it), so a zone's polygons are
that country's outline wherever the zone meets another country's zone. Two kinds of
place need more than that, and an area is a zone, or the part of a zone, with one
country (or none):

- A zone that tzdata gives to several countries and whose polygons do hold land of
  several of them (Asia/Bangkok: Thailand and northern Vietnam) is cut into its
  connected parts, and each part gets the listed country that the admin-1 features
  give most of its land (a part without land, the country of the nearest part with
  land). Parts of one zone never touch, so the cut needs no border of its own.
- An area that the admin-1 features give to no country iso-codes lists (Kosovo) is
  cut out of the zone that holds most of it and answers no country. Its border is
  the admin-1 one there; everywhere else it is the zone's.

Areas are numbered from 1 in the order of (zone name, country); 0 is "no area".
"""

import collections
import json
import math
import os

from shapely import wkb as shapely_wkb
from shapely.geometry import mapping, shape
from shapely.ops import unary_union
from shapely.strtree import STRtree

from common import log

# A zone is cut into its parts when the admin-1 features give at least this share of
# its land, and this much land, to a second country that tzdata lists for it. Shares
# below come from the admin-1 features' own border error along the zone's edge.
SPLIT_SHARE = 0.02
SPLIT_MIN_KM2 = 500.0
KM2_PER_SQUARE_DEGREE = 111.32 * 110.57


def zone_territory(name, qt, iso):
    """The country Qt (tzdata's zone.tab) gives the zone, if iso-codes lists it."""
    territory = qt.get(name, (False, ''))[1]
    return territory if territory in iso.countries else ''


def _area_km2(g):
    if g.is_empty:
        return 0.0
    b = g.bounds
    return g.area * math.cos(math.radians((b[1] + b[3]) / 2)) * KM2_PER_SQUARE_DEGREE


class Areas:
    """The areas: `zone[a]` (zone number), `country[a]` (alpha-2, '' for none), and
    their pieces written to `path` (one GeoJSON feature a line, properties "a" and
    "z", in the burning order of the overlap rule: the winner of an overlap last)."""

    def __init__(self, zone, country, path, splits, cut_out):
        self.zone = zone
        self.country = country
        self.path = path
        self.splits = splits      # zone name -> [(country, km2 of land)]
        self.cut_out = cut_out    # (what, zone name, km2)

    @property
    def count(self):
        return len(self.zone) - 1


def build_areas(pieces_path, zones, priority, qt, iso, zone_countries, admin, out_path):
    pieces = []
    with open(pieces_path, encoding='utf-8') as f:
        for line in f:
            feat = json.loads(line)
            pieces.append((feat['properties']['z'], shape(feat['geometry'])))
    by_zone = collections.defaultdict(list)
    for i, (z, _) in enumerate(pieces):
        by_zone[z].append(i)

    features = [(i, shapely_wkb.loads(admin.wkb[i])) for i in range(1, admin.count + 1) if admin.wkb[i] is not None]
    tree = STRtree([g for _, g in features])
    feature_of = {id(g): i for i, g in features}

    def land_by_country(geom):
        out = collections.defaultdict(float)
        for g in tree.query(geom):
            i = feature_of[id(g)]
            c = admin.country[i]
            if not c:
                continue
            try:
                part = g.intersection(geom)
            except Exception:
                part = g.buffer(0).intersection(geom.buffer(0))
            out[c] += _area_km2(part)
        return out

    # Which zones to cut: the land of each zone by admin-1 country, from the pieces.
    assigned = {}        # piece number -> [(country, geometry)]
    splits = {}
    for z in sorted(by_zone):
        name = zones[z]
        territory = zone_territory(name, qt, iso)
        listed = {c for c in zone_countries.get(name, set()) if c in iso.countries} | ({territory} - {''})
        if len(listed) < 2:
            continue
        land = collections.defaultdict(float)
        for i in by_zone[z]:
            for c, a in land_by_country(pieces[i][1]).items():
                land[c] += a
        total = sum(land.values())
        others = [c for c in listed if c != territory and land.get(c, 0.0) >= max(SPLIT_SHARE * total, SPLIT_MIN_KM2)]
        if not others:
            continue
        log('areas: cutting %s into its parts (%s)' % (name, ', '.join('%s %.0f km2' % (c, land[c]) for c in sorted(listed) if land.get(c))))
        whole = unary_union([pieces[i][1] for i in by_zone[z]])
        parts = list(getattr(whole, 'geoms', [whole]))
        owner = []
        for p in parts:
            d = {c: a for c, a in land_by_country(p).items() if c in listed}
            owner.append(max(sorted(d), key=lambda c: d[c]) if d else None)
        with_land = [k for k, c in enumerate(owner) if c]
        for k, c in enumerate(owner):
            if c is None:
                near = min(with_land, key=lambda j: (parts[k].distance(parts[j]), j)) if with_land else None
                owner[k] = owner[near] if near is not None else territory
        by_country = collections.defaultdict(list)
        for p, c in zip(parts, owner):
            by_country[c].append(p)
        unions = {c: unary_union(ps) for c, ps in by_country.items()}
        splits[name] = sorted(((c, sum(_area_km2(p) for p in ps)) for c, ps in by_country.items()), key=lambda t: (-t[1], t[0]))
        for i in by_zone[z]:
            g = pieces[i][1]
            assigned[i] = []
            for c in sorted(unions):
                part = g.intersection(unions[c])
                if not part.is_empty and part.area > 0:
                    assigned[i].append((c, part))

    # Land that the admin-1 features give to no country iso-codes lists, cut out of the
    # zone holding most of it.
    cut_out = []
    cut = {}             # zone number -> geometry with no country
    for what in sorted(admin.no_country_features):
        shapes = [shapely_wkb.loads(admin.wkb[i]) for i in admin.no_country_features[what] if admin.wkb[i] is not None]
        if not shapes:
            continue
        region = unary_union(shapes)
        held = collections.defaultdict(float)
        for z, g in pieces:
            if g.bounds[0] > region.bounds[2] or g.bounds[2] < region.bounds[0] \
                    or g.bounds[1] > region.bounds[3] or g.bounds[3] < region.bounds[1]:
                continue
            held[z] += _area_km2(g.intersection(region))
        if not held:
            continue
        z = max(sorted(held), key=lambda k: held[k])
        cut[z] = region if z not in cut else unary_union([cut[z], region])
        cut_out.append((what, zones[z], held[z]))

    # The areas and their pieces.
    out = []              # (zone, country, geometry)
    for i, (z, g) in enumerate(pieces):
        territory = zone_territory(zones[z], qt, iso)
        parts = assigned.get(i, [(territory, g)])
        for c, part in parts:
            if z in cut and part.intersects(cut[z]):
                inside = part.intersection(cut[z])
                outside = part.difference(cut[z])
                if not inside.is_empty and inside.area > 0:
                    out.append((z, '', inside))
                if not outside.is_empty and outside.area > 0:
                    out.append((z, c, outside))
            else:
                out.append((z, c, part))
    keys = sorted({(zones[z], c, z) for z, c, _ in out})
    number = {(z, c): k + 1 for k, (_, c, z) in enumerate(keys)}
    zone_of = [0] + [z for _, _, z in keys]
    country_of = [''] + [c for _, c, _ in keys]
    # Burning order: lowest priority first (the largest zones), so that the winner of
    # an overlap is burnt last; the file order within a zone is kept.
    order = sorted(range(len(out)), key=lambda k: (-priority[out[k][0]], k))
    with open(out_path + '.tmp', 'w', encoding='utf-8') as f:
        for k in order:
            z, c, g = out[k]
            if g.geom_type == 'GeometryCollection':
                polys = [p for p in g.geoms if p.geom_type in ('Polygon', 'MultiPolygon')]
                if not polys:
                    continue
                g = unary_union(polys)
            f.write(json.dumps({'type': 'Feature', 'properties': {'a': number[(z, c)], 'z': z},
                                'geometry': mapping(g)}) + '\n')
    os.replace(out_path + '.tmp', out_path)
    log('areas: %d areas over %d zones' % (len(zone_of) - 1, len(set(zone_of[1:]))))
    return Areas(zone_of, country_of, out_path, splits, cut_out)

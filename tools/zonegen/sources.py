"""Source data: iso-codes, the Natural Earth admin-1 features and tzdata's zone tables."""

import collections
import json
import os

import unicodedata

from osgeo import ogr


# Corrections of the boundary source, applied before anything else reads its codes.
# Keyed by the source's own feature identifier (adm1_code); the value is the ISO
# 3166-2 code the feature really has, or '' for "no subdivision can be told here".
SOURCE_CORRECTIONS = {
    # The city of Moscow and Moscow Oblast carry each other's codes.
    'RUS-2364': ('RU-MOS', 'Moscow Oblast is coded RU-MOW, the city\'s code'),
    'RUS-2365': ('RU-MOW', 'the city of Moscow is coded RU-MOS, the oblast\'s code'),
    # New Taipei (coded with its former code) would be taken for Taipei by its names.
    'TWN-1167': ('TW-NWT', 'New Taipei City is coded TW-TPQ, its code until 2010'),
    # The former region of Lagunes held Abidjan, an autonomous district of its own now.
    'CIV-3458': ('', 'the former region of Lagunes spans the districts of Lagunes and Abidjan'),
    # The three former districts of Luxembourg bear the names of three of today's
    # twelve cantons but each spans several cantons; no single code is right.
    'LUX-906': ('', 'the former district of Diekirch spans five cantons'),
    'LUX-907': ('', 'the former district of Grevenmacher spans three cantons'),
    'LUX-908': ('', 'the former district of Luxembourg spans four cantons'),
}

# Words that name a kind of subdivision rather than the subdivision, left out when
# names are compared ("Ústecký kraj" is the source's "Ústecký").
GENERIC_NAME_WORDS = {
    'kraj', 'voivodeship', 'voivodship', 'province', 'region', 'county', 'district',
    'municipality', 'autonomous', 'hlavni', 'mesto', 'of', 'the',
}
# iso-codes calls some capitals "X City" where the source has "X" (Nairobi); the
# source's own "X City" stays apart from a province "X" (Quezon City, Quezon).
ISO_GENERIC_NAME_WORDS = GENERIC_NAME_WORDS | {'city'}


def name_key(text, generic=GENERIC_NAME_WORDS):
    """A name without accents, case, punctuation and generic words."""
    text = unicodedata.normalize('NFKD', text)
    text = ''.join(ch for ch in text if not unicodedata.combining(ch)).lower()
    text = text.replace('\u0142', 'l')          # Polish l with stroke has no decomposition
    words = ''.join(ch if ch.isalnum() else ' ' for ch in text).split()
    return ''.join(w for w in words if w not in generic)

# iso-codes lists these subdivisions of one country as countries of their own in
# ISO 3166-1; the country at such a place is the 3166-1 one (which is also the
# territory Qt gives the zones there). Subdivision types that mark such entries:
DUAL_LISTED_TYPES = {
    'Country', 'Outlying area', 'Special administrative region', 'Overseas region',
    'Overseas collectivity', 'Overseas territory', 'Overseas collectivity with special status',
}
# ... and entries whose 3166-1 code is not their own subdivision part.
DUAL_LISTED_EXTRA = {
    'NL-BQ1': 'BQ', 'NL-BQ2': 'BQ', 'NL-BQ3': 'BQ',   # Bonaire, Saba, Sint Eustatius
    'NO-21': 'SJ', 'NO-22': 'SJ',                     # Svalbard, Jan Mayen
}



class IsoCodes:
    def __init__(self, directory):
        with open(os.path.join(directory, 'iso_3166-1.json'), encoding='utf-8') as f:
            c1 = json.load(f)['3166-1']
        with open(os.path.join(directory, 'iso_3166-2.json'), encoding='utf-8') as f:
            c2 = json.load(f)['3166-2']
        self.countries = {c['alpha_2'] for c in c1}
        self.alpha3 = {c['alpha_3']: c['alpha_2'] for c in c1}
        self.subdivisions = {s['code']: s for s in c2}
        self.dual = {}
        for s in c2:
            part = s['code'].split('-', 1)[1]
            if s['type'] in DUAL_LISTED_TYPES and part in self.countries:
                self.dual[s['code']] = part
        for code, country in DUAL_LISTED_EXTRA.items():
            if code in self.subdivisions and country in self.countries:
                self.dual[code] = country

    def parent(self, code):
        p = self.subdivisions[code].get('parent')
        if not p:
            return None
        full = p if '-' in p else code[:3] + p
        return full if full in self.subdivisions else None


class Admin1:
    """Natural Earth admin-1 features with the country and subdivision iso-codes
    agrees with. Feature numbers start at 1; 0 is "no feature"."""

    def __init__(self, path, iso):
        self.path = path
        ds = ogr.Open(path)
        layer = ds.GetLayer(0)
        self.country = [None]
        self.subdivision = [None]
        self.label = [None]
        self.wkb = [None]
        self.rejected = collections.Counter()
        self.corrected = []      # (adm1_code, source code, code used, reason)
        self.reconciled = []     # (source code, name, code used, basis)
        self.unmatched = []      # (source code, name)
        self.no_country = collections.defaultdict(list)   # admin name -> feature names
        self.no_country_features = collections.defaultdict(list)   # admin name -> feature numbers
        names_by_key = collections.defaultdict(list)
        for code, entry in iso.subdivisions.items():
            for text in [entry['name']] + entry['name'].split(','):
                if name_key(text, ISO_GENERIC_NAME_WORDS):
                    names_by_key[(code[:2], name_key(text, ISO_GENERIC_NAME_WORDS))].append(code)
        for feature in layer:
            get = lambda k: feature.GetField(k) if feature.GetFieldIndex(k) >= 0 else None
            code = get('iso_3166_2') or ''
            fixed = SOURCE_CORRECTIONS.get(get('adm1_code') or '')
            if fixed:
                self.corrected.append((get('adm1_code'), code, fixed[0] or '(none)', fixed[1]))
                code = fixed[0] or '(corrected)'
            elif code not in iso.subdivisions and code[:2] in iso.countries:
                code = self.reconcile(code, get, iso, names_by_key)
            iso_a2 = get('iso_a2') or ''
            geounit = iso.alpha3.get(get('gu_a3') or '')
            if code in iso.dual:
                country = iso.dual[code]
            elif geounit and geounit != iso_a2:
                country = geounit          # e.g. French Guiana, Reunion, Christmas Island
            elif code in iso.subdivisions:
                country = code[:2]
            elif iso_a2 in iso.countries:
                country = iso_a2
            else:
                country = None
            subdivision = code if code in iso.subdivisions and code[:2] == country else None
            if country is None:
                self.rejected['no country iso-codes knows (%s)' % (get('admin') or '?')] += 1
                self.no_country[get('admin') or '?'].append(get('name') or '?')
                self.no_country_features[get('admin') or '?'].append(len(self.country))
            elif subdivision is None and code not in iso.dual:
                self.rejected['subdivision code not in iso-codes (%s)' % country] += 1
            self.country.append(country)
            self.subdivision.append(subdivision)
            self.label.append('%s %s' % (code, get('name') or ''))
            geometry = feature.GetGeometryRef()
            self.wkb.append(bytes(geometry.ExportToWkb()) if geometry else None)
        self.count = len(self.country) - 1
        # A code that two features reconciled to by name is no answer for either.
        taken = collections.Counter(c for _, _, c, _ in self.reconciled)
        twice = {c for c, n in taken.items() if n > 1}
        if twice:
            for i, s in enumerate(self.subdivision):
                if s in twice:
                    self.subdivision[i] = None
            self.unmatched += [(src, name) for src, name, c, _ in self.reconciled if c in twice]
            self.reconciled = [r for r in self.reconciled if r[2] not in twice]

    def reconcile(self, code, get, iso, names_by_key):
        """The iso-codes code of a feature whose own code iso-codes does not know
        (codes older than the iso-codes release): another code field of the source
        whose iso-codes name is one of the feature's names, else the one
        subdivision of the country with one of the feature's names: its own names
        first, then its alternative names unless its code is one the source made up
        (ending in "~"), whose alternative names are often a neighbour's."""
        country = code[:2]
        own = [get('name'), get('gn_name'), get('gns_name'), get('woe_name')]
        alternative = (get('name_alt') or '').replace(',', '|').split('|')
        keys = {name_key(n) for n in own + alternative if n and name_key(n)}
        hasc = get('code_hasc') or ''
        for field, other in (('region_code', get('region_code') or ''),
                             ('code_hasc', country + '-' + hasc[3:] if hasc[:3] == country + '.' else '')):
            if other in iso.subdivisions and other[:2] == country \
                    and name_key(iso.subdivisions[other]['name']) in keys:
                self.reconciled.append((code, get('name'), other, field))
                return other
        for basis, names in (('name', own), ('alternative name', [] if code.endswith('~') else alternative)):
            keys = {name_key(n) for n in names if n and name_key(n)}
            found = sorted({c for k in keys for c in names_by_key.get((country, k), [])})
            if len(found) == 1:
                self.reconciled.append((code, get('name'), found[0], basis))
                return found[0]
        self.unmatched.append((code, get('name') or '?'))
        return code



def load_zone_countries(directory):
    """The countries tzdata names for each zone (zone.tab and zone1970.tab)."""
    result = collections.defaultdict(set)
    for name in ('zone.tab', 'zone1970.tab'):
        path = os.path.join(directory, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding='utf-8') as f:
            for line in f:
                if line.startswith('#') or not line.strip():
                    continue
                cols = line.rstrip('\n').split('\t')
                result[cols[2]].update(cols[0].split(','))
    return result



"""Constants, key encodings and helpers shared by the zonegen stages."""

import sys
import time

import numpy as np

GRID = 2048
LAT_MIN, LAT_MAX = -60.0, 80.0
LON_MIN, LON_MAX = -180.0, 180.0
MAX_PROPERTIES = 4096
UNKNOWN_TARGETS = {'zone': 0.03, 'country': 0.02, 'sub': 0.08}
VANISH_PENALTY = 5
MERGE_LAYERS = {'subdivision': 'sub', 'zone': 'zone', 'country': 'country'}


class MergeWeights:
    """What a merge of the property limit costs per unit of area, by the value it
    drops: one over the unknown share that the layer has left under its target once
    its cells are chosen (and, for zones, the cells that answer no zone for their
    country). A layer whose threshold already takes nearly all of its target cannot
    pay for the limit too."""

    def __init__(self, chosen, zone_contradiction_share):
        self.headroom, self.weight = {}, {}
        for kind, layer in MERGE_LAYERS.items():
            used = chosen[layer]['unknown'] + (zone_contradiction_share if layer == 'zone' else 0.0)
            # A layer with no room left still gets a finite weight, so the limit is met.
            self.headroom[kind] = max(UNKNOWN_TARGETS[layer] - used, 1e-4)
            self.weight[kind] = 1 / self.headroom[kind]


def log(*args):
    print('[zonegen %6.1fs]' % (time.time() - START), *args, file=sys.stderr, flush=True)


START = time.time()


# ---------------------------------------------------------------------------
# Keys

def alpha2_key(code):
    return (ord(code[0]) << 8) | ord(code[1])


def base37(text):
    value = 0
    for i in range(3):
        value *= 37
        if i < len(text):
            ch = text[i]
            if '0' <= ch <= '9':
                value += ord(ch) - ord('0') + 1
            elif 'A' <= ch <= 'Z':
                value += ord(ch) - ord('A') + 11
            else:
                raise ValueError(text)
    return value


def subdivision_key(code):
    country, part = code.split('-', 1)
    return (alpha2_key(country) << 16) | base37(part)



def cell_weights(cells):
    """Relative area of each cell (cells of one row have the same area)."""
    rows = cells // GRID
    return np.cos(np.radians(LAT_MIN + (rows + 0.5) * (LAT_MAX - LAT_MIN) / GRID))


def morton(rows, cols):
    code = np.zeros_like(rows, dtype=np.uint32)
    for bit in range(10, -1, -1):
        code = (code << 2) | (((rows >> bit) & 1) << 1) | ((cols >> bit) & 1)
    return code



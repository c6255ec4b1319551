#!/usr/bin/env python3
"""Writes the preset-name phrase list: 5000 distinct two-word phrases, an adjective and a noun,
lower case, one per line, line feeds between lines and none after the last.

The words are written here; the pairs are drawn with a fixed linear congruential generator, so
the list comes out the same on every machine and every Python version. Only letters, blanks and
hyphens appear, so every phrase is also a valid preset name.
"""

import pathlib
import re

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "src" / "resources" / "phrases" / "5000_random_phrases.txt"

PHRASE_COUNT = 5000
MAX_LENGTH = 25

ADJECTIVES = """
amber ancient arctic autumn azure bitter blazing bold breezy bright brisk broken bronze
calm candid cheerful chilly clever cloudy copper cosmic crimson crisp curious dancing
dappled daring dawning deep dizzy dreamy drifting dusky dusty early echoing electric
elegant emerald endless faded fancy feathered fierce fiery floating foggy fragile frosty
gentle giant gilded glassy gleaming gliding golden graceful grand hazy hidden hollow humble
icy idle indigo ivory jagged jolly kind lazy liquid little lively lonely lucky lunar
magnetic mellow midnight misty modern molten mossy muted mystic narrow neon nimble noble
northern odd old-school open pale patient peaceful pearly playful polished proud quaint
quick quiet radiant rapid restless rising roaming rolling rosy rough royal rustic
rusty sandy scarlet secret serene shadowy shimmering silent silken silver sleepy slow
smoky snowy soft solar sparkling spinning stormy strange sunny swift tender tidal tiny
twilight twin velvet vibrant violet vivid wandering warm wild windy wise wistful wooden
young zesty
"""

NOUNS = """
afternoon anchor arch aurora avenue badge balloon banner beacon bell blossom breeze bridge
brook cabin canyon carnival castle cavern cedar chorus cinder circus cliff clock cloud
comet compass coral cottage crater creek crown crystal current dawn desert dream drum
dune echo ember engine falcon feather fern festival field flame flare fountain fox galaxy
garden glacier glade harbor harvest haven hill horizon island jungle kettle kite lagoon
lantern lighthouse lily marble market meadow meteor mirror moon morning mountain night
oasis ocean orbit orchard palace parade pebble pepper planet pond prairie prism pulse
quartz rainbow rain-drop raven reef ridge river rocket rooftop saddle sail signal sky
spark spiral spring star storm stream summit sunrise sunset temple thunder tide tower
trail valley velvet voyage wave whisper willow window winter wonder
"""


def words(text):
    found = text.split()
    assert len(found) == len(set(found)), "a word is listed twice"
    assert all(re.fullmatch(r"[a-z]+(-[a-z]+)*", w) for w in found)
    return found


class Lcg:
    """The minimal standard generator (multiplier 48271, modulus 2^31 - 1)."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 48271) % 2147483647
        return self.state % n


def phrases():
    adjectives, nouns = words(ADJECTIVES), words(NOUNS)
    candidates = [f"{a} {n}" for a in adjectives for n in nouns
                  if len(a) + 1 + len(n) <= MAX_LENGTH and a != n]
    assert len(candidates) >= PHRASE_COUNT, len(candidates)

    # Fisher-Yates shuffle of every possible pair, then the first 5000.
    rng = Lcg(20240517)
    for i in range(len(candidates) - 1, 0, -1):
        j = rng.below(i + 1)
        candidates[i], candidates[j] = candidates[j], candidates[i]
    return candidates[:PHRASE_COUNT]


def main():
    chosen = phrases()
    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_bytes("\n".join(chosen).encode("ascii"))
    print(f"wrote {len(chosen)} phrases to {OUTPUT}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a tree of web files for the find-in-files benchmark.

usage: gen_webtree.py OUTPUT_DIR [SIZE_MB]

Fixed seed: the same bytes on every run. Nested folders of .html, .php, .css
and .js files between 4 KB and 120 KB; a third with CR LF line ends, one in
fifty in Windows-1252, the rest UTF-8 (some with BOM). The word "motcible"
appears on about one line in 150, "MotCible" on one in 600, "motrare" once
in one file out of 97; ids id="n<number>"
give the expression something to match.
"""
import os
import random
import sys

out = sys.argv[1]
size = int(sys.argv[2]) * 1024 * 1024 if len(sys.argv) > 2 else 200 * 1024 * 1024
rnd = random.Random(20261214)

words = ("le la les un une des été café très où déjà page texte lien menu style script fonction valeur "
         "tableau liste élément bouton formulaire image titre contenu serveur client données réponse").split()


def sentence(n):
    return " ".join(rnd.choice(words) for _ in range(n))


pools = {
    "html": [f'<div id="n{rnd.randrange(100000)}" class="{rnd.choice(words)}"><p>{sentence(8)}</p></div>' for _ in range(3000)]
    + [f'<a href="/{rnd.choice(words)}.html">{sentence(4)}</a>' for _ in range(1000)],
    "php": [f'$v{i} = "{sentence(6)}"; // {sentence(3)}' for i in range(3000)]
    + [f'echo "<td id=\\"n{rnd.randrange(100000)}\\">" . htmlspecialchars($v) . "</td>";' for _ in range(1000)],
    "css": [f'.{rnd.choice(words)}-{i} {{ margin: {i % 40}px; color: #{rnd.randrange(16**6):06x}; }}' for i in range(4000)],
    "js": [f'function f{i}(x) {{ return x * {i} + "{sentence(4)}"; }}' for i in range(3000)]
    + [f'document.getElementById("n{rnd.randrange(100000)}").textContent = "{sentence(3)}";' for _ in range(1000)],
}
targets = ["<p>le motcible du texte</p>", "// motcible", "/* motcible */", "<span>MotCible</span>"]

written = 0
index = 0
while written < size:
    kind = ("html", "php", "css", "js")[index % 4]
    folder = os.path.join(out, f"d{index % 16:02d}", f"s{(index // 16) % 8}", f"t{(index // 128) % 4}")
    os.makedirs(folder, exist_ok=True)
    target_size = rnd.randrange(4 * 1024, 120 * 1024)
    lines = []
    length = 0
    pool = pools[kind]
    while length < target_size:
        r = rnd.random()
        if r < 1 / 600:
            line = targets[3]
        elif r < 1 / 150:
            line = rnd.choice(targets[:3])
        else:
            line = rnd.choice(pool)
        lines.append(line)
        length += len(line) + 1
    if index % 97 == 5:
        lines.insert(len(lines) // 2, "<!-- motrare -->")
    eol = "\r\n" if index % 3 == 0 else "\n"
    text = eol.join(lines) + eol
    if index % 50 == 7:
        data = text.encode("cp1252")
    else:
        data = text.encode("utf-8")
        if index % 20 == 3:
            data = b"\xef\xbb\xbf" + data
    with open(os.path.join(folder, f"f{index}.{kind}"), "wb") as f:
        f.write(data)
    written += len(data)
    index += 1
print(f"{index} files, {written} bytes")

#!/usr/bin/python3
"""Writes the benchmark's input files into a folder.

Pages look like what people really edit: tags with attributes, inline style
and script, accented French prose. A fixed seed makes every run read the same
bytes. Standard library only.

Usage: gen_data.py OUTPUT_DIR
"""

import os
import random
import sys

SEED = 20261214
MIB = 1024 * 1024

WORDS = tuple((
    "le la les un une des du de au aux et ou mais donc car ni que qui quoi "
    "être avoir faire aller venir voir savoir pouvoir vouloir devoir prendre "
    "été déjà très après où là-bas même fenêtre hôtel forêt château île "
    "élève étudiant théâtre bibliothèque musée église cathédrale marché "
    "café crème brûlée pâtisserie boulangère fromagerie épicerie naïf "
    "Noël août français anglais créé créée reçu façade garçon leçon ça "
    "à côté de près loin derrière devant entre parmi chez pendant depuis "
    "journée soirée matinée été hiver automne printemps déjeuner dîner "
    "société économie écologie énergie développement réseau données "
    "sécurité qualité propriété réalité électricité université équipe "
    "œuvre cœur sœur œil bœuf nœud Œdipe ambiguë Saint-Étienne Besançon "
    "Orléans Genève Zürich Montréal Québec Nîmes Valérie Hélène Jérôme "
    "Cécile Benoît François Chloé Zoé Gaëlle Raphaël Noémie Loïc Anaïs"
).split())

CP1252_EXTRA = tuple("€ ‚ „ … † ‡ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ™ š › œ ž Ÿ « » ° ± © ®".split())

TAGS_INLINE = ("strong", "em", "b", "i", "u", "small", "code", "abbr", "span")
COLOURS = ("#336699", "#c0392b", "#2c3e50", "#8e44ad", "#16a085", "navy", "maroon", "#fafafa")


def sentence(rng, words=WORDS, lo=6, hi=18):
    ws = [rng.choice(words) for _ in range(rng.randint(lo, hi))]
    ws[0] = ws[0][:1].upper() + ws[0][1:]
    return " ".join(ws) + rng.choice((".", ".", ".", " !", " ?", " :", " ;"))


def rich_paragraph(rng, extra=()):
    words = WORDS + tuple(extra) if extra else WORDS
    parts = []
    for _ in range(rng.randint(2, 5)):
        s = sentence(rng, words)
        r = rng.random()
        if r < 0.25:
            tag = rng.choice(TAGS_INLINE)
            cut = s.split(" ")
            i = rng.randrange(len(cut))
            cut[i] = f"<{tag}>{cut[i]}</{tag}>"
            s = " ".join(cut)
        elif r < 0.40:
            s = f'{s} <a href="/{rng.choice(words).lower()}/page-{rng.randint(1, 9999)}.html" title="{rng.choice(words)}">{rng.choice(words)}</a>'
        elif r < 0.50:
            s = f'<span style="color: {rng.choice(COLOURS)}; font-weight: bold">{s}</span>'
        elif r < 0.55:
            s = s + " &eacute;t&eacute; &laquo;&nbsp;cit&eacute;&nbsp;&raquo; &amp; &lt;b&gt;"
        parts.append(s)
    return " ".join(parts)


def css_block(rng, n):
    rules = []
    for i in range(n):
        sel = rng.choice(("div.bloc", "p.intro", "#menu li", "table.tarifs td", "a:hover", "h2 + p", "section > article"))
        rules.append(
            f"{sel}-{i} {{ margin: {rng.randint(0, 20)}px {rng.randint(0, 20)}px; "
            f"color: {rng.choice(COLOURS)}; background: url('img/fond{i}.png') no-repeat; "
            f"font-family: \"Liberation Sans\", Arial, sans-serif; }}"
        )
    return "\n".join(rules)


def js_block(rng, n):
    out = []
    for i in range(n):
        out.append(
            f"function afficher{i}(élément, délai) {{\n"
            f"  var message = \"{sentence(rng, lo=3, hi=7)}\";\n"
            f"  if (élément && délai > {rng.randint(0, 500)}) {{\n"
            f"    document.getElementById('zone{i}').innerHTML = '<p class=\"note\">' + message + '</p>';\n"
            f"  }} else {{ setTimeout(function () {{ alert(message); }}, {rng.randint(10, 900)}); }}\n"
            f"  // {sentence(rng, lo=3, hi=8)}\n"
            f"  return [1, 2, 3].map(function (x) {{ return x * {i} % 7 < 3; }});\n"
            f"}}"
        )
    return "\n".join(out)


def html_section(rng, i, extra=()):
    w = lambda: rng.choice(WORDS)
    rows = "\n".join(
        f'      <tr><td class="nom">{w()} {w()}</td><td style="text-align: right">{rng.randint(1, 999)},{rng.randint(0, 99):02d}&nbsp;€</td>'
        f'<td><a href="mailto:{w().lower()}@exemple.fr">{w()}</a></td></tr>'
        for _ in range(rng.randint(2, 6))
    )
    items = "\n".join(f'      <li><a href="rubrique{rng.randint(1, 50)}.html#s{i}">{w()} {w()}</a></li>' for _ in range(rng.randint(3, 7)))
    paras = "\n".join(f'    <p class="texte">{rich_paragraph(rng, extra)}</p>' for _ in range(rng.randint(2, 5)))
    bits = [
        f'  <section id="s{i}" class="rubrique" data-ordre="{i}">',
        f'    <h2 style="border-bottom: 1px solid {rng.choice(COLOURS)}">{sentence(rng, lo=2, hi=6)}</h2>',
        f'    <!-- {sentence(rng, lo=3, hi=8)} -->',
        paras,
        f'    <img src="images/photo-{i}.jpg" alt="{w()} {w()}" width="{rng.randint(100, 640)}" height="{rng.randint(80, 480)}">',
        f'    <ul class="liens">\n{items}\n    </ul>',
    ]
    r = rng.random()
    if r < 0.3:
        bits.append(f'    <table class="tarifs" border="0" cellpadding="4">\n{rows}\n    </table>')
    elif r < 0.45:
        bits.append(
            f'    <form action="envoi.php" method="post" onsubmit="return vérifier{i}(this);">\n'
            f'      <label for="nom{i}">Nom&nbsp;:</label> <input type="text" id="nom{i}" name="nom" value="{w()}">\n'
            f'      <select name="choix">' + "".join(f'<option value="{k}">{w()}</option>' for k in range(4)) + "</select>\n"
            f'      <input type="submit" value="Envoyer">\n    </form>'
        )
    elif r < 0.55:
        bits.append(f'    <script type="text/javascript">\n{js_block(rng, 1)}\n    </script>')
    elif r < 0.62:
        bits.append(f'    <style>\n{css_block(rng, 3)}\n    </style>')
    bits.append("  </section>")
    return "\n".join(bits) + "\n"


def html_page(rng, target, charset="utf-8", extra=(), crlf=False):
    head = (
        "<!DOCTYPE html>\n"
        '<html lang="fr">\n<head>\n'
        f'  <meta charset="{charset}">\n'
        '  <meta name="viewport" content="width=device-width, initial-scale=1">\n'
        f"  <title>{sentence(rng, lo=3, hi=6)}</title>\n"
        f"  <style type=\"text/css\">\n{css_block(rng, 40)}\n  </style>\n"
        f"  <script type=\"text/javascript\">\n{js_block(rng, 12)}\n  </script>\n"
        "</head>\n"
        '<body onload="afficher0(document.body, 600)">\n'
        '  <div id="menu" style="float: left; width: 20%">\n'
        '    <ul><li><a href="index.html">Accueil</a></li><li><a href="équipe.html">Équipe</a></li></ul>\n'
        "  </div>\n"
    )
    tail = "  <p>© 2026 Société fictive — tous droits réservés.</p>\n</body>\n</html>\n"
    return build(rng, head, tail, target, lambda i: html_section(rng, i, extra), charset, crlf)


def php_chunk(rng, i):
    w = lambda: rng.choice(WORDS)
    return (
        f"class Rubrique{i} extends Base\n{{\n"
        f"    private array $données = ['titre' => '{w()} {w()}', 'prix' => {rng.randint(1, 999)}.{rng.randint(0, 99):02d}, 'actif' => true];\n\n"
        f"    /** {sentence(rng, lo=4, hi=10)} */\n"
        f"    public function afficher(string $modèle = \"page\", int $n = {rng.randint(1, 50)}): string\n    {{\n"
        f"        $html = '';\n"
        f"        foreach ($this->données as $clé => $valeur) {{\n"
        f"            if ($n-- <= 0 || !isset($_GET['voir'])) {{ break; }}\n"
        f"            $html .= \"<li class=\\\"{w()}\\\">\" . htmlspecialchars((string) $valeur) . \"</li>\\n\";\n"
        f"        }}\n"
        f"        $sql = \"SELECT nom, prénom FROM clients WHERE ville = ? AND id > {rng.randint(1, 9999)}\";\n"
        f"        // {sentence(rng, lo=3, hi=9)}\n"
        f"        return sprintf('<ul id=\"r{i}\">%s</ul>', $html);\n    }}\n}}\n"
        f"?>\n<div class=\"rubrique\" style=\"margin: {rng.randint(0, 9)}px\">\n"
        f"  <h3><?= $titre{i} ?? '{w()}' ?></h3>\n  <p>{rich_paragraph(rng)}</p>\n"
        f"  <?php if ($utilisateur->estConnecté()): ?><a href=\"compte.php?id=<?= (int) $id ?>\">Mon compte</a><?php endif; ?>\n"
        f"</div>\n<?php\n\n"
    )


def php_file(rng, target):
    head = "<?php\ndeclare(strict_types=1);\n\nnamespace Site\\Pages;\n\nuse Site\\Base;\n\n"
    tail = "echo (new Rubrique0())->afficher();\n"
    return build(rng, head, tail, target, lambda i: php_chunk(rng, i), "utf-8")


def build(rng, head, tail, target, chunk, charset, crlf=False):
    # Sizes are counted as written on disk, CR included.
    def disk(t):
        return len(t.encode(charset)) + (t.count("\n") if crlf else 0)

    parts = [head]
    size = disk(head) + disk(tail)
    i = 0
    while size < target:
        c = chunk(i)
        parts.append(c)
        size += disk(c)
        i += 1
    parts.append(tail)
    return "".join(parts)


def write(path, text, charset="utf-8", newline="\n"):
    if newline != "\n":
        text = text.replace("\n", newline)
    with open(path, "wb") as f:
        f.write(text.encode(charset))
    print(f"{os.path.basename(path)}\t{os.path.getsize(path)}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)
    write(os.path.join(out, "page-1mb.html"), html_page(rng, 1 * MIB))
    write(os.path.join(out, "page-10mb.html"), html_page(rng, 10 * MIB))
    write(os.path.join(out, "page-50mb.html"), html_page(rng, 50 * MIB))
    write(os.path.join(out, "script-10mb.php"), php_file(rng, 10 * MIB))
    write(os.path.join(out, "ancien-10mb.html"),
          html_page(rng, 10 * MIB, charset="windows-1252", extra=CP1252_EXTRA, crlf=True),
          charset="cp1252", newline="\r\n")


if __name__ == "__main__":
    main()

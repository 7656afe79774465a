#!/usr/bin/env python3
# The decision files of the exchange benchmark (bench/ExchangeBench.cpp):
#   decision-zips.py make DIR N   writes N ZIPs as the courts' portal gives them (jb-KORE....zip:
#                                 the XML of a decision, about 30 KB packed, and an image), with
#                                 invented German text and Aktenzeichen of their own;
#   decision-zips.py read DIR     opens every ZIP of DIR and parses its XML files (zipfile and
#                                 xml.etree, that is expat): what the import is measured beside.
import os
import random
import sys
import xml.etree.ElementTree as ET
import zipfile

WORDS = """Anspruch Beklagte Kläger Vertrag Schuldner Gläubiger Zahlung Frist Kündigung Miete
Vermieter Mieter Wohnung Schaden Ersatz Haftung Verschulden Pflicht Verletzung Rechtsprechung
Senat Revision Berufung Urteil Beschluss Gericht Verfahren Antrag Insolvenz Verwalter Anfechtung
Kenntnis Vorsatz Benachteiligung Rechtshandlung Vermögen Forderung Sicherheit Bürgschaft Darlehen
Zinsen Verzug Mahnung Rücktritt Minderung Mangel Gewährleistung Leistung Gegenleistung Treu Glauben
Auslegung Willenserklärung Angebot Annahme Form Nichtigkeit Sittenwidrigkeit Wucher Irrtum
Täuschung Drohung Vertretung Vollmacht Genehmigung Bereicherung Herausgabe Eigentum Besitz Grundstück
Grundbuch Vormerkung Hypothek Grundschuld Erbe Erblasser Testament Pflichtteil Unterhalt Ehe
Scheidung Kind Sorge Umgang Arbeitnehmer Arbeitgeber Lohn Vergütung Urlaub Betriebsrat Tarifvertrag
Abmahnung Versicherung Versicherer Prämie Obliegenheit Deckung Unfall Fahrzeug Halter Betriebsgefahr
der die das und oder nicht nur auch wenn weil dass ist sind war hat haben wird werden kann muss
soll darf im am zum zur von mit nach bei aus für gegen ohne über unter zwischen durch sowie jedoch
daher insoweit somit ferner allerdings grundsätzlich ausnahmsweise regelmäßig jedenfalls""".split()


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(8, 22))]
    return " ".join(words).capitalize() + "."


def paragraph(rng, sentences):
    return " ".join(sentence(rng) for _ in range(sentences))


def section(rng, paragraphs, first):
    items = []
    for n in range(paragraphs):
        items.append('<dl class="RspDL"><dt><a name="rd_%d">%d</a></dt><dd><p>%s</p></dd></dl>'
                     % (first + n, first + n, paragraph(rng, rng.randint(3, 7))))
    return "<div>" + "".join(items) + "</div>"


def decision(n):
    rng = random.Random(n)
    day = 1 + n % 28
    month = 1 + n // 28 % 12
    year = 2000 + n % 24
    senate = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"][n % 12]
    az = "%s ZR %d/%02d" % (senate, n, year % 100)
    doknr = "KORE%06d" % n
    leitsatz = "".join('<dl class="RspDL"><dt>%d.</dt><dd><p>%s</p></dd></dl>'
                       % (k, paragraph(rng, 2)) for k in range(1, rng.randint(2, 4)))
    return doknr, f"""<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE dokument SYSTEM "http://www.rechtsprechung-im-internet.de/dtd/v1/rii-dok.dtd">
<dokument>
<doknr>{doknr}</doknr>
<ecli>ECLI:DE:BGH:{year}:{day:02d}{month:02d}{year % 100:02d}U{az.replace(' ', '').replace('/', '.')}.0</ecli>
<gertyp>BGH</gertyp>
<gerort/>
<spruchkoerper>{senate}. Zivilsenat</spruchkoerper>
<entsch-datum>{year}{month:02d}{day:02d}</entsch-datum>
<aktenzeichen>{az}</aktenzeichen>
<doktyp>Urteil</doktyp>
<norm>§ {100 + n % 800} BGB, § {1 + n % 300} ZPO</norm>
<vorinstanz>vorgehend OLG Hamm, Az: {n % 30} U {n % 200}/{year % 100:02d}</vorinstanz>
<mitwirkung/>
<titelzeile><p>{sentence(rng)}</p></titelzeile>
<leitsatz><div>{leitsatz}</div></leitsatz>
<sonstosatz/>
<tenor><div><dl class="RspDL"><dt/><dd><p>{paragraph(rng, 2)}</p></dd></dl></div></tenor>
<tatbestand>{section(rng, 55, 1)}</tatbestand>
<entscheidungsgruende>{section(rng, 125, 56)}</entscheidungsgruende>
<gruende/>
<abwmeinung/>
<sonstlt/>
<identifier>http://www.rechtsprechung-im-internet.de/jportal/?quelle=jlink&amp;docid={doknr}</identifier>
<coverage>Deutschland</coverage>
<accessrights>public</accessrights>
</dokument>
"""


def make(directory, count):
    os.makedirs(directory, exist_ok=True)
    image = bytes(random.Random(0).getrandbits(8) for _ in range(2000))
    for n in range(1, count + 1):
        doknr, text = decision(n)
        with zipfile.ZipFile(os.path.join(directory, "jb-%s.zip" % doknr), "w",
                             zipfile.ZIP_DEFLATED) as z:
            z.writestr(doknr + ".xml", text.encode("utf-8"))
            z.writestr(doknr + "_1.jpg", image)


def read(directory):
    parsed = 0
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".zip"):
            continue
        with zipfile.ZipFile(os.path.join(directory, name)) as z:
            for entry in z.namelist():
                if entry.endswith(".xml"):
                    ET.fromstring(z.read(entry))
                    parsed += 1
    print(parsed)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    else:
        read(sys.argv[2])

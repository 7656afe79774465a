#!/usr/bin/env python3
"""Writes the record files of the demo data directory data/demo (fictitious rulings)."""
import os
import sys

RECORDS = {
    1: [("4 U 112/93", "OLG Hamm", "Vorfahrt an Einmündung",
         ["Wer aus einer untergeordneten Straße einbiegt, muß die Vorfahrt auch dann",
          "beachten, wenn der Vorfahrtberechtigte zu schnell fährt. Eine Mithaftung",
          "des Vorfahrtberechtigten kommt nur bei erheblicher Überschreitung in",
          "Betracht (hier: 20 km/h über der zulässigen Geschwindigkeit, Quote 1/3)."]),
        ("9 O 45/94", "LG Köln", "Auffahrunfall Stau",
         ["Beim Auffahren auf ein stehendes Fahrzeug spricht der Anscheinsbeweis",
          "gegen den Auffahrenden. Er kann ihn nur durch den Nachweis eines",
          "plötzlichen, grundlosen Bremsens des Vordermannes erschüttern."]),
        ("1 Ss 301/92", "BayObLG", "Rotlichtverstoß Fahrverbot",
         ["Ein qualifizierter Rotlichtverstoß liegt vor, wenn die Ampel länger als",
          "eine Sekunde Rot zeigte. Ein Fahrverbot ist dann in der Regel verwirkt."])],
    2: [("IX ZR 55/93", "BGH", "Bürgschaft naher Angehöriger",
         ["Die Bürgschaft eines vermögenslosen Angehörigen kann sittenwidrig sein,",
          "wenn sie ihn krass finanziell überfordert und die Bank dies ausnutzt."])],
    5: [("2 S 140/94", "LG Hamburg", "Mietminderung Lärm",
         ["Baulärm vom Nachbargrundstück berechtigt zur Minderung der Miete um",
          "15 %, wenn er die Nutzung der Wohnung tagsüber erheblich beeinträchtigt."]),
        ("VIII ARZ 5/92", "BGH", "Schönheitsreparaturen",
         ["Eine Klausel, die den Mieter ohne Rücksicht auf den Zustand der Wohnung",
          "zu Renovierungen nach starren Fristen verpflichtet, ist unwirksam."])],
    10: [("Notiz 1", "eigene Notiz", "Fristen prüfen",
          ["Berufungsfrist: ein Monat ab Zustellung des Urteils.",
           "Begründungsfrist: zwei Monate ab Zustellung."])],
}


def field(text, width):
    data = text.encode("cp437")[:width]
    return data + b" " * (width - len(data))


def main(target):
    os.makedirs(target, exist_ok=True)
    for rubrik, records in RECORDS.items():
        stem = "JXKA" + chr(ord("A") + rubrik - 1)
        files = {letter: open(os.path.join(target, stem + letter + ".jxd"), "wb") for letter in "AGST"}
        for az, gericht, stichwort, lines in records:
            files["A"].write(field(az, 60))
            files["G"].write(field(gericht, 60))
            files["S"].write(field(stichwort, 60))
            text = b"".join(field(l, 78) for l in lines)
            files["T"].write(text + b" " * (1170 - len(text)))
        for f in files.values():
            f.close()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/demo")

"""Every text that the launcher and the start-up views ask for by key is in the sample's launcher text table; one that
is missing shows its key in the dialog, as "WriteFileFailedInfo(517)" in place of a sentence."""

import json
import re
import sys

from project import SOURCE

table = json.loads((SOURCE / "sample/content/ArborThemePark/cn/Arbor/Driver/INContent.ab/INContent.txt").read_text())
# Asked for only where the sample never goes: by a loading view with a download tip, which the sample's has not.
NOT_REACHED = {"DownloadTipsCheckVersion", "DownloadTipsContent"}

asked = {}
for folder in ("launcher", "app", "ui_presentation"):
    for source in (SOURCE / "src" / folder).rglob("*.[ch]*"):
        text = source.read_text()
        keys = re.findall(r'I18NGetContent\("(\w+)"\)', text)
        # The kinds of download name the key of their failure text in their table.
        keys += re.findall(r'\{\s*\d+,\s*\d+,\s*\d+,\s*"(\w+)"', text)
        # The loading view picks the key of each phase's text first and looks it up once.
        keys += re.findall(r'\bkey = "(\w+)";', text)
        for key in keys:
            asked.setdefault(key, source.relative_to(SOURCE))

if len(asked) < 10:
    sys.exit(f"Found only {len(asked)} text keys in the sources: the pattern no longer matches how they are asked for")
missing = sorted(f"{key} ({where})" for key, where in asked.items() if key not in table and key not in NOT_REACHED)
odd = sorted(key for key, text in table.items() if not isinstance(text, str) or not text.strip())
if missing or odd:
    sys.exit("Not in the launcher text table: " + ", ".join(missing) + ("; empty or not text: " + ", ".join(odd)
                                                                         if odd else ""))

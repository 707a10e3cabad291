#!/usr/bin/env python3
"""Runs the installed file manager actions as the file managers would.

Installs the build into a temporary prefix, reads the actions of Dolphin,
Nemo and Thunar there, expands their Exec lines as desktop entries are
expanded (quoting, escapes, %F), runs Nautilus's scripts with the selected
names as arguments from the folder shown, and checks what each action did
to files whose names need quoting.
    file_actions_test.py CMAKE BUILD_FOLDER
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ODD_NAMES = ["two words", "it's \"quoted\"", "$HOME;x", "new\nline", "-dash", "back\\slash %f"]


def exec_words(value):
    """Splits an Exec value into words: string escapes, then quoting."""
    text = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), value)
    words, word, quoted, i, in_word = [], "", False, 0, False
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
                word += text[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                word += c
        elif c == '"':
            quoted, in_word = True, True
        elif c == " ":
            if in_word:
                words.append(word)
            word, in_word = "", False
        else:
            word += c
            in_word = True
        i += 1
    assert not quoted, f"unbalanced quotes in {value!r}"
    if in_word:
        words.append(word)
    return words


def expand(value, files):
    """The command of an Exec value for the selected files."""
    command = []
    for word in exec_words(value):
        if word == "%F":
            command += files
        elif word == "%f":
            command.append(files[0])
        else:
            assert "%" not in word.replace("%%", ""), f"unknown field code in {value!r}"
            command.append(word.replace("%%", "%"))
    return command


def sections(path):
    """Group name -> {key: value} of a desktop-entry-style file."""
    groups, group = {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = groups.setdefault(line.strip("[]"), {})
        elif "=" in line and group is not None:
            key, value = line.split("=", 1)
            group[key] = value
    return groups


def actions(share):
    """(file manager, label, Exec value) of every installed action."""
    found = []
    for path in sorted((share / "kio/servicemenus").glob("boxmoor-*.desktop")):
        groups = sections(path)
        for name in groups["Desktop Entry"]["Actions"].strip(";").split(";"):
            action = groups[f"Desktop Action {name}"]
            found.append(("Dolphin", action["Name"], action["Exec"]))
    for path in sorted((share / "nemo/actions").glob("*.nemo_action")):
        action = sections(path)["Nemo Action"]
        found.append(("Nemo", action["Name"], action["Exec"]))
    for action in ET.parse(share / "boxmoor/thunar/uca.xml").getroot():
        found.append(("Thunar", action.findtext("name"), action.findtext("command")))
    return found


class Checks:
    def __init__(self, prefix, work):
        self.program = str(prefix / "bin/boxmoor")
        self.work = work
        self.failures = 0
        self.env = dict(os.environ, HOME=str(work / "home"), XDG_DATA_HOME=str(work / "data"),
                        XDG_CONFIG_HOME=str(work / "config"), TMPDIR=str(work / "tmp"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "BOXMOOR"):
            self.env.pop(name, None)
        (work / "tmp").mkdir()
        self.fixture = self.make_fixture()

    def fail(self, text):
        print(f"FAIL: {text}", file=sys.stderr)
        self.failures += 1

    def run(self, command, cwd, env=None):
        return subprocess.run(command, cwd=cwd, env=env or self.env, capture_output=True,
                              text=True, timeout=120)

    def write_script(self, path, lines):
        path.write_bytes(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))

    def make_fixture(self):
        """A script over a small tree and the archive built from it."""
        source = self.work / "fixture"
        (source / "data/deep").mkdir(parents=True)
        (source / "data/one.txt").write_text("one\n")
        (source / "data/deep/two.bin").write_bytes(bytes(range(256)) * 40)
        self.write_script(source / "fixture.Arch00s", [
            "[General]", "Version=2", "Packed=fixture.Arch00",
            "[Folder Include]", "data\\=Files:True, Folders:True"])
        result = self.run([self.program, "-Silent", "-Config", "fixture.Arch00s"], source)
        assert result.returncode == 0, result.stderr
        return source

    def listing(self, archive):
        result = self.run([self.program, "--list", "--json", str(archive)], self.work)
        if result.returncode != 0:
            return None
        return sorted(f["path"] for f in json.loads(result.stdout)["files"]
                      if not f["path"].startswith("\\CRC\\"))

    def same_tree(self, folder, what):
        for relative in ("data/one.txt", "data/deep/two.bin"):
            if (folder / relative).read_bytes() != (self.fixture / relative).read_bytes() \
                    if (folder / relative).exists() else True:
                self.fail(f"{what}: {folder / relative} is missing or differs")

    def case_folder(self, manager, label, name):
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.work, prefix="case $;' "))
        print(f"{manager}: {label}: {name!r}")
        return folder

    def check_action(self, manager, label, command_for):
        """command_for(files, folder) -> (command, cwd) for the selected files."""
        for name in ODD_NAMES:
            folder = self.case_folder(manager, label, name)
            if label in ("Extract Here", "Extract to Folder…"):
                archive = folder / f"{name}.Arch00"
                shutil.copy(self.fixture / "fixture.Arch00", archive)
                command, cwd = command_for([str(archive)], folder)
                result = self.run(command, cwd)
                if result.returncode != 0:
                    self.fail(f"{manager} {label} on {name!r}: {result.stderr}")
                    continue
                self.same_tree(folder if label == "Extract Here" else folder / name,
                               f"{manager} {label} on {name!r}")
            elif label == "Build Archive":
                # A script's folder ends at its last backslash as well as at
                # its last slash, so a backslash is no name for a script.
                name = name.replace("\\", "")
                script = folder / f"{name}.Arch00s"
                shutil.copytree(self.fixture / "data", folder / "data")
                self.write_script(script, ["[General]", "Version=2", "Packed=built.Arch00",
                                           "[Folder Include]", "data\\=Files:True, Folders:True"])
                command, cwd = command_for([str(script)], folder)
                result = self.run(command, cwd)
                if result.returncode != 0 or self.listing(folder / "built.Arch00") != \
                        ["\\data\\deep\\two.bin", "\\data\\one.txt"]:
                    self.fail(f"{manager} {label} on {name!r}: {result.stderr}")
            elif label == "Add to Archive…":
                self.check_add(manager, folder, name, command_for)
            else:
                self.fail(f"{manager}: unknown action {label}")

    def check_add(self, manager, folder, name, command_for):
        """The window's build is stood in for by a run that saves it."""
        stand_in = folder / "stand-in"
        out = folder / "added.Arch00"
        stand_in.write_text(
            "#!/usr/bin/env python3\n"
            "import pathlib, shutil, subprocess, sys\n"
            "script = pathlib.Path(sys.argv[2])\n"
            "assert sys.argv[1] == '-Config', sys.argv\n"
            "text = script.read_bytes().decode('utf-16')\n"
            "script.write_bytes(b'\\xff\\xfe' + text.replace('[General]\\r\\n',"
            " '[General]\\r\\nPacked=saved.Arch00\\r\\n').encode('utf-16-le'))\n"
            f"status = subprocess.call([{self.program!r}, '-Silent', '-Config', str(script)])\n"
            f"shutil.copy(script.parent / 'saved.Arch00', {str(out)!r})\n"
            "sys.exit(status)\n")
        stand_in.chmod(0o755)
        # The names stay within what an archive can hold: no line breaks.
        name = name.replace("\n", " ")
        item_folder = folder / name
        shutil.copytree(self.fixture / "data", item_folder)
        item_file = folder / f"{name}.txt"
        item_file.write_text("loose\n")
        command, cwd = command_for([str(item_folder), str(item_file)], folder)
        result = self.run(command, cwd, dict(self.env, BOXMOOR=str(stand_in)))
        expected = sorted([f"\\{name}\\deep\\two.bin", f"\\{name}\\one.txt", f"\\{name}.txt"])
        got = self.listing(out) if result.returncode == 0 else None
        if got != expected:
            self.fail(f"{manager} Add to Archive… on {name!r}: {got} {result.stderr}")
        if any(pathlib.Path(self.env["TMPDIR"]).iterdir()):
            self.fail(f"{manager} Add to Archive… left its folder behind")


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as temporary:
        work = pathlib.Path(temporary)
        prefix = work / "prefix with space"
        subprocess.run([cmake, "--install", build, "--prefix", str(prefix)], check=True,
                       capture_output=True)
        share = prefix / "share"
        checks = Checks(prefix, work)
        found = actions(share)
        labels = {"Extract Here", "Extract to Folder…", "Build Archive", "Add to Archive…"}
        for manager in ("Dolphin", "Nemo", "Thunar"):
            got = {label for m, label, _ in found if m == manager}
            if got != labels:
                checks.fail(f"{manager} has the actions {sorted(got)}")
        for manager, label, value in found:
            checks.check_action(manager, label, lambda files, folder, value=value:
                                (expand(value, files), folder))
        # Nautilus runs a script from the folder shown with the names selected.
        for script in sorted((share / "boxmoor/nautilus-scripts").iterdir()):
            checks.check_action("Nautilus", script.name, lambda files, folder, script=script:
                                ([str(script)] + [pathlib.Path(f).name for f in files], folder))
        if checks.failures:
            print(f"{checks.failures} file manager action checks failed", file=sys.stderr)
            return 1
    print("file manager action checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

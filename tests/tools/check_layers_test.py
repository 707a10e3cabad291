#!/usr/bin/env python3
"""The layer checker on small trees: each case adds files to a tree that
follows the table and says which fault the checker must print, or none."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers"

QT_HEADERS = ["QtCore/QtCore", "QtCore/QString", "QtCore/QMimeData", "QtCore/qstring.h",
              "QtGui/QtGui", "QtGui/QPainter", "QtWidgets/QtWidgets", "QtWidgets/QWidget",
              "QtTest/QTest"]

# A tree that follows the table: its headers and one target per layer.
BASE = {
    "cmake/CommonConfig.cmake": "add_library(boxmoor_common INTERFACE)\n",
    "engine/Result.h": "#pragma once\n",
    "engine/Archive.h": "#pragma once\n#include <vector>\n#include <zlib.h>\n",
    "engine/CMakeLists.txt": "add_library(boxmoor_engine STATIC Archive.cpp)\n"
                             "target_link_libraries(boxmoor_engine PUBLIC boxmoor_common\n"
                             "  PRIVATE ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})\n",
    "api/CMakeLists.txt": "add_library(boxmoor_api SHARED Api.cpp)\n"
                          "target_link_libraries(boxmoor_api PRIVATE boxmoor_engine)\n",
    "platform/Settings.h": '#pragma once\n#include "engine/Result.h"\n#include <QtCore/QString>\n',
    "document/Doc.h": '#pragma once\n#include "engine/Archive.h"\n#include <QString>\n',
    "document/CMakeLists.txt": "add_library(boxmoor_document STATIC Doc.cpp)\n"
                               "target_link_libraries(boxmoor_document PUBLIC boxmoor_common\n"
                               "  boxmoor_engine Qt6::Core)\n",
    "views/ArchiveListView.h": "#pragma once\n#include <QWidget>\n",
    "views/ArchiveListModel.h": "#pragma once\n",
    "views/CMakeLists.txt": "add_library(boxmoor_views STATIC ArchiveListView.cpp)\n"
                            "target_link_libraries(boxmoor_views PUBLIC boxmoor_document\n"
                            "  $<$<BOOL:ON>:Qt6::Widgets>)\n",
}

PASSING = {
    "a header beside the source": {"document/Doc.cpp": '#include "Doc.h"\n'},
    "a lower layer through a climb out of the folder":
        {"views/ArchiveListView.cpp": '#include "../engine/Archive.h"\n'},
    "a lower layer through two others": {"views/Rows.cpp": '#include "engine/Archive.h"\n'},
    "QtGui and the QtCore under it in the clipboard objects":
        {"document/transfer/Data.cpp": "#include <QtGui/QPainter>\n#include <QMimeData>\n"},
    "QtCore and its lower-case headers in the document":
        {"document/Names.cpp": "#include <QtCore/QString>\n#include <qstring.h>\n"},
    "headers that are not Qt's in the engine": {"engine/Zip.cpp": "#include <zlib.h>\n"},
    "anything in the tests": {
        "tests/engine/T.cpp": '#include "../../views/ArchiveListView.h"\n#include <QTest>\n',
        "tests/CMakeLists.txt": "add_executable(t T.cpp)\n"
                                "target_link_libraries(t boxmoor_views Qt6::Test gtest)\n"},
    "a commented-out link": {"engine/CMakeLists.txt": BASE["engine/CMakeLists.txt"]
                             + "# target_link_libraries(boxmoor_engine PRIVATE Qt6::Core)\n"},
    "libfuse3 in the mount": {
        "mount/CMakeLists.txt": "add_executable(boxmoor_mount Mount.cpp)\n"
                                "target_link_libraries(boxmoor_mount PRIVATE boxmoor_engine\n"
                                "  PkgConfig::FUSE3)\n"},
    "the Python module over the library": {
        "python/CMakeLists.txt": "pybind11_add_module(boxmoor_python Module.cpp)\n"
                                 "target_link_libraries(boxmoor_python PRIVATE boxmoor_api)\n"},
}

FAILING = {
    "a climb from the engine into the views":
        ({"engine/Archive.cpp": '#include "../views/ArchiveListView.h"\n'},
         "engine/Archive.cpp:1: engine may not include views/ArchiveListView.h"),
    "a climb inside a root-relative path":
        ({"document/Doc.cpp": '\n#include "document/../views/ArchiveListModel.h"\n'},
         "document/Doc.cpp:2: document may not include views/ArchiveListModel.h"),
    "the engine beyond its result codes in the platform":
        ({"platform/Run.cpp": '#include "engine/Archive.h"\n'},
         "platform may not include engine/Archive.h"),
    "a link in the engine to a header of the views":
        ({"engine/Archive.cpp": '#include "Rows.h"\n',
          "engine/Rows.h": ("link", "../views/ArchiveListView.h")},
         "engine may not include views/ArchiveListView.h"),
    "a header outside the repository":
        ({"engine/Archive.cpp": '#include "../../outside.h"\n'},
         "includes ../../outside.h, which is outside the repository"),
    "an absolute path": ({"engine/Archive.cpp": '#include "/usr/include/zlib.h"\n'},
                         "which is outside the repository"),
    "a source in no layer": ({"tools/helper.cpp": "int x;\n"},
                             "tools/helper.cpp: in no layer of the table"),
    "QtWidgets by module path in the document":
        ({"document/Doc.cpp": "#include <QtWidgets/QWidget>\n"},
         "document may not include <QtWidgets/QWidget> of QtWidgets"),
    "QtWidgets by class name in the document": ({"document/Doc.cpp": "#include <QWidget>\n"},
                                                "<QWidget> of QtWidgets"),
    "QtGui by class name in the document": ({"document/Doc.cpp": "#  include <QPainter>\n"},
                                            "<QPainter> of QtGui"),
    "QtCore in the engine": ({"engine/Archive.cpp": "#include <QString>\n"},
                             "engine may not include <QString> of QtCore"),
    "a whole module in the scripts": ({"script/Script.cpp": "#include <QtCore>\n"},
                                      "script may not include <QtCore> of QtCore"),
    "QtCore in the library": ({"api/Api.cpp": "#include <QtCore/QString>\n"},
                              "api may not include"),
    "QtCore in the mount": ({"mount/Mount.h": "#include <qstring.h>\n"}, "mount may not include"),
    "a module no layer may use": ({"views/Rows.cpp": "#include <QTest>\n"},
                                  "<QTest> of QtTest"),
    "Qt linked into the engine":
        ({"engine/CMakeLists.txt": BASE["engine/CMakeLists.txt"]
          + "target_link_libraries(boxmoor_engine PRIVATE Qt6::Core)\n"},
         "engine/CMakeLists.txt:4: boxmoor_engine (engine) may not link Qt6::Core"),
    "a higher layer linked into the document":
        ({"document/CMakeLists.txt": BASE["document/CMakeLists.txt"]
          + "target_link_libraries(boxmoor_document PRIVATE boxmoor_views)\n"},
         "boxmoor_document (document) may not link boxmoor_views of views"),
    "widgets linked into the document":
        ({"document/CMakeLists.txt": BASE["document/CMakeLists.txt"].replace("Core", "Widgets")},
         "(document) may not link Qt6::Widgets"),
    "a link written in another folder's CMakeLists":
        ({"CMakeLists.txt": "target_link_libraries(boxmoor_engine PRIVATE boxmoor_views)\n"},
         "CMakeLists.txt:1: boxmoor_engine (engine) may not link boxmoor_views of views"),
    "Qt inside a generator expression":
        ({"api/CMakeLists.txt": BASE["api/CMakeLists.txt"]
          + "target_link_libraries(boxmoor_api PRIVATE $<$<BOOL:ON>:Qt6::Gui>)\n"},
         "(api) may not link Qt6::Gui"),
    "a directory-wide link": ({"engine/CMakeLists.txt": BASE["engine/CMakeLists.txt"]
                               + "link_libraries(Qt6::Core)\n"},
                              "(engine) may not link Qt6::Core"),
    "a library the table does not name":
        ({"engine/CMakeLists.txt": BASE["engine/CMakeLists.txt"]
          + "target_link_libraries(boxmoor_engine PRIVATE curl)\n"},
         "links curl, which the layer table does not name"),
    "Qt in the mount": ({"mount/CMakeLists.txt": "add_executable(boxmoor_mount M.cpp)\n"
                         "target_link_libraries(boxmoor_mount PRIVATE Qt6::Core)\n"},
                        "(mount) may not link Qt6::Core"),
    "widgets in the settings every target shares":
        ({"cmake/CommonConfig.cmake": BASE["cmake/CommonConfig.cmake"]
          + "target_link_libraries(boxmoor_common INTERFACE Qt6::Widgets)\n"},
         "boxmoor_common (build settings) may not link Qt6::Widgets"),
    "a tests' target linked into a layer":
        ({"tests/CMakeLists.txt": "add_library(test_support STATIC S.cpp)\n",
          "engine/CMakeLists.txt": BASE["engine/CMakeLists.txt"]
          + "target_link_libraries(boxmoor_engine PRIVATE test_support)\n"},
         "may not link test_support of tests"),
    "links for a target defined nowhere":
        ({"document/CMakeLists.txt": BASE["document/CMakeLists.txt"]
          + "target_link_libraries(${name} PRIVATE Qt6::Widgets)\n"},
         "links for ${name}, which no CMakeLists here defines"),
}


def write_tree(folder, files):
    """Each file's text, or ("link", target) for a symbolic link."""
    for name, text in files.items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(text, tuple):
            path.symlink_to(text[1])
        else:
            path.write_text(text, encoding="utf-8")


def run_checker(files):
    with tempfile.TemporaryDirectory() as temp:
        temp = pathlib.Path(temp)
        write_tree(temp / "qt", {name: "" for name in QT_HEADERS})
        tree = temp / "tree"
        write_tree(tree, {**BASE, **files})
        subprocess.run(["git", "init", "-q", str(tree)], check=True)
        subprocess.run(["git", "add", "-A"], cwd=tree, check=True)
        return subprocess.run([sys.executable, str(CHECKER), "--root", str(tree),
                               "--qt-headers", str(temp / "qt")],
                              capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_trees_that_follow_the_table_pass(self):
        for name, files in {"the base tree": {}, **PASSING}.items():
            with self.subTest(name):
                run = run_checker(files)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_each_bypass_is_reported(self):
        for name, (files, fault) in FAILING.items():
            with self.subTest(name):
                run = run_checker(files)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn(fault, run.stdout)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The include-order check on small module trees, including a planted upward include."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import check_layers  # noqa: E402


def tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class FolderAreas(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        tree(self.root, {
            "layers.txt": "# bottom first\nCommon\nCar Track\nGame\noutside: Tests\n",
            "Common/Log.h": "#pragma once\n",
            "Car/Car.h": '#include "Common/Log.h"\n#include "Car.h"\n#include <vector>\n',
            "Track/Track.h": '#include "Common/Log.h"\n',
            "Game/Mode.cpp": '#include "Car/Car.h"\n#include "Track/Track.h"\n',
            "Tests/car/CarTest.cpp": '#include "Game/Mode.cpp"\n',
        })

    def problems(self):
        return check_layers.check(self.root)

    def test_downward_includes_and_tests_pass(self):
        self.assertEqual(self.problems(), [])

    def test_each_arrow_against_the_order_is_named_with_its_line(self):
        cases = [
            ("Common/Log.h", '#pragma once\n#include "Game/Mode.cpp"\n', "Common -> Game", ":2:", "runs up"),
            ("Car/Car.h", '#include "Track/Track.h"\n', "Car -> Track", ":1:", "one layer"),
            ("Track/Track.h", '#include "Tests/car/CarTest.cpp"\n', "Track -> Tests", ":1:", "outside"),
            ("Game/Mode.cpp", '#include "Audio/Sound.h"\n', "Game -> Audio", ":1:", "not placed"),
        ]
        for path, text, arrow, line, why in cases:
            with self.subTest(arrow=arrow):
                self.setUp()
                tree(self.root, {path: text, "Audio/Sound.h": ""} if "Audio" in text else {path: text})
                found = self.problems()
                self.assertTrue(any(arrow in p and line in p and why in p for p in found), found)

    def test_a_header_of_another_include_path_in_a_folder_of_an_area_name_is_no_arrow(self):
        # Common/Log.h is the area's; Game/GameModeBase.h lives on the engine's path.
        tree(self.root, {"Common/Log.h": '#pragma once\n#include "Game/GameModeBase.h"\n'})
        self.assertEqual(self.problems(), [])

    def test_a_folder_missing_from_the_order_fails(self):
        tree(self.root, {"Net/Net.cpp": '#include "Common/Log.h"\n'})
        self.assertTrue(any("Net is not placed" in p for p in self.problems()))

    def test_the_command_exits_1_on_a_planted_upward_include(self):
        tree(self.root, {"Car/Car.h": '#include "Game/Mode.cpp"\n'})
        script = os.path.join(os.path.dirname(__file__), "..", "check_layers.py")
        run = subprocess.run([sys.executable, script, self.root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("Car -> Game (runs up the order)", run.stdout)


class ModuleAreas(unittest.TestCase):
    """Engine-style modules: an include names a header in some module's Public/."""

    def test_includes_resolve_to_the_module_that_exports_the_header(self):
        root = tempfile.mkdtemp()
        try:
            tree(root, {
                "layers.txt": "Core\nEngine\noutside: Tests\n",
                "Core/Public/Misc/Paths.h": "",
                "Core/Private/Paths.cpp": '#include "Misc/Paths.h"\n#include "Engine/World.h"\n',
                "Engine/Public/Engine/World.h": '#include "Misc/Paths.h"\n',
                "Engine/Private/World.cpp": '#include "Engine/World.h"\n',
            })
            found = check_layers.check(root)
            self.assertEqual(len(found), 1, found)
            self.assertIn("Core -> Engine (runs up the order)", found[0])
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main()

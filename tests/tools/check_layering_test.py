#!/usr/bin/env python3
"""tools/check-layering.py on small trees with one include each, and on the project's own src/."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check-layering.py"


def run_check(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class CheckLayeringTest(unittest.TestCase):
    def check_one_include(self, source_file, included):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / source_file
            path.parent.mkdir(parents=True)
            path.write_text(f'#include <vector>\n#include "{included}"\n', encoding="utf-8")
            return run_check(folder)

    def test_an_engine_is_included_only_by_the_wiring(self):
        cases = [
            ("app/results_source.cpp", "hosts/occt/model_file.h", True),
            ("app/results_source.cpp", "hosts/xlsx/read_worksheet.h", True),
            ("view/result_scene.h", "hosts/occt/model.h", False),
            ("view/result_sheet.cpp", "hosts/xlsx/cell_content.h", False),
            ("ui/form1.cpp", "hosts/occt/occt_cad_host.h", False),
            ("cli/main.cpp", "hosts/xlsx/make_xlsx_sheet_host.h", False),
            ("model/result_model.cpp", "hosts/occt/model.h", False),
            ("hosts/occt/model.cpp", "hosts/cad_host.h", True),
            ("hosts/occt/model.cpp", "geometry/vec3.h", True),
            ("hosts/occt/model.cpp", "hosts/xlsx/cell_content.h", False),
            ("hosts/occt/model.cpp", "run/run_log.h", False),
        ]
        for source_file, included, allowed in cases:
            with self.subTest(source=source_file, include=included):
                result = self.check_one_include(source_file, included)
                self.assertEqual(result.returncode, 0 if allowed else 1, result.stdout)
                if not allowed:
                    self.assertIn(f"{source_file}:2: ", result.stdout)
                    self.assertIn(f"includes {included}", result.stdout)

    def test_the_view_lies_above_the_wiring_and_below_the_front_ends(self):
        cases = [
            ("view/open_results.cpp", "app/results_source.h", True),
            ("ui/form1.cpp", "view/open_results.h", True),
            ("cli/result_picture.cpp", "app/results_source.h", True),
            ("app/results_source.h", "view/result_scene.h", False),
            ("view/results_window.cpp", "ui/form1.h", False),
            ("ui/form1.cpp", "cli/console_ui.h", False),
            ("run/run_inspection.cpp", "model/attach_cad.h", False),
        ]
        for source_file, included, allowed in cases:
            with self.subTest(source=source_file, include=included):
                result = self.check_one_include(source_file, included)
                self.assertEqual(result.returncode, 0 if allowed else 1, result.stdout)

    def test_the_projects_own_sources_keep_the_stack(self):
        result = run_check(ROOT / "src")
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()

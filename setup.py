"""The Python package raa, built with the project's CMake build.

build_ext configures the tree with the module on and the tests off, builds
the module's target and installs its component into the wheel: the package
raa, whose __init__ is the compiled module, with raa.pyi as __init__.pyi and
py.typed. The version is that of project(raa VERSION ...) in CMakeLists.txt.
Needs CMake 3.25, a C++20 compiler and the libraries the build takes
(pybind11, CLI11, zlib; see the README).
"""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
# setuptools' own work goes under build/, beside the presets' trees, and
# leaves the source tree clean.
WORK = SOURCE / "build" / "setuptools"


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    match = re.search(r"\bproject\(\s*raa\s+VERSION\s+([0-9][0-9.]*)", text)
    if not match:
        sys.exit("setup.py: no project(raa VERSION ...) in CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    """Builds the extension raa.__init__ with CMake."""

    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        tree = Path(self.build_temp).resolve() / "cmake"
        self.spawn(
            [
                "cmake",
                "-S",
                str(SOURCE),
                "-B",
                str(tree),
                "-DCMAKE_BUILD_TYPE=Release",
                "-DRAA_PYTHON=ON",
                "-DBUILD_TESTING=OFF",
                # For the interpreter that runs pip, a virtual environment's
                # too, rather than /usr/bin/python3.
                f"-DPython3_EXECUTABLE={sys.executable}",
                "-DRAA_PYTHON_INSTALL_DIR=.",
            ]
        )
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        self.spawn(["cmake", "--build", str(tree), "--target", "raa", "--parallel", jobs])
        # The package lands in build_lib/raa/, where the wheel takes it.
        self.spawn(
            ["cmake", "--install", str(tree), "--component", "python", "--strip", "--prefix", str(target.parent.parent)]
        )
        if not target.is_file():
            sys.exit(f"setup.py: CMake installed no {target.name} for {sys.executable}")


WORK.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    # The package is what CMake installs; nothing for setuptools to find.
    packages=[],
    py_modules=[],
    ext_modules=[Extension("raa.__init__", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(WORK)}, "egg_info": {"egg_base": str(WORK)}},
    zip_safe=False,
)

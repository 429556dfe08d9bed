"""Builds the package's compiled parts through the repository's CMake build.

`pip install ./python` configures the `python` preset of CMakePresets.json
(the library as every other build makes it, the renderer's tile code and the
binding's modules) and packages what it builds: nivrafill/libnivrafill.so.1
(loaded with ctypes), the modules nivrafill._batch (batched helpers),
nivrafill._rules (rules shared with the renderer) and nivrafill._tiles
(the renderer's tiles), and nivrafill-render-gis.so (GIS
sources through GDAL, loaded when one is read). Needs cmake, a C++20
compiler, Python's headers and the renderer's libraries (DEBIAN_PACKAGES).

With NIVRAFILL_CMAKE_BUILD naming a build tree of the repository that has
the modules (relative to the repository's root: build/native, whose preset
builds them for /usr/bin/python3), pip packages that tree's files instead,
after bringing them up to date; the test run installs its one native build
this way rather than compile the same library and renderer a second time.
"""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.errors import SetupError

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
# Besides the modules: the library, and the GIS module the renderer loads.
SHARED_FILES = ("libnivrafill.so.1", "nivrafill-render-gis.so")
BUILD_VARIABLE = "NIVRAFILL_CMAKE_BUILD"
# What the build needs on Debian (scripts/deps.sh installs them with the rest).
DEBIAN_PACKAGES = (
    "cmake g++ python3-dev libsimdjson-dev nlohmann-json3-dev libgdal-dev libsqlite3-dev zlib1g-dev"
)


class BuildThroughCMake(build_ext):
    """Runs CMake once for every module, then copies the package directory
    it built (python/nivrafill in the build tree) into the package."""

    def run(self):
        self.cmake_package = self.build_with_cmake()
        super().run()
        for target in self.package_targets():
            # An older build may have left a library under another name.
            for stale in target.glob("libnivrafill.so*"):
                if stale.name not in SHARED_FILES:
                    stale.unlink()
            for name in SHARED_FILES:
                self.copy_file(str(self.cmake_package / name), str(target / name))

    def package_targets(self):
        targets = [Path(self.build_lib) / "nivrafill"]
        if self.inplace:
            targets.append(HERE / "nivrafill")
        for target in targets:
            target.mkdir(parents=True, exist_ok=True)
        return targets

    def build_extension(self, ext):
        built = self.cmake_package / Path(self.get_ext_filename(ext.name)).name
        if not built.exists():
            raise SetupError(
                f"nivrafill: CMake built no {built}: its build is for another Python than {sys.executable} "
                f"(configure it with -DPython3_EXECUTABLE={sys.executable})"
            )
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(destination))

    def build_with_cmake(self):
        cmake = shutil.which("cmake")
        if cmake is None:
            raise SetupError(
                "nivrafill builds its library and modules with CMake; install it first "
                f"(Debian, Ubuntu: apt-get install {DEBIAN_PACKAGES}) and run pip again"
            )
        compiler = os.environ.get("CXX", "c++")
        headers = Path(sysconfig.get_paths()["include"]) / "Python.h"
        if shutil.which(compiler) is None or not headers.exists():
            raise SetupError(
                f"nivrafill compiles its library and modules with {compiler} and {headers}; install them first "
                f"(Debian, Ubuntu: apt-get install {DEBIAN_PACKAGES}) and run pip again"
            )
        if not (ROOT / "CMakePresets.json").exists() or not (ROOT / "fill").is_dir():
            raise SetupError(
                f"nivrafill: the library's sources are not in {ROOT}; install from a checkout of the repository, "
                "from its root: pip install ./python"
            )
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        existing = os.environ.get(BUILD_VARIABLE)
        if existing:
            build = ROOT / existing
            commands = [[cmake, "--build", str(build), "--parallel", jobs, "--target", "_batch", "_rules", "_tiles"]]
            failure = f"could not bring the modules of {build} ({BUILD_VARIABLE}) up to date"
        else:
            # The preset's own build tree, build/python, kept between runs:
            # CMake rebuilds what changed, and only that. It holds
            # nivrafill-render too, which the tests compare the package's
            # tiles with.
            build = ROOT / "build" / "python"
            configure = [cmake, "--preset", "python", f"-DPython3_EXECUTABLE={sys.executable}"]
            if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
                configure += ["-G", "Ninja"]
            commands = [configure, [cmake, "--build", "--preset", "python", "--parallel", jobs]]
            failure = (
                "could not build the library and modules; a missing library is one of: "
                f"apt-get install {DEBIAN_PACKAGES}"
            )
        try:
            for command in commands:
                subprocess.run(command, cwd=ROOT, check=True)
        except subprocess.CalledProcessError:
            raise SetupError(f"nivrafill: CMake {failure} (its messages are above)") from None
        return build / "python" / "nivrafill"


# Built by CMake (python/CMakeLists.txt); named here so that the wheel is
# one for this platform and Python.
modules = [Extension(f"nivrafill.{name}", sources=[]) for name in ("_batch", "_rules", "_tiles")]

setup(ext_modules=modules, cmdclass={"build_ext": BuildThroughCMake})

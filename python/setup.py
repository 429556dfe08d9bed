"""Bundles libnivrafill.so into the package when it is installed.

The library is taken from $NIVRAFILL_LIBRARY, else from the repository's
native build (build/native/fill/). Without either, the package installs
without it and looks for the library at run time (see nivrafill/__init__.py).
"""

import os
import shutil
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = Path(__file__).resolve().parent


def built_library():
    explicit = os.environ.get("NIVRAFILL_LIBRARY")
    if explicit:
        return Path(explicit)
    candidate = HERE.parent / "build" / "native" / "fill" / "libnivrafill.so"
    return candidate if candidate.exists() else None


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        library = built_library()
        if library is None:
            print("nivrafill: no built libnivrafill.so found; the package will look for it at run time")
            return
        # The real file under the unversioned name: one copy, no symlinks in a wheel.
        shutil.copyfile(library.resolve(), Path(self.build_lib) / "nivrafill" / "libnivrafill.so")


class BinaryDistribution(Distribution):
    """The bundled library makes the wheel specific to this platform."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=BinaryDistribution)

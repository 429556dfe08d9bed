"""Builds the NIVRAFILL library from the repository's sources into the package.

`pip install ./python` compiles fill/src into nivrafill/libnivrafill.so (loaded
with ctypes) and the binding's own extension nivrafill._batch (the batched
point test). Both need a C++20 compiler and Python's headers
(Debian: g++ python3-dev).
"""

import shutil
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.errors import SetupError

HERE = Path(__file__).resolve().parent
FILL = HERE.parent / "fill"

# The library's own flags: every product and sum rounded to double on its own,
# so that pixels do not depend on the compiler's contraction choices.
CXX_FLAGS = ["-std=c++20", "-O2", "-ffp-contract=off", "-fno-fast-math", "-Wall", "-Wextra", "-Werror"]


def fill_sources():
    sources = sorted(str(path) for path in (FILL / "src").glob("*.cpp") if not path.stem.endswith("_test"))
    if not sources:
        raise SetupError(
            f"nivrafill: the library's sources are not in {FILL / 'src'}; install from a checkout of the "
            "repository, from its root: pip install ./python"
        )
    return sources


def write_version_script(path):
    """The names of fill/exports.txt global, everything else local."""
    lines = (FILL / "exports.txt").read_text().splitlines()
    names = [line.split()[0] for line in lines if line.startswith(("Fill_", "Nivra_"))]
    path.write_text("{\n  global:\n" + "".join(f"    {name};\n" for name in names) + "  local: *;\n};\n")
    return path


class BuildWithLibrary(build_ext):
    """Compiles the library's sources: libnivrafill.so into the package, and
    the point test into the binding's extension."""

    def finalize_options(self):
        super().finalize_options()
        # pip builds in the source tree: objects left by an earlier build may
        # predate a change to the library's sources, which the extension's
        # own dependency check does not see.
        self.force = True

    def build_extensions(self):
        # The compiler exists from here on.
        self.check_tools()
        self.add_point_test_to_extension()
        super().build_extensions()
        self.build_library()

    def check_tools(self):
        compiler = self.compiler.compiler_cxx[0]
        headers = Path(sysconfig.get_paths()["include"]) / "Python.h"
        if shutil.which(compiler) is None or not headers.exists():
            raise SetupError(
                f"nivrafill compiles its library and extension with {compiler} and {headers}; install them first "
                "(Debian, Ubuntu: apt-get install g++ python3-dev) and run pip again"
            )

    def compile_fill(self, sources, output_dir, macros, flags):
        return self.compiler.compile(
            sources,
            output_dir=output_dir,
            macros=macros,
            include_dirs=[str(FILL / "include"), str(FILL / "src")],
            extra_postargs=[*CXX_FLAGS, "-fPIC", "-fvisibility=hidden", *flags],
        )

    def add_point_test_to_extension(self):
        # The library's own point test answers the points the index cannot
        # place; compiled without the export macro, it stays inside _batch.
        objects = self.compile_fill(
            [str(FILL / "src" / "point_in_polygon.cpp")], str(Path(self.build_temp) / "batch"), [], []
        )
        batch.extra_objects = objects

    def build_library(self):
        objects = self.compile_fill(
            fill_sources(), self.build_temp, [("NIVRAFILL_BUILDING", None)], ["-fvisibility-inlines-hidden"]
        )
        version_script = write_version_script(Path(self.build_temp) / "nivrafill.map")
        package_dir = Path(self.build_lib) / "nivrafill"
        package_dir.mkdir(parents=True, exist_ok=True)
        self.compiler.link_shared_object(
            objects,
            str(package_dir / "libnivrafill.so"),
            extra_postargs=[f"-Wl,--version-script={version_script}", "-Wl,--no-undefined"],
            target_lang="c++",
        )
        if self.inplace:
            self.copy_file(str(package_dir / "libnivrafill.so"), str(HERE / "nivrafill" / "libnivrafill.so"))


batch = Extension(
    "nivrafill._batch",
    sources=["src/batch.cpp"],
    include_dirs=[str(FILL / "include"), str(FILL / "src")],
    extra_compile_args=[*CXX_FLAGS, "-fvisibility=hidden"],
    language="c++",
)

setup(ext_modules=[batch], cmdclass={"build_ext": BuildWithLibrary})

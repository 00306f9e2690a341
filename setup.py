"""The Python module tolvanex as a wheel or a pip install, with setuptools
(pyproject.toml holds the metadata). The extension is built from the
sources themselves: the module, the C interface and the evaluator, so that
it needs no libtolvanex on the system and can load no other. Which sources,
and the version, are read from the CMake files, which stay the one list."""

import concurrent.futures
import os
import pathlib
import re
import subprocess
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def cmake_sources(cmake_file, target):
    """The sources that `cmake_file` lists for the library `target`, as paths from the root."""
    text = (ROOT / cmake_file).read_text()
    match = re.search(r"^\s*(?:add_library|Python3_add_library)\(\s*" + target + r"\b([^)]*)\)", text, re.MULTILINE)
    if match is None:
        raise SystemExit(f"setup.py: no library {target} in {cmake_file}")
    folder = pathlib.Path(cmake_file).parent
    return [str(folder / word) for word in match.group(1).split() if word.endswith(".cpp")]


def project_version():
    match = re.search(r"project\(\s*Tolvanex\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if match is None:
        raise SystemExit("setup.py: no project(Tolvanex VERSION ...) in CMakeLists.txt")
    return match.group(1)


VERSION = project_version()
SOURCES = (cmake_sources("CMakeLists.txt", "tvx_evaluator") + cmake_sources("CMakeLists.txt", "tvx_strings")
           + ["library/tolvanex.cpp"] + cmake_sources("python/CMakeLists.txt", "tvx_python"))


class BuildExtension(build_ext):
    """Compiles the sources on several cores (build_ext's own --parallel
    builds several extensions at once, not the sources of one), with the
    flags the CMake build gives them: results exact to the bit (no
    contraction of a*b+c), and the thread-local storage that a late-loaded
    module reaches quickest. TOLVANEX_BUILD_JOBS sets the cores."""

    def compile_in_parallel(self):
        jobs = int(os.environ.get("TOLVANEX_BUILD_JOBS", min(os.cpu_count() or 1, 8)))
        compile_one = self.compiler.compile

        def compile_all(sources, *args, **kwargs):
            with concurrent.futures.ThreadPoolExecutor(max(jobs, 1)) as pool:
                objects = pool.map(lambda source: compile_one([source], *args, **kwargs), sources)
                return [name for names in objects for name in names]

        self.compiler.compile = compile_all

    def accepts(self, flag):
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "flag.cpp"
            source.write_text("int main() { return 0; }\n")
            try:
                self.compiler.compile([str(source)], output_dir=folder, extra_postargs=[flag, "-Werror"])
            except Exception:
                return False
            return True

    def build_extensions(self):
        optional = [flag for flag in ("-mtls-dialect=gnu2", "-fno-ipa-cp") if self.accepts(flag)]
        for extension in self.extensions:
            extension.extra_compile_args += optional
        self.compile_in_parallel()
        super().build_extensions()


extension = Extension(
    "tolvanex._tolvanex",
    sources=SOURCES,
    include_dirs=[str(ROOT), str(ROOT / "include")],
    define_macros=[("TVX_BUILDING_LIBRARY", None), ("TVX_VERSION", f'"{VERSION}"')],
    extra_compile_args=["-std=c++20", "-ffp-contract=off", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                        "-g0"],
    extra_link_args=[f"-Wl,--version-script={ROOT / 'python' / 'exports.map'}", "-Wl,-z,relro,-z,now", "-s"],
    depends=["python/exports.map"],
    language="c++",
)

# What setuptools makes goes to build-python/, beside the CMake build folders.
os.makedirs(ROOT / "build-python", exist_ok=True)
setup(version=VERSION, ext_modules=[extension], cmdclass={"build_ext": BuildExtension},
      package_dir={"": "python"}, packages=["tolvanex"],
      package_data={"tolvanex": ["py.typed", "_tolvanex.pyi"]}, license_files=["LICENSE"],
      options={"build": {"build_base": str(ROOT / "build-python")},
               "egg_info": {"egg_base": str(ROOT / "build-python")}})

"""The Python package over Quillora's C API (ctypes), with libquillora.so.1 inside it.

Building the package builds the shared library from this source tree with CMake (cmake, ninja,
g++), in build/python-library at the tree's root; QUILLORA_LIBRARY=PATH takes a library built
already instead. The version is the one in project() of the top-level CMakeLists.txt.
"""
import os
import re
import shutil
import subprocess

from setuptools import setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(HERE)
LIBRARY = "libquillora.so.1"


def version():
    with open(os.path.join(TREE, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read())
    if not match:
        raise SystemExit("setup.py: no version in project() of ../CMakeLists.txt")
    return match.group(1)


def built_library():
    given = os.environ.get("QUILLORA_LIBRARY")
    if given:
        return given
    build = os.path.join(TREE, "build", "python-library")
    configure = ["cmake", "-S", TREE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DQUILLORA_TESTS=OFF"]
    if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        configure += ["-G", "Ninja"]
    subprocess.check_call(configure)
    subprocess.check_call(["cmake", "--build", build, "--target", "quillora_shared", "--parallel",
                           os.environ.get("QUILLORA_JOBS", "2")])
    return os.path.join(build, "engine", "src", "capi", LIBRARY)


class BuildWithLibrary(build_py):
    """Puts the shared library next to the package's modules."""

    def run(self):
        super().run()
        target = os.path.join(self.build_lib, "quillora", LIBRARY)
        shutil.copyfile(built_library(), target)
        os.chmod(target, 0o755)


class PlatformWheel(bdist_wheel):
    """One wheel per platform (the library is native), for any Python 3 (ctypes needs no ABI)."""

    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = False

    def get_tag(self):
        _, _, platform = super().get_tag()
        return "py3", "none", platform


with open(os.path.join(HERE, "README.md"), encoding="utf-8") as f:
    long_description = f.read()

setup(
    name="quillora",
    version=version(),
    description="Chinese text as classical pages, staircases and markers, and phrase-level "
    "conversion between the standards of written Chinese",
    long_description=long_description,
    long_description_content_type="text/markdown",
    license="Apache-2.0",
    python_requires=">=3.9",
    packages=["quillora"],
    package_data={"quillora": ["py.typed"]},
    cmdclass={"build_py": BuildWithLibrary, "bdist_wheel": PlatformWheel},
    zip_safe=False,
    classifiers=[
        "Natural Language :: Chinese (Simplified)",
        "Natural Language :: Chinese (Traditional)",
        "Operating System :: POSIX :: Linux",
        "Programming Language :: Python :: 3",
        "Topic :: Text Processing :: Linguistic",
    ],
)

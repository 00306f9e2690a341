"""setuptools' build backend, for pip and python3 -m build. setuptools makes
wheels with the package wheel (python3-wheel); a fresh venv has setuptools
but not wheel, and nothing may be fetched for it, so where the environment
lacks it, Debian's own is read from the system's packages. They come after
the environment's own, so that only what it lacks is taken from there."""

import importlib.util
import os
import sys

DEBIAN_PACKAGES = "/usr/lib/python3/dist-packages"

if importlib.util.find_spec("wheel") is None and os.path.isdir(os.path.join(DEBIAN_PACKAGES, "wheel")):
    sys.path.append(DEBIAN_PACKAGES)

from setuptools.build_meta import *  # noqa: E402,F401,F403

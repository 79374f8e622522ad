# The two commands of this project. Everything else is in scripts/ and CMake.
.PHONY: run test

JOBS ?= $(shell nproc)
# make run PROGRAM=sorvik starts Sorvik instead of Corvane.
PROGRAM ?= corvane

run:
	@scripts/setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run $(PROGRAM)

test:
	@scripts/setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	scripts/check-core-has-no-qt
	scripts/check-format

# The two set-up commands: `make run` and `make test`. Each installs what it is missing first:
# `make run` only what building and running the program needs, and builds only the program;
# `make test` everything else too, and builds everything.
.PHONY: all deps build run test package bench fuzz fuzz-quick screenshot clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

all: build

deps:
	scripts/install-deps test

build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run:
	scripts/install-deps run
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target bam-workbench
	./build/src/bam-workbench

# Every test: the release build's, the same suite under the address and undefined-behaviour
# sanitizers (debug preset), the layers without Qt on their own, the package, and the fuzzers.
test: deps build
	ctest --preset default -j $(JOBS)
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	cmake --preset qt-free
	cmake --build --preset qt-free -j $(JOBS)
	ctest --preset qt-free -j $(JOBS)
	scripts/test-package
	scripts/run-fuzz $(FUZZ_SECONDS)

# The Debian package, build/bam-workbench_<version>_<arch>.deb (CPack), with the time of the
# last commit as its file times.
package:
	scripts/install-deps package
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	cmake --build --preset default --target package

# Every benchmark program; ARGS go to each, e.g. make bench ARGS="--benchmark_filter=Registry".
bench: deps build
	scripts/run-bench $(ARGS)

fuzz: deps
	scripts/run-fuzz 600

screenshot: deps build
	scripts/screenshot

clean:
	rm -rf build build-debug build-qt-free build-fuzz

# The two set-up commands: `make run` and `make test`. Both install what is missing first.
.PHONY: all deps build run test package bench fuzz fuzz-quick screenshot clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

all: build

deps:
	scripts/install-deps

build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: deps build
	./build/src/bam

test: deps build
	ctest --preset default -j $(JOBS)
	scripts/test-package
	scripts/run-fuzz $(FUZZ_SECONDS)

# The Debian package, build/bam_<version>_<arch>.deb (CPack).
package: deps build
	cmake --build --preset default --target package

bench: deps build
	scripts/run-bench

fuzz: deps
	scripts/run-fuzz 600

screenshot: deps build
	scripts/screenshot

clean:
	rm -rf build build-debug build-fuzz

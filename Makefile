# The README's commands.  Every target installs what is missing first (tools/setup.sh).
# Builds print one line each and their logs only when they fail or warn (tools/build.sh).  The
# Wine scripts set LC_ALL=zh_CN.UTF-8 themselves: set-up runs before that locale exists.
SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
export JOBS ?= $(shell nproc)
NATIVE := build/native
WIN    := build/win
FUZZ   := build/fuzz
EXE    := 阿禾青枫贴.exe

.PHONY: all setup native windows fuzz-build test test-native test-windows test-e2e test-fuzz \
        dist run bench soak assets format format-check clean

all: dist

setup:
	@bash tools/setup.sh

WIN_CONFIG := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release

native: setup
	@bash tools/build.sh "the native tests and tools" $(NATIVE) -DCMAKE_BUILD_TYPE=Debug

windows: setup
	@bash tools/build.sh "the Windows program and its tests" $(WIN) $(WIN_CONFIG)

fuzz-build: setup
	@CC=clang CXX=clang++ bash tools/build.sh "the fuzz target" $(FUZZ) -DQF_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Only the exe: the test programs in the same build are left for make test.
dist: setup
	@bash tools/build.sh --target qingfengtie "the Windows program" $(WIN) $(WIN_CONFIG)
	@mkdir -p dist
	@cp $(WIN)/app/$(EXE) dist/$(EXE)
	@echo "program: dist/$(EXE)"

test: native windows fuzz-build
	@bash tools/run-tests.sh

test-native: native
	@cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

test-windows: windows
	@tools/test-env.sh bash -c 'cd $(WIN) && ctest --output-on-failure -j$(JOBS)'

test-e2e: windows dist
	@tools/test-env.sh bash tests/e2e/run-all.sh

test-fuzz: fuzz-build
	@bash fuzz/run.sh 20

run: dist
	@bash tools/run-note.sh

bench: native dist
	@bash bench/run.sh

soak: native dist fuzz-build
	@bash tools/soak.sh

# Regenerates the committed assets (the tests check that they match).
assets: native
	@$(NATIVE)/tools/assetgen/assetgen assets

# clang-format over our own sources: format-check lists the files that differ (make test runs it too).
format: setup
	@bash tools/format.sh

format-check: setup
	@bash tools/format.sh --check

clean:
	rm -rf build dist

# Mossquill: `make run` and `make test` are all a fresh Debian 12 machine needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup web configure build run test test-native test-web test-e2e bench bench-long data models clean

all: build

setup:
	@bash scripts/setup

web: setup
	npm run build

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: web configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-app

test: build
	@bash scripts/run-tests

test-native: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-web: setup
	npm test

test-e2e: build
	@bash scripts/run-e2e

bench: build
	@bash scripts/run-benchmarks

# The same with the long scaling series.
bench-long: build
	@bash scripts/run-benchmarks --long

# Regenerate the committed engine data and models (deterministic; not part of `make test`).
data: setup
	@bash tools/make-data

models: setup build
	@bash tools/make-models

clean:
	rm -rf $(BUILD) web/dist

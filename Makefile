# Quillon: the two everyday commands are `make run` and `make test`.
BUILD      ?= build
SANBUILD   ?= build-sanitize
FUZZBUILD  ?= build-fuzz
FUZZ_SECONDS ?= 5
TSANBUILD  ?= build-thread
# The threaded parts: the dispatch queues, the network layer, the request framework, the data layer and
# the message link.
TSANTESTS  ?= platform/Dispatch/DispatchTests platform/Net/NetTests \
              app/ThirdPart/PLXFireWorks/PLXFireWorksTests app/data/AppDataTests \
              app/BaaS/IM2-SDK/IM2SDKTests
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all setup configure build run test bench test-sanitize test-thread fuzz format-check clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only the two programs it starts, so a run after a change does not wait for every test and benchmark.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quillon quillon-demo-service
	@scripts/run $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/bench $(BUILD)

# GLib hands out many objects (digests, Pango's) from its slice allocator, whose pages stay reachable, so a
# leaked one would never be reported: G_SLICE=always-malloc gives each its own allocation.
test-sanitize: setup
	@cmake -S . -B $(SANBUILD) -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)
	@cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitize/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 G_SLICE=always-malloc G_DEBUG=gc-friendly ctest --output-on-failure -j $(JOBS)

test-thread: setup
	@cmake -S . -B $(TSANBUILD) -DQUILLON_THREAD_SANITIZER=ON -DQUILLON_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TSANBUILD) -j $(JOBS) --target $(notdir $(TSANTESTS))
	@failed=""; for t in $(TSANTESTS); do echo "== $$t"; \
	  (cd $(TSANBUILD)/$$(dirname $$t) && QUILLON_SOURCE_DIR=$(CURDIR) \
	   TSAN_OPTIONS="suppressions=$(CURDIR)/tools/sanitize/tsan.supp halt_on_error=1" ./$$(basename $$t) --gtest_brief=1) \
	  || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "test-thread: failed:$$failed"; exit 1; fi; echo "test-thread: all passed"

# Builds every fuzz/fuzz_*.cpp with clang and libFuzzer (address and undefined-behaviour checks) and runs
# each for FUZZ_SECONDS seconds from its seeds.
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DQUILLON_FUZZ=ON -DQUILLON_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz
	@scripts/fuzz $(FUZZBUILD) $(FUZZ_SECONDS)

# Fails when any tracked source differs from the root .clang-format (clang-format 14) and names the places;
# `clang-format -i FILE` mends a file.
CLANG_FORMAT ?= clang-format
format-check:
	@git ls-files -z '*.h' '*.cpp' | xargs -0 $(CLANG_FORMAT) --dry-run --Werror

clean:
	rm -rf $(BUILD) $(SANBUILD) $(TSANBUILD) $(FUZZBUILD) out

# The two commands people need: `make run` and `make test`.
JOBS := $(shell nproc)

.PHONY: all release run test perft bench clean debug fuzz fuzz-build

all: release

release:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j$(JOBS)

run: release
	./build/release/vintrel

test: release
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON >/dev/null
	cmake --build build/sanitize -j$(JOBS)
	ctest --test-dir build/release --output-on-failure -j$(JOBS) -LE slow -E PerftSlow
	ctest --test-dir build/sanitize --output-on-failure -j$(JOBS) -LE 'blackbox|slow' -E PerftSlow
	./scripts/xboard-games.sh build/release/vintrel
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

# The libFuzzer targets of tests/fuzz, built with clang++ in build/fuzz. "make fuzz" runs each
# for FUZZ_SECONDS (default 600) side by side; "make test" runs them for 30 s.
FUZZ_SECONDS ?= 600
FUZZ_JOBS_BUILD := $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)

fuzz-build:
	@if command -v clang++ >/dev/null 2>&1; then \
		cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DVINTREL_FUZZ=ON \
			-DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && \
		cmake --build build/fuzz -j$(FUZZ_JOBS_BUILD); \
	else echo "fuzz: SKIPPED (clang++ is not installed)"; fi

fuzz: fuzz-build
	@if command -v clang++ >/dev/null 2>&1; then ./scripts/fuzz.sh $(FUZZ_SECONDS); fi

# The slow perft lines (over a million nodes), release build only.
perft: release
	VINTREL_PERFT_SLOW=1 ./build/release/test_search --gtest_filter='*PerftSlow*'

bench: release
	printf 'bench\nquit\n' | ./build/release/vintrel | tail -n 12

debug:
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build/debug -j$(JOBS)

clean:
	rm -rf build

# The two commands people need: `make run` and `make test`.
JOBS := $(shell nproc)

.PHONY: all release plain run test perft bench clean debug fuzz fuzz-build

all: release

# The release binary is the fast one: link-time optimisation and a profile of the searches of
# scripts/pgo-train.sh, taken from an instrumented build (build/pgo-gen) and retrained only when
# that build changed (then every release object is rebuilt: objects of two profiles do not link).
# It is a position-dependent (non-PIE) executable, which reaches the global tables faster.
# `make plain` builds without either; `make debug` for the debugger.
# clang++ (with lld and llvm-profdata) builds the faster binary here; g++ where those are missing.
FAST_CXX ?= $(shell command -v clang++ >/dev/null 2>&1 && command -v ld.lld >/dev/null 2>&1 && \
              command -v llvm-profdata >/dev/null 2>&1 && echo clang++ || echo g++)
PGO_DIR := $(CURDIR)/build/pgo-data
# The release binary is built for this machine's processor (ARCH= for a portable one).
ARCH ?= native
FAST := -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(FAST_CXX) -DVINTREL_LTO=ON -DVINTREL_ARCH=$(ARCH) \
        -DVINTREL_NO_PIE=ON -DVINTREL_PGO_DIR=$(PGO_DIR)

release:
	cmake -S . -B build/pgo-gen $(FAST) -DVINTREL_PGO=generate -DVINTREL_TESTS=OFF >/dev/null
	cmake --build build/pgo-gen -j$(JOBS) --target vintrel
	@if [ ! -f $(PGO_DIR)/trained ] || [ build/pgo-gen/vintrel -nt $(PGO_DIR)/trained ]; then \
	    echo "training the profile"; \
	    rm -rf $(PGO_DIR) && mkdir -p $(PGO_DIR) && \
	    ./scripts/pgo-train.sh build/pgo-gen/vintrel && \
	    if ls $(PGO_DIR)/*.profraw >/dev/null 2>&1; then \
	        llvm-profdata merge -o $(PGO_DIR)/vintrel.profdata $(PGO_DIR)/*.profraw; fi && \
	    touch $(PGO_DIR)/trained; fi
	@if [ -f build/release/Makefile ] && { [ ! -f build/release/profile-used ] || \
	    [ $(PGO_DIR)/trained -nt build/release/profile-used ]; }; then \
	    cmake --build build/release --target clean; fi
	cmake -S . -B build/release $(FAST) -DVINTREL_PGO=use >/dev/null
	cmake --build build/release -j$(JOBS)
	@touch build/release/profile-used

plain:
	cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/plain -j$(JOBS)

run: release
	./build/release/vintrel

test: release
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON >/dev/null
	cmake --build build/sanitize -j$(JOBS)
	ctest --test-dir build/release --output-on-failure -j$(JOBS) -LE slow -E PerftSlow
	ctest --test-dir build/sanitize --output-on-failure -j$(JOBS) -LE 'blackbox|slow' -E PerftSlow
	./scripts/xboard-games.sh build/release/vintrel
	./scripts/pychess-games.sh build/release/vintrel
	./scripts/uci-games.sh build/release/vintrel
	XG_VARIANT=knightmate ./scripts/xboard-games.sh build/release/vintrel 1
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

# The two commands people need: `make run` and `make test`.
JOBS := $(shell nproc)

.PHONY: all release run test perft bench clean debug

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
	XG_VARIANT=knightmate ./scripts/xboard-games.sh build/release/vintrel 1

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

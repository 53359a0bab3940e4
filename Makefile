# The two commands of the README: `make run` and `make test`; CI adds the format check, the
# sanitizer suite and a short fuzzing run.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= 2

.PHONY: deps build run test bench check-format build-asan test-asan build-fuzz fuzz clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	$(BUILD_DIR)/bin/rigwright

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure

check-format: deps
	bash scripts/check-format.sh

build-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DRIGWRIGHT_SANITIZE=ON \
	    -DRIGWRIGHT_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD_DIR) -j$(JOBS)

# The sanitizer options are part of the tests' CTest environment in that build folder.
test-asan: build-asan
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure

# The fuzz target needs clang and its libFuzzer; the rest of the fuzz build is left unbuilt.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DRIGWRIGHT_FUZZ=ON -DRIGWRIGHT_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j$(JOBS) --target rigwright_fuzz

# FUZZ_SECONDS of fuzzing from the tests' fixture files; the inputs it finds are kept in
# $(FUZZ_BUILD_DIR)/fuzz-corpus for the next run, a failing one in $(FUZZ_BUILD_DIR)/fuzz-artifacts.
fuzz: build-fuzz
	bash fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)

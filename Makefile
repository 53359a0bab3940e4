# The two commands of the README: `make run` and `make test`; CI adds the format check and the
# sanitizer suite.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS ?= 2

.PHONY: deps build run test bench check-format build-asan test-asan clean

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

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)

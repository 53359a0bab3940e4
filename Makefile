# The three commands of the README: `make run`, `make test` and `make package`; CI adds the
# format check, the sanitizer suite and a short fuzzing run.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
PACKAGE_DIR ?= $(BUILD_DIR)/package
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= 2
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps build run test deb package bench check-format build-asan test-asan build-fuzz fuzz \
    qxf-survey clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	$(BUILD_DIR)/bin/rigwright

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure

# The Debian package of the build, $(PACKAGE_DIR)/rigwright_<version>_<architecture>.deb. An
# older version's file is removed first, so that `package` installs exactly one.
deb: build
	rm -f $(PACKAGE_DIR)/rigwright_*.deb
	cpack -G DEB --config $(BUILD_DIR)/CPackConfig.cmake -B $(PACKAGE_DIR)

# apt installs the Qt 6 and SQLCipher runtime packages the package depends on along with it.
package: deb
	$(SUDO) apt-get install -y $(abspath $(PACKAGE_DIR))/rigwright_*.deb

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

# Every mode of every installed QLC+ fixture definition through the import, the check and a
# second round trip; prints the counts, writes the failures to $(BUILD_DIR)/qxf-survey-failures.csv
# and fails unless every mode imports, checks clean and reads back unchanged.
QXF_LIBRARY ?= /usr/share/qlcplus/fixtures
qxf-survey: build
	$(BUILD_DIR)/bin/rigwright-qxf-survey $(QXF_LIBRARY) --csv $(BUILD_DIR)/qxf-survey-failures.csv

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)

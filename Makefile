# Two commands for people: `make run` and `make test`. Everything they need
# is installed by scripts/install-deps first.
JOBS    ?= $(shell nproc)
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
CMAKE_GEN = -G Ninja

.PHONY: all deps build run test test-release test-asan test-tsan fuzz bench install package resources clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kelvari

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN)/build.ninja: | deps
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKELVARI_SANITIZE=ON -DKELVARI_BENCH=OFF

test-asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-release test-asan

$(TSAN)/build.ninja: | deps
	cmake -S . -B $(TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKELVARI_TSAN=ON -DKELVARI_BENCH=OFF

test-tsan: deps $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS) --target kelvari_tests
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/scripts/tsan.supp \
	  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$(CURDIR)/$(TSAN)/xdg-runtime \
	  ./kelvari_tests --gtest_filter='Audio*:Playback*:Recording*'

# The WAV and VOC readers, and a file put through a tail of commands, saved
# and reopened, under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), about a minute each, starting from the
# seeds in fuzz/corpus/; what a run finds stays in build-fuzz/. `make test`
# replays the same seeds without fuzzing.
FUZZ         ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	cmake -S fuzz -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS)
	@for t in wav voc commands; do \
	  mkdir -p $(FUZZ)/corpus-$$t; \
	  echo "== fuzz_$$t, $(FUZZ_SECONDS) s"; \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp \
	  $(FUZZ)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ)/crash-$$t- $(FUZZ)/corpus-$$t fuzz/corpus/$$t || exit 1; \
	done

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $$b || exit 1; done

# Installs under PREFIX (default /usr/local), below DESTDIR when given:
#   sudo make install        make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, as $(BUILD)/kelvari_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# Redraws the button faces, the logo and the icons (resources/bitmaps.cpp and
# packaging/icons/); the results are committed.
resources:
	@mkdir -p $(BUILD)
	$(CXX) -std=c++20 -O2 -Wall -Wextra -o $(BUILD)/gen-resources tools/gen-resources/gen_resources.cpp
	./$(BUILD)/gen-resources $(CURDIR)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) build-fuzz

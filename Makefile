# SPDX-License-Identifier: MIT
# Two commands for people: `make run` and `make test`. What each needs is
# installed by scripts/install-deps first (with apt; see the README).
JOBS    ?= $(shell nproc)
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
CMAKE_GEN = -G Ninja

.PHONY: all deps deps-test build editor run test test-release test-asan test-tsan fuzz bench \
	install uninstall package resources clean release-check

all: build

deps:
	@scripts/install-deps run

deps-test:
	@scripts/install-deps test

# The release build carries Debian's hardening flags (stack protector,
# fortified functions, full RELRO, bind now), as a package build would.
# CMake takes them from the environment when it first configures a folder.
HARDENING = $(shell command -v dpkg-buildflags >/dev/null 2>&1 && \
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
  echo CXXFLAGS=\"$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)\" \
       LDFLAGS=\"$$(dpkg-buildflags --get LDFLAGS)\")

# A first configure builds the editor only; `make build` (and so `make test`)
# turns the tests and benchmarks on in the same folder, so that nothing built
# for `make run` is built again.
$(BUILD)/build.ninja: | deps
	$(HARDENING) cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARI_TESTS=OFF -DKELVARI_BENCH=OFF

# Turns option $(1) on in the release folder unless it is on already.
define option_on
@grep -qx '$(1):BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -D$(1)=ON
endef

# The editor and its man page, as installing needs them.
editor: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kelvari kelvari_manpage kelvari_changelog

# Everything: the editor, the driver, the tests and the benchmarks.
build: deps deps-test $(BUILD)/build.ninja
	$(call option_on,KELVARI_TESTS)
	$(call option_on,KELVARI_BENCH)
	cmake --build $(BUILD) -j $(JOBS)

run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kelvari
	./$(BUILD)/kelvari

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN)/build.ninja: | deps deps-test
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKELVARI_SANITIZE=ON -DKELVARI_BENCH=OFF

test-asan: deps deps-test $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-release test-asan

$(TSAN)/build.ninja: | deps deps-test
	cmake -S . -B $(TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKELVARI_TSAN=ON -DKELVARI_BENCH=OFF

test-tsan: deps deps-test $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS) --target kelvari_tests
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/scripts/tsan.supp \
	  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  $(CURDIR)/tests/own-environment $(CURDIR)/$(TSAN)/test-tmp ./kelvari_tests --gtest_filter='Audio*:Playback*:Recording*'

# The WAV and VOC readers, and a file put through a tail of commands, saved
# and reopened, under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), about a minute each, starting from the
# seeds in fuzz/corpus/; what a run finds stays in build-fuzz/. `make test`
# replays the same seeds without fuzzing.
FUZZ         ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	@scripts/install-deps fuzz
	cmake -S fuzz -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS)
	@for t in wav voc commands; do \
	  mkdir -p $(FUZZ)/corpus-$$t; \
	  echo "== fuzz_$$t, $(FUZZ_SECONDS) s"; \
	  QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp \
	  $(FUZZ)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ)/crash-$$t- $(FUZZ)/corpus-$$t fuzz/corpus/$$t || exit 1; \
	done

# The benchmarks, built in the release folder beside whatever it holds, and
# only what they run: the program, the driver, the floors and the reference
# window, and the benchmarks themselves (none of the tests).
BENCH_TARGETS = kelvari kelvari-driver-bin kelvari-e2e-floor kelvari-e2e-floor-qt qt-reference-window \
	$(patsubst bench/%.cpp,bench_%,$(wildcard bench/*.cpp))
bench: deps $(BUILD)/build.ninja
	@scripts/install-deps bench
	$(call option_on,KELVARI_BENCH)
	cmake --build $(BUILD) -j $(JOBS) --target $(BENCH_TARGETS)
	@for b in $(BUILD)/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $$b || exit 1; done
	@for backend in pulseaudio pipewire; do \
	  echo "== $(BUILD)/bench_audio_latency on SDL's $$backend driver (private PipeWire server)"; \
	  QT_QPA_PLATFORM=offscreen KELVARI_BENCH_SDL_DRIVER=$$backend \
	    tools/desktop-sound-check --run $$backend $(BUILD)/bench_audio_latency; \
	  status=$$?; \
	  if [ $$status = 77 ]; then echo "skipped: the private sound server cannot run here (see above)"; \
	  elif [ $$status != 0 ]; then exit 1; fi; \
	done

# Installs the editor, stripped, under PREFIX (default /usr/local), below
# DESTDIR when given; `make uninstall` removes every file that the last
# install put there and every folder it made (scripts/install-tree). In
# another user's tree, root builds nothing and writes nothing: what is left
# to build is built as that user.
#   sudo make install        make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
install:
	@if scripts/install-tree may-build $(BUILD); then $(MAKE) --no-print-directory editor; \
	else scripts/install-tree build-as-owner $(BUILD); fi
	@scripts/install-tree install $(BUILD) "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@scripts/install-tree uninstall $(BUILD)

# The Debian package, as $(BUILD)/kelvari_VERSION_ARCH.deb, from the release
# folder. A distribution builds it from debian/ (dpkg-buildpackage -b).
package: editor
	cd $(BUILD) && cpack -G DEB

# The README's set-up on a bare Debian 12 (debootstrap --variant=minbase) in
# build-release-check/, as root: ./run installs what is missing and builds
# and starts the editor there. CHECKS names others (scripts/release-check):
# test runs ./test, install has root install and remove a person's build,
# package builds, lints and tests the Debian package from its Build-Depends.
CHECKS ?= run
release-check:
	scripts/release-check $(CHECKS)

# Redraws the button faces, the logo and the icons (resources/bitmaps.cpp and
# packaging/icons/); the results are committed.
resources: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target gen-resources
	./$(BUILD)/gen-resources $(CURDIR)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) build-fuzz build-release-check

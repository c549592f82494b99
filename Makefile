# make demo: install what is missing, build, start the window on the simulated adapter.
# make test: install what is missing, build, run every test.
# make package: install what is missing, build, make the Debian packages
#   kestrel-cli_*.deb, kestrel_*.deb and kestrel-chinese_*.deb in the build
#   folder.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = cmake make g++ pkg-config python3 libgtest-dev libgmock-dev \
           libssl-dev qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev \
           desktop-file-utils appstream man-db groff-base dpkg-dev file clang-format \
           qt6-translations-l10n

.PHONY: all deps build test demo bench package clean

all: build

deps:
	@tools/install-deps.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/app/kestrel --simulate

package: build
	rm -f $(BUILD)/kestrel_*.deb $(BUILD)/kestrel-cli_*.deb $(BUILD)/kestrel-chinese_*.deb
	cd $(BUILD) && cpack -G DEB

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	$(BUILD)/bench/kestrel-bench-dump
	$(BUILD)/bench/kestrel-bench-flash
	$(BUILD)/bench/kestrel-bench-fast-flash
	$(BUILD)/bench/kestrel-bench-save
	$(BUILD)/bench/kestrel-soak
	$(BUILD)/bench/kestrel-bench-cli

clean:
	rm -rf $(BUILD)

# Quick start on Debian: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

SAMPLE ?= Catalogs/Sample
VNU ?= build-tools/node_modules/vnu-jar/build/dist/vnu.jar
LIGHTHOUSE ?= build-tools/node_modules/lighthouse/cli/index.js

.PHONY: setup configure build run sample test lint format package fuzz check-html lighthouse clean

setup:
	@./scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Generates the sample store from the sample catalog with the shipped templates.
# Generation empties the output folder; the empty .keep that holds it in git comes back.
sample: build
	./$(BUILD)/marlix --home . generate $(SAMPLE)
	@touch $(SAMPLE)/output/.keep

# Where a display is available, the desktop program opens afterwards.
run: sample
	@echo "Front page: $(CURDIR)/$(SAMPLE)/output/index.html"
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/marlix --home .; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A Debian package of the program with its templates, help and sample catalog: build/marlix_*.deb.
package: build
	cd $(BUILD) && cpack

# Checks that every C++ file is formatted as .clang-format describes (Debian's clang-format);
# `make format` rewrites them so.
CXX_SOURCES = $(shell git ls-files '*.cpp' '*.h')
lint:
	@./scripts/setup.sh lint
	@clang-format --dry-run --Werror $(CXX_SOURCES) && echo "Formatting: all $(words $(CXX_SOURCES)) files as .clang-format describes."

format:
	@./scripts/setup.sh lint
	clang-format -i $(CXX_SOURCES)

# Fuzz targets need clang; they are not part of `make test`.
fuzz:
	@./scripts/setup.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMARLIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# Checks every page and style sheet of the sample store, of the hostile test catalog and of a
# catalog imported from a Shopify export, each made with both shipped packages, with the Nu Html Checker (npm's vnu-jar, run by Java):
# errors and warnings both fail.
check-html: build
	@./scripts/setup.sh html
	@[ -f $(VNU) ] || npm install --silent --prefix build-tools vnu-jar
	./scripts/check-html.sh $(BUILD) $(VNU)

# Lighthouse scores of the sample store with both packages, mobile and desktop (npm's lighthouse
# with Debian's chromium); not part of `make test`.
lighthouse: build
	@[ -f $(LIGHTHOUSE) ] || npm install --silent --prefix build-tools lighthouse@12.2.3
	./scripts/lighthouse.sh $(BUILD) $(LIGHTHOUSE)

clean:
	rm -rf $(BUILD) build-fuzz build-tools

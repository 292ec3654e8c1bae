# Set-up, build, run and test in one place. Every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test test-asan bench package clean web web-site run-web web-test

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-demo.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	@$(MAKE) test BUILD_DIR=build-asan CMAKE_FLAGS="-DKESTA_SANITIZE=ON -DKESTA_BUILD_BENCH=OFF"

# The Debian package of the desktop program (build/kesta_VERSION_ARCH.deb).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The core and kesta-cli.js as WebAssembly (build-web/), with Debian's emscripten; the libraries
# it links are built from Debian's source packages once and cached outside the checkout.
web:
	@bash scripts/build-web.sh

# The web app (build-web/site/) over the WebAssembly core; served on 127.0.0.1.
web-site: web
	@bash scripts/build-web-site.sh

run-web: web-site
	@bash scripts/run-web.sh

# Only the browser tests (also part of `make test`, labelled web and slow).
web-test: build
	@bash scripts/web-test.sh $(BUILD_DIR)

bench: build
	@$(BUILD_DIR)/bench/kesta-bench

clean:
	@rm -rf $(BUILD_DIR) build-asan build-web

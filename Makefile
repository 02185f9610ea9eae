# Lumivo: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test install clean bench

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/lumivo

test: build
	./scripts/run-tests.sh $(BUILD)

install: build
	cmake --install $(BUILD)

bench: deps
	./bench/run

clean:
	rm -rf $(BUILD)

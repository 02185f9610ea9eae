# Lumivo: `make run` builds and starts the program, `make test` builds and runs every test,
# once in the normal build and once more under AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SAN_BUILD ?= build-san
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
SAN_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer
SAN_CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" \
	-DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SAN_FLAGS)"

.PHONY: deps build san-build run test test-plain test-san install clean bench

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

san-build: deps
	cmake -S . -B $(SAN_BUILD) $(SAN_CMAKE_FLAGS)
	cmake --build $(SAN_BUILD)

run: build
	./$(BUILD)/src/lumivo

test: test-plain test-san

test-plain: build
	./scripts/run-tests.sh $(BUILD)

test-san: san-build
	./scripts/run-tests.sh $(SAN_BUILD)

install: build
	cmake --install $(BUILD)

bench: deps
	./bench/run

clean:
	rm -rf $(BUILD) $(SAN_BUILD)

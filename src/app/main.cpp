#include "engine/base/log.h"

int main(int argc, char** argv) {
    engine::Log::Info("Quorvane");
    return 0;
}

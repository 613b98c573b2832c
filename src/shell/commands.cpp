// Command processor (being built).
#include "shell/shell.h"

const std::string& CommandWord(int32_t index) {
    static const std::string kEmpty;
    if (index < 0 || index >= commandWordCount) return kEmpty;
    return commandWords[index];
}

void ProcessCommand() {
    int32_t read = queueReadIndex.load(std::memory_order_relaxed);
    std::string line = commandQueue[read];
    queueReadIndex.store((read + 1) % kCommandQueueSize, std::memory_order_release);
}

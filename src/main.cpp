// Placeholder entry until the window exists.
#include <cstdio>

int main() {
    std::puts("bam: the window is not built yet");
    return 0;
}

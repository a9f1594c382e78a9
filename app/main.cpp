#include <cstdio>

int main() {
    std::puts("Snake Snacks 1.0.1");
    return 0;
}

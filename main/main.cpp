#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("Quillon ver. 1.0");
        return 0;
    }
    std::fputs("usage: quillon --run FILE|- [--base N] | --version | --help\n", stderr);
    return 2;
}

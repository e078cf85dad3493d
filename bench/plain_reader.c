/* SPDX-License-Identifier: MIT */
/* The plainest checker there can be, the floor of one call of quaverly-report --check FILE: a C
   program that opens the file, reads it to its end in 64 KiB reads and exits, checking nothing.
   It links the C library alone. Exit status 0 when the file was read, 1 otherwise.

   Usage: quaverly-plain-reader FILE */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char block[64 * 1024];
    if (argc != 2) {
        fputs("usage: quaverly-plain-reader FILE\n", stderr);
        return 2;
    }
    const int file = open(argv[1], O_RDONLY);
    if (file < 0) {
        perror(argv[1]);
        return 1;
    }
    ssize_t count;
    while ((count = read(file, block, sizeof block)) > 0) {
    }
    close(file);
    return count == 0 ? 0 : 1;
}

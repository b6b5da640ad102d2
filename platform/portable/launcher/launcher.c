/* Pellorix/pellorix, what the player starts: checks that the system's glibc
 * is one the program and its libraries run on, and starts lib/pellorix with
 * the same arguments. On an older glibc the loader would refuse the program
 * before any of its code ran, with a message about symbol versions, or with
 * no word at all when it is started from a file manager; this says in a
 * sentence what is wrong, on standard error and, with no terminal to read it
 * on, in a dialog when the system has a program to show one.
 *
 * It asks nothing of glibc newer than its first x86-64 version, GLIBC_2.2.5,
 * so that it runs on every glibc there is (tests/portable/run.sh checks). */
#include <errno.h>
#include <gnu/libc-version.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/* The oldest glibc the tarball is built and tested for (the glibc of
 * build-portable's Debian 11 root; tests/portable/run.sh checks every
 * shipped file against it). */
#define NEEDED_MAJOR 2
#define NEEDED_MINOR 31

/* Whether "MAJOR.MINOR..." is at least the needed version. */
static int new_enough(const char* version) {
    char* end;
    long major = strtol(version, &end, 10);
    long minor = *end == '.' ? strtol(end + 1, NULL, 10) : 0;
    return major > NEEDED_MAJOR || (major == NEEDED_MAJOR && minor >= NEEDED_MINOR);
}

/* The sentence in a dialog, from the first of these programs the system has. */
static void show_in_dialog(const char* sentence) {
    pid_t child;
    int status;
    if (isatty(STDERR_FILENO) || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))) return;
    child = fork();
    if (child == 0) {
        execlp("zenity", "zenity", "--error", "--title=Pellorix", "--text", sentence, (char*)NULL);
        execlp("kdialog", "kdialog", "--title", "Pellorix", "--error", sentence, (char*)NULL);
        execlp("xmessage", "xmessage", "-center", sentence, (char*)NULL);
        _exit(127);
    }
    if (child > 0) waitpid(child, &status, 0);
}

static void say(const char* sentence) {
    fprintf(stderr, "pellorix: %s\n", sentence);
    show_in_dialog(sentence);
}

int main(int argc, char** argv) {
    char self[PATH_MAX], program[PATH_MAX + 16], sentence[PATH_MAX + 256];
    const char* version = gnu_get_libc_version();
    ssize_t n;
    char* slash;
    (void)argc;

    if (!new_enough(version)) {
        snprintf(sentence, sizeof sentence,
                 "Pellorix needs a newer Linux: glibc %d.%d or later (Debian 11, Ubuntu 20.04, Fedora 32, "
                 "SteamOS 3 and later), and this system has glibc %s.",
                 NEEDED_MAJOR, NEEDED_MINOR, version);
        say(sentence);
        return 1;
    }

    /* The folder this file is in, however it was started. */
    n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
    } else if (argv[0] && strchr(argv[0], '/') && strlen(argv[0]) < sizeof self) {
        strcpy(self, argv[0]);
    } else {
        say("Pellorix can't tell which folder it is in: /proc is not there. Start it as /path/to/Pellorix/pellorix.");
        return 1;
    }
    slash = strrchr(self, '/');
    slash[1] = '\0';
    snprintf(program, sizeof program, "%slib/pellorix", self);
    execv(program, argv);
    snprintf(sentence, sizeof sentence,
             "Pellorix can't start %s (%s): keep the lib and data folders beside the program, as the archive has "
             "them.",
             program, strerror(errno));
    say(sentence);
    return 1;
}

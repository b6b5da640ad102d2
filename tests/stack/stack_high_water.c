/* Preloaded into build/pellorix to measure how deep the user_main thread's
 * stack goes. Every thread gets a stack of the size it asked for from memory
 * this library owns, filled with a pattern before the thread runs; when the
 * process ends, the deepest byte that no longer holds the pattern gives the
 * high-water mark of the thread named user_main, written to the file named by
 * STACK_HIGH_WATER_FILE as "requested BYTES used BYTES".
 *
 * glibc keeps a thread's descriptor and static TLS at the top of a stack it
 * is given, so "used" includes those few kilobytes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#define MAX_THREADS 64
#define PATTERN 0xA5u
#define DEFAULT_STACK (8u << 20)

struct owned_stack {
    unsigned char* low; /* lowest usable byte, above the guard page */
    size_t size;
    pthread_t thread;
    int user_main;
};

static struct owned_stack stacks[MAX_THREADS];
static int stack_count;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int reported;

typedef int (*create_fn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
typedef int (*setname_fn)(pthread_t, const char*);

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    static create_fn real_create;
    if (!real_create) real_create = (create_fn)dlsym(RTLD_NEXT, "pthread_create");
    size_t size = 0;
    int detach = PTHREAD_CREATE_JOINABLE;
    if (attr) {
        pthread_attr_getstacksize(attr, &size);
        pthread_attr_getdetachstate(attr, &detach);
    }
    if (size == 0) size = DEFAULT_STACK;
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    size = (size + page - 1) / page * page;

    pthread_mutex_lock(&lock);
    int slot = stack_count < MAX_THREADS ? stack_count++ : -1;
    pthread_mutex_unlock(&lock);
    if (slot < 0) return real_create(thread, attr, start, arg);

    unsigned char* region = mmap(NULL, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return real_create(thread, attr, start, arg);
    mprotect(region, page, PROT_NONE); /* a guard page below, as glibc would put */
    memset(region + page, PATTERN, size);

    pthread_attr_t own;
    pthread_attr_init(&own);
    pthread_attr_setstack(&own, region + page, size);
    pthread_attr_setdetachstate(&own, detach);
    stacks[slot].low = region + page;
    stacks[slot].size = size;
    int result = real_create(thread, &own, start, arg);
    pthread_attr_destroy(&own);
    if (result == 0) stacks[slot].thread = *thread;
    return result;
}

int pthread_setname_np(pthread_t thread, const char* name) {
    static setname_fn real_setname;
    if (!real_setname) real_setname = (setname_fn)dlsym(RTLD_NEXT, "pthread_setname_np");
    // name is declared never null; the real one reads it just the same.
    if (strcmp(name, "user_main") == 0)
        for (int i = 0; i < stack_count; ++i)
            if (pthread_equal(stacks[i].thread, thread)) stacks[i].user_main = 1;
    return real_setname(thread, name);
}

static void report(void) {
    if (reported) return;
    reported = 1;
    const char* path = getenv("STACK_HIGH_WATER_FILE");
    if (!path) return;
    for (int i = 0; i < stack_count; ++i) {
        if (!stacks[i].user_main) continue;
        size_t untouched = 0;
        while (untouched < stacks[i].size && stacks[i].low[untouched] == PATTERN) ++untouched;
        FILE* out = fopen(path, "w");
        if (!out) return;
        fprintf(out, "requested %zu used %zu\n", stacks[i].size, stacks[i].size - untouched);
        fclose(out);
    }
}

/* The program leaves through _exit (exit to the system) or through exit. */
void _exit(int status) {
    report();
    syscall(SYS_exit_group, status);
    for (;;) {
    }
}

__attribute__((destructor)) static void at_exit(void) { report(); }

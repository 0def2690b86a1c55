/* A module with a thread-local block of its own, as LLVM has when Mesa's GL
   driver loads it with dlopen: glibc gives each thread that asks for such a
   block one from malloc. The block holds one pointer to a heap block. */
#include <stdint.h>
#include <stdlib.h>

static _Thread_local void* lmd_thread_local_held;

uintptr_t lmd_thread_local_block(void)
{
    return (uintptr_t)&lmd_thread_local_held;
}

void lmd_thread_local_hold(void)
{
    lmd_thread_local_held = malloc(128);
}

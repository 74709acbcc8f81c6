// Preloaded by the sanitizer build's pooled-threads check, never linked into
// a program: it turns a race that a busy machine loses once in thousands of
// runs into one lost on every run.
//  - Just before libQt6Core creates the key whose destructor drops a thread's
//    Qt thread data, a key of ours is made, so that at thread exit glibc runs
//    ours first. Every thread that Qt gives thread data gets a value on our
//    key too, and our destructor sleeps 50 ms, as a thread preempted under
//    load would, before glibc looks at Qt's key.
//  - When Qt deletes its key (libQt6Core does so as it is finalized at exit),
//    the deletion waits until the other threads are gone, as if they had got
//    the processor back just before the leak check.
// It reports on stderr what it saw, for the check to tell that it ran.
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

pthread_key_t delayKey;
pthread_key_t qtKey;
std::atomic<bool> haveKeys { false };

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Delay(void*)
{
    char name[32] = "";
    if (std::FILE* comm = std::fopen("/proc/thread-self/comm", "r")) {
        if (!std::fgets(name, sizeof name, comm))
            name[0] = 0;
        std::fclose(comm);
    }
    name[std::strcspn(name, "\n")] = 0;
    std::fprintf(stderr, "thread-exit-delay: \"%s\" exits late\n", name);
    const timespec pause { 0, 50 * 1000 * 1000 };
    nanosleep(&pause, nullptr);
}

int Threads()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

} // namespace

extern "C" int pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    static const auto real = Next<int (*)(pthread_key_t*, void (*)(void*))>("pthread_key_create");
    Dl_info info {};
    if (!haveKeys && destructor && dladdr(reinterpret_cast<void*>(destructor), &info) && info.dli_fname
        && std::strstr(info.dli_fname, "libQt6Core")) {
        real(&delayKey, Delay);
        const int result = real(key, destructor);
        qtKey = *key;
        haveKeys = true;
        return result;
    }
    return real(key, destructor);
}

extern "C" int pthread_setspecific(pthread_key_t key, const void* value)
{
    static const auto real = Next<int (*)(pthread_key_t, const void*)>("pthread_setspecific");
    if (haveKeys && key == qtKey && value)
        real(delayKey, reinterpret_cast<void*>(1));
    return real(key, value);
}

extern "C" int pthread_key_delete(pthread_key_t key)
{
    static const auto real = Next<int (*)(pthread_key_t)>("pthread_key_delete");
    const int before = Threads();
    const int result = real(key);
    if (haveKeys && key == qtKey) {
        std::fprintf(stderr, "thread-exit-delay: Qt deleted its thread-data key with %d threads\n", before);
        for (int tries = 0; tries < 400 && Threads() > 1; ++tries)
            usleep(5 * 1000);
    }
    return result;
}

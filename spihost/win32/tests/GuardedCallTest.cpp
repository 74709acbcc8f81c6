#include "spihost/win32/GuardedCall.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Fault {
    const char* name;
    void (*cause)();
    DWORD code;
};

const Fault Faults[] = {
    { "null write", [] { *static_cast<volatile int*>(nullptr) = 1; }, EXCEPTION_ACCESS_VIOLATION },
    { "wild read",
        [] {
            volatile uintptr_t wild = 0x10;
            (void)*reinterpret_cast<volatile int*>(wild);
        },
        EXCEPTION_ACCESS_VIOLATION },
    { "illegal instruction", [] { __builtin_trap(); }, EXCEPTION_ILLEGAL_INSTRUCTION },
    { "division by zero",
        [] {
            volatile int zero = 0;
            volatile int seven = 7;
            volatile int n = seven / zero;
            (void)n;
        },
        EXCEPTION_INT_DIVIDE_BY_ZERO },
    { "raised", [] { RaiseException(0xE0001234, 0, 0, nullptr); }, 0xE0001234 },
};

// Each kind of fault ends only the call, again and again, and a plain call
// after it runs as before.
TEST(GuardedCall, AFaultEndsOnlyTheCall)
{
    for (const Fault& fault : Faults) {
        for (int round = 0; round < 3; ++round) {
            DWORD code = 0;
            EXPECT_FALSE(spihost::RunGuarded(
                [](void* f) { static_cast<const Fault*>(f)->cause(); }, const_cast<Fault*>(&fault), &code))
                << fault.name;
            EXPECT_EQ(code, fault.code) << fault.name;
        }
        int ran = 0;
        DWORD code = 1;
        EXPECT_TRUE(spihost::Guarded([&] { ran = 7; }, &code));
        EXPECT_EQ(ran, 7);
        EXPECT_EQ(code, 0u);
    }
}

// An inner guard that caught its fault leaves the outer one on guard.
TEST(GuardedCall, NestedGuardsEachCatchTheirOwn)
{
    bool innerReturned = true;
    const bool outerReturned = spihost::Guarded([&] {
        innerReturned = spihost::Guarded([] { *static_cast<volatile int*>(nullptr) = 1; });
        *static_cast<volatile int*>(nullptr) = 2;
    });
    EXPECT_FALSE(innerReturned);
    EXPECT_FALSE(outerReturned);
}

// The program's own exceptions pass through a guard to its handlers, and
// the guard is gone afterwards: a fault then is recovered by a new guard.
TEST(GuardedCall, TheProgramsExceptionsPassThrough)
{
    EXPECT_THROW(spihost::Guarded([] { throw std::runtime_error("the program's own"); }), std::runtime_error);
    EXPECT_FALSE(spihost::Guarded([] { *static_cast<volatile int*>(nullptr) = 1; }));
}

bool DirectionFlagSet()
{
    uintptr_t flags = 0;
    asm volatile("pushf\n\tpop %0" : "=r"(flags));
    return flags & 0x400;
}

#ifndef _WIN64
EXCEPTION_DISPOSITION NTAPI PassOn(EXCEPTION_RECORD*, void*, CONTEXT*, void*)
{
    return ExceptionContinueSearch;
}

NT_TIB* ThreadBlock()
{
    NT_TIB* tib = nullptr;
    asm("movl %%fs:0x18, %0" : "=r"(tib));
    return tib;
}

EXCEPTION_REGISTRATION_RECORD* Handlers()
{
    return ThreadBlock()->ExceptionList;
}
#else
void* Handlers()
{
    return nullptr; // handlers are found from tables there, not from a chain
}
#endif

// What code of other compilers does: on 32-bit Windows it links a handler
// record of its frame into the thread's chain; and it may fault with the
// direction flag set.
void FaultAsForeignCodeMay()
{
#ifndef _WIN64
    EXCEPTION_REGISTRATION_RECORD record {};
    record.Next = ThreadBlock()->ExceptionList;
    record.Handler = &PassOn;
    ThreadBlock()->ExceptionList = &record;
#endif
    asm volatile("std" ::: "memory");
    *static_cast<volatile int*>(nullptr) = 1;
}

// After a fault the handler chain is as it was before the call and the
// direction flag is clear, so that the next fault (and the next memcpy)
// finds what it expects.
TEST(GuardedCall, AFaultLeavesTheThreadAsBeforeTheCall)
{
    const auto before = Handlers();
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(spihost::Guarded([] { FaultAsForeignCodeMay(); }));
        EXPECT_FALSE(DirectionFlagSet());
        EXPECT_EQ(Handlers(), before);
    }
}

int g_theirs = 0;
LPTOP_LEVEL_EXCEPTION_FILTER g_beforeTheirs = nullptr;

// A filter such as a crash report installs: it passes on to the one it replaced.
LONG WINAPI Theirs(EXCEPTION_POINTERS* exception)
{
    ++g_theirs;
    return g_beforeTheirs ? g_beforeTheirs(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// A filter that the program puts in front after a guarded call neither ends
// the guard nor is left out: the guard comes first again, and an exception
// outside any guard reaches that filter once (its call of the filter it
// replaced, the guard's, does not come back to it).
TEST(GuardedCall, AFilterInstalledLaterStaysBehindTheGuard)
{
    EXPECT_FALSE(spihost::Guarded([] { *static_cast<volatile int*>(nullptr) = 1; }));
    g_beforeTheirs = SetUnhandledExceptionFilter(&Theirs);
    EXPECT_FALSE(spihost::Guarded([] { *static_cast<volatile int*>(nullptr) = 1; }));
    EXPECT_EQ(g_theirs, 0);

    const LPTOP_LEVEL_EXCEPTION_FILTER first = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(first);
    EXPECT_NE(first, &Theirs);
    EXCEPTION_RECORD record {};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    CONTEXT context {};
    EXCEPTION_POINTERS pointers { &record, &context };
    EXPECT_EQ(first(&pointers), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_EQ(g_theirs, 1);
    SetUnhandledExceptionFilter(g_beforeTheirs);
}

} // namespace

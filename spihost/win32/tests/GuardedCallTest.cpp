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

} // namespace

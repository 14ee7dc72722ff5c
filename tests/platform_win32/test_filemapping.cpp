// Named shared memory: Windows lifetime over POSIX shared memory, across processes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win32/windows.h"

namespace
{
// Every test process gets its own namespace, so parallel runs never see each other's objects.
const bool g_OwnNamespace = [] {
    // Runs during static initialization, before main and so before a test makes an object. Forked
    // children inherit the variable, which is what lets them find the parent's blocks by the same
    // name.
    setenv("ZYLDOR_OBJECT_NAMESPACE", ("win32-test-" + std::to_string(getpid())).c_str(), 1);
    return true;
}();

// INVALID_HANDLE_VALUE asks for a block with no file behind it. The size goes in the low half,
// with the high half 0. The caller closes the handle; null means failure.
HANDLE Create(const wchar_t* name, DWORD size = 1)
{
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

// Maps one byte from offset 0, which fits the default block size of Create. A failed mapping comes
// back as null, so callers check before they dereference.
unsigned char* Map(HANDLE mapping)
{
    return static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 1));
}

// Runs child in a forked process; answers its exit code (-1 when it did not exit normally).
template <typename Child>
int RunChild(Child child)
{
    const pid_t pid = fork();
    // _exit ends the child here, so it never runs on into the rest of the parent's test. Only the
    // low eight bits reach the parent, so results must lie within 0 to 255.
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(FileMapping, CreateThenOpenShareOneBlock)
{
    const wchar_t* name = L"share-one";
    HANDLE a = Create(name);
    ASSERT_NE(a, nullptr);
    // Success alone does not tell a new block from an existing one; the last error does, so it is
    // read before another call can change it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    unsigned char* va = Map(a);
    ASSERT_NE(va, nullptr);
    EXPECT_EQ(*va, 0) << "a new block is zero-filled";
    *va = 42;

    HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    ASSERT_NE(b, nullptr);
    unsigned char* vb = Map(b);
    ASSERT_NE(vb, nullptr);
    // The views sit at different addresses, yet the 42 written through the first is read through
    // the second.
    EXPECT_NE(va, vb);
    EXPECT_EQ(*vb, 42);

    HANDLE c = Create(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "creating an existing block opens it";

    for (void* view : {static_cast<void*>(va), static_cast<void*>(vb)})
        EXPECT_TRUE(UnmapViewOfFile(view));
    for (HANDLE h : {a, b, c})
        EXPECT_TRUE(CloseHandle(h));
}

TEST(FileMapping, LastCloseDestroysTheBlock)
{
    const wchar_t* name = L"last-close";
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE a = Create(name);
    unsigned char* view = Map(a);
    ASSERT_NE(view, nullptr);
    *view = 9;
    // View and handle both have to go, since either one alone keeps the block in being.
    UnmapViewOfFile(view);
    CloseHandle(a);

    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr);
    HANDLE b = Create(name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    view = Map(b);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view, 0) << "a block made anew starts cleared";
    UnmapViewOfFile(view);
    CloseHandle(b);
}

TEST(FileMapping, ViewKeepsTheBlockAliveAfterItsHandleCloses)
{
    const wchar_t* name = L"view-holds";
    HANDLE a = Create(name);
    unsigned char* view = Map(a);
    ASSERT_NE(view, nullptr);
    *view = 5;
    // From here the mapped view is the sole holder, so the open below succeeds only if a view
    // counts as one.
    CloseHandle(a);

    HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    ASSERT_NE(b, nullptr);
    unsigned char* second = Map(b);
    EXPECT_EQ(*second, 5);
    UnmapViewOfFile(second);
    UnmapViewOfFile(view);
    CloseHandle(b);
}

TEST(FileMapping, SecondProcessSeesTheBlockWhileTheFirstHoldsIt)
{
    const wchar_t* name = L"two-processes";
    HANDLE a = Create(name);
    unsigned char* view = Map(a);
    ASSERT_NE(view, nullptr);
    *view = 7;

    // The child answers the byte it found as its exit code; 100 stands for a failed open or map
    // and cannot be mistaken for 7.
    const int seen = RunChild([name] {
        HANDLE h = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
        unsigned char* v = h ? Map(h) : nullptr;
        if (!v)
            return 100;
        // Read before 8 overwrites it, so the exit code shows the parent's value and the parent's
        // view then shows the child's.
        const int value = *v;
        *v = 8;
        UnmapViewOfFile(v);
        CloseHandle(h);
        return value;
    });
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(*view, 8) << "the child wrote into the same block";
    UnmapViewOfFile(view);
    CloseHandle(a);
}

TEST(FileMapping, BlockOfADeadProcessIsGoneWhenNobodyHoldsIt)
{
    const wchar_t* name = L"dead-holder";
    // The child creates the block, writes into it and dies without closing anything.
    EXPECT_EQ(RunChild([name] {
                  HANDLE h = Create(name);
                  unsigned char* v = h ? Map(h) : nullptr;
                  if (!v)
                      return 1;
                  *v = 0xEE;
                  return 0;
              }),
              0);
    // RunChild has waited for the child to end, so no live process holds the block at this point.
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr);
    HANDLE a = Create(name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    unsigned char* view = Map(a);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view, 0);
    UnmapViewOfFile(view);
    CloseHandle(a);
}

TEST(FileMapping, NamespacesSeparateObjectsOfOneName)
{
    const wchar_t* name = L"namespaced";
    HANDLE a = Create(name);
    ASSERT_NE(a, nullptr);
    // Copied into a string, because changing the variable can invalidate the pointer getenv gave.
    const std::string own = std::getenv("ZYLDOR_OBJECT_NAMESPACE");
    setenv("ZYLDOR_OBJECT_NAMESPACE", (own + "-other").c_str(), 1);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr);
    // Putting the namespace back makes the block visible again, which shows that the variable is
    // consulted on later calls too. Later tests need the old value as well.
    setenv("ZYLDOR_OBJECT_NAMESPACE", own.c_str(), 1);
    HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    EXPECT_NE(b, nullptr);
    CloseHandle(b);
    CloseHandle(a);
}

TEST(FileMapping, BadArgumentsFail)
{
    EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READWRITE, 0, 1, L"x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Create(L"zero-size", 0), nullptr);
    EXPECT_EQ(Create(L""), nullptr);

    // The address of a local is a valid pointer but no handle, so each of these calls has to
    // recognise its own objects.
    int notAHandle = 0;
    EXPECT_FALSE(CloseHandle(&notAHandle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MapViewOfFile(&notAHandle, FILE_MAP_ALL_ACCESS, 0, 0, 1), nullptr);
    EXPECT_FALSE(UnmapViewOfFile(&notAHandle));

    HANDLE a = Create(L"map-bounds");
    // The block has 1 byte and the view asks for 2.
    EXPECT_EQ(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 2), nullptr) << "beyond the block";
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_FALSE(CloseHandle(a)) << "a handle closes once";
}

#include "platform/Move.h"

#include "platform/DurableFile.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

#include <vector>
#include <windows.h>

namespace platform {

namespace {

    using detail::MoveStep;

    bool Injected(MoveStep step)
    {
        if (!detail::FailsAt(step))
            return false;
        ::SetLastError(step == MoveStep::RemoveSource ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
        return true;
    }

    DWORD AttributesOf(const std::wstring& path)
    {
        return ::GetFileAttributesW(path.c_str());
    }

    bool Exists(const std::wstring& path)
    {
        return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
    }

    MoveResult FromError(DWORD error, const std::wstring& from)
    {
        switch (error) {
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return MoveResult::TargetExists;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return MoveResult::AccessDenied;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return Exists(from) ? MoveResult::TargetFolderMissing : MoveResult::SourceMissing;
        default:
            return MoveResult::Failed;
        }
    }

    std::wstring FolderOfWide(const std::wstring& path)
    {
        const size_t separator = path.find_last_of(L"\\/");
        return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
    }

    // Copies the source's bytes into the new file `copy` in chunks, telling
    // `progress` after each, gives it the source's times and flushes it. The
    // copy is ours rather than CopyFileExW's so that it is checked (as long
    // as the source was) and can be stopped between chunks everywhere (Wine
    // calls no progress routine).
    MoveResult CopyInto(const std::wstring& from, const std::wstring& copy, uint64_t size, const CopyProgress& progress)
    {
        const win32::Handle in(::CreateFileW(
            from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!in.valid())
            return FromError(::GetLastError(), from);
        const win32::Handle out(
            ::CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.valid())
            return FromError(::GetLastError(), from);
        const uint64_t faultChunk = detail::CurrentMoveFaults().copyChunk;
        const DWORD chunk = faultChunk ? static_cast<DWORD>(faultChunk) : DWORD(4) << 20;
        std::vector<char> buffer(chunk);
        uint64_t copied = 0;
        for (;;) {
            DWORD got = 0, put = 0;
            if (Injected(MoveStep::Copy) || !::ReadFile(in.get(), buffer.data(), chunk, &got, nullptr))
                return MoveResult::Failed;
            if (got == 0)
                break;
            if (!::WriteFile(out.get(), buffer.data(), got, &put, nullptr) || put != got)
                return MoveResult::Failed;
            copied += got;
            if (progress && !progress(copied, size))
                return MoveResult::Cancelled;
        }
        FILETIME created, accessed, written;
        if (copied != size || !::GetFileTime(in.get(), &created, &accessed, &written)
            || !::SetFileTime(out.get(), &created, &accessed, &written) || Injected(MoveStep::Flush)
            || !::FlushFileBuffers(out.get()))
            return MoveResult::Failed;
        return MoveResult::Moved;
    }

    // A file to another volume: copied (times and attributes kept) into a
    // temporary name in the target folder, flushed and checked, renamed to
    // the target name (which fails if that exists), and only then removed
    // at its source. Killed at any moment, the file is whole under one of
    // its names, never partial under the target name.
    MoveResult MoveAcross(const std::wstring& from, const std::wstring& to, const CopyProgress& progress)
    {
        const DWORD attributes = AttributesOf(from);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return MoveResult::CrossDeviceFolder;
        if (Exists(to))
            return MoveResult::TargetExists;
        if (!Exists(FolderOfWide(to)))
            return MoveResult::TargetFolderMissing;
        WIN32_FILE_ATTRIBUTE_DATA status {};
        ::GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &status);
        const uint64_t size = (static_cast<uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
        if (progress && !progress(0, size))
            return MoveResult::Cancelled;
        if (Injected(MoveStep::CreateTemp))
            return MoveResult::Failed;
        const std::wstring temp = win32::UnusedNameBeside(to);
        if (const MoveResult copied = CopyInto(from, temp, size, progress); copied != MoveResult::Moved) {
            ::DeleteFileW(temp.c_str());
            return copied;
        }
        if (Injected(MoveStep::Link) || !::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            ::DeleteFileW(temp.c_str());
            return FromError(error, from);
        }
        // Windows refuses to remove a read-only file, which Linux does not
        // ask: the mark comes off the source for that and goes to the copy.
        constexpr DWORD Kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
            | FILE_ATTRIBUTE_ARCHIVE;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(from.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if ((!Injected(MoveStep::RemoveSource) && ::DeleteFileW(from.c_str()))
            || ::GetLastError() == ERROR_FILE_NOT_FOUND) {
            ::SetFileAttributesW(to.c_str(), attributes & Kept);
            return MoveResult::Moved;
        }
        const DWORD error = ::GetLastError();
        ::SetFileAttributesW(from.c_str(), attributes);
        ::DeleteFileW(to.c_str());
        return FromError(error, from);
    }

    // A new name that differs from the old one only in letter case. Windows
    // would take it in one move; Wine answers yes and changes nothing. Two
    // moves, through a name that nothing else has, do it on both.
    MoveResult MoveCaseOnly(const std::wstring& from, const std::wstring& to)
    {
        if (!Exists(from))
            return MoveResult::SourceMissing;
        // On a folder that tells case apart, the other name may be another file.
        const auto source = IdentityOf(win32::Narrow(from));
        const auto target = IdentityOf(win32::Narrow(to));
        if (target && source && !(*target == *source))
            return MoveResult::TargetExists;
        const std::wstring temp = win32::UnusedNameBeside(from);
        if (!::MoveFileExW(from.c_str(), temp.c_str(), MOVEFILE_WRITE_THROUGH))
            return FromError(::GetLastError(), from);
        if (::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return MoveResult::Moved;
        const DWORD error = ::GetLastError();
        ::MoveFileExW(temp.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH);
        return FromError(error, from);
    }

    bool DiffersInCaseOnly(const std::wstring& a, const std::wstring& b)
    {
        return a != b
            && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
            == CSTR_EQUAL;
    }

} // namespace

MoveResult MoveNoReplace(const std::string& from, const std::string& to)
{
    return MoveNoReplace(from, to, CopyProgress());
}

MoveResult MoveNoReplace(const std::string& from, const std::string& to, const CopyProgress& progress)
{
    const std::wstring source = win32::Wide(from), target = win32::Wide(to);
    // A file's own name is taken, as the kernel answers on Linux (Windows
    // would report the move as done).
    if (source == target)
        return Exists(source) ? MoveResult::TargetExists : MoveResult::SourceMissing;
    if (DiffersInCaseOnly(source, target))
        return MoveCaseOnly(source, target);
    // Without MOVEFILE_REPLACE_EXISTING the move never replaces; without
    // MOVEFILE_COPY_ALLOWED it stays on one volume (the copy is ours).
    if (::MoveFileExW(source.c_str(), target.c_str(), 0))
        return MoveResult::Moved;
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE)
        return MoveAcross(source, target, progress);
    return FromError(error, source);
}

} // namespace platform
